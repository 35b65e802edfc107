#pragma once
// Grind rails: round or square steel bars on posts. A free-standing rail
// starts at the origin and runs along +z; its rail line is the top of the
// bar. Funboxes and stairs use the same bar-and-post pieces for theirs.
#include "content/rampkit/MeshBuilder.h"
#include "content/rampkit/PieceGeometry.h"

namespace parkline::rampkit {

struct RailParams {
    float length = 4.0f;   // 0.5 .. 30
    float height = 0.45f;  // top of the bar at the start, 0.1 .. 1.5
    float rise = 0.0f;     // the end's top is this much higher (lower when negative), |rise| <= length / 2
    RailShape shape = RailShape::Round;
    float halfWidth = 0.0f;  // 0: 0.025 round, 0.04 square; else 0.01 .. 0.15
    int posts = 0;           // 0: one about every 2 m, at least two
};

// Rail lines: one, from (0, height, 0) to (0, height + rise, length), with
// railWidth = 0.175 + halfWidth and rightSideOnly false.
PieceGeometry MakeRail(const RailParams& params);

// The bar along a rail line (its top on the line).
void AddRailBar(MeshBuilder& metal, const RailLine& line);
// A square post from the ground at `groundY` up to the bar's centre at
// `top`, on a small foot plate.
void AddRailPost(MeshBuilder& metal, pl::Vector3 top, float groundY);
float DefaultRailHalfWidth(RailShape shape);

}  // namespace parkline::rampkit
