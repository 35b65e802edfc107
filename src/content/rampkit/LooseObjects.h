#pragma once
// Small things a rider can knock over: boxes and traffic cones. They stand
// on y = 0, centred on the origin. Their look is in the vertex colours (to
// be drawn with a plain white material); `SolidVolume` and `SolidCentroid`
// (MeshAnalysis.h) give what a rigid body needs.
#include "content/rampkit/PieceGeometry.h"

namespace parkline::rampkit {

struct LooseBoxParams {
    pl::Vector3 size{0.6f, 0.5f, 0.6f};  // each 0.05 .. 3
    pl::Color color{0.86f, 0.62f, 0.32f, 1.0f};
};

struct ConeParams {
    float height = 0.5f;     // 0.15 .. 1.5
    float baseSize = 0.36f;  // side of the square foot
    float radius = 0.14f;    // of the body at its foot
    int segments = 12;       // round the body, 6 .. 32
};

// All six faces in `surface`.
PieceGeometry MakeLooseBox(const LooseBoxParams& params);
// The body (orange with a white band) in `surface`, the square foot in `frame`.
PieceGeometry MakeCone(const ConeParams& params);

}  // namespace parkline::rampkit
