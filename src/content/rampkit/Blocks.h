#pragma once
// Flat-faced pieces: ground slab, funbox, pyramid, ledge, wall and stairs.
#include "content/rampkit/PieceGeometry.h"

namespace parkline::rampkit {

// A slab whose top is the ground (y = 0), centred on the origin.
struct GroundParams {
    float width = 20.0f;   // x, 0.5 .. 2000
    float length = 20.0f;  // z
    float thickness = 0.2f;
};

// A flat top with banks at its front (-z) and back (+z) and vertical sides
// whose top edges are grindable; optionally a rail along the top's middle.
struct FunboxParams {
    float width = 2.4f;      // x
    float topLength = 2.4f;  // z, of the flat top
    float height = 0.6f;
    float bankLength = 1.5f;  // horizontal run of each bank
    bool rail = false;
    float railHeight = 0.35f;  // top of the rail above the funbox's top
    RailShape railShape = RailShape::Round;
};

// A flat top with a bank on every side.
struct PyramidParams {
    float topWidth = 1.6f;
    float topLength = 1.6f;
    float height = 0.8f;
    float bankLength = 2.0f;
};

// A box along z with steel-edged top edges to grind.
struct LedgeParams {
    float length = 3.0f;  // z
    float width = 0.5f;   // x
    float height = 0.45f;
    bool metalEdges = true;
};

// A free-standing wall along z for wall rides; both long faces are riding faces.
struct WallParams {
    float length = 6.0f;
    float height = 2.5f;
    float thickness = 0.3f;
};

// A ledge whose top slopes along z, from `lowHeight` at its low end (z = 0)
// up to `highHeight` at z = length: the one set beside a flight of stairs.
// Both long top edges are grindable.
struct HubbaParams {
    float length = 3.0f;  // horizontal, along z
    float width = 0.6f;   // x
    float lowHeight = 0.35f;
    float highHeight = 1.2f;  // at least lowHeight, at most lowHeight + length
    bool metalEdges = true;
};

enum class HandrailSide { None, Left, Right, Both };

// Stairs rising towards +z from a first riser on z = 0 to a flat landing,
// with handrails following the line of the step noses.
struct StairsParams {
    float width = 2.0f;
    int steps = 5;                                // risers, 1 .. 30
    float rise = 0.17f;                           // per step, 0.08 .. 0.3
    float run = 0.32f;                            // per tread, 0.2 .. 0.6
    float topLength = 1.5f;                       // landing
    HandrailSide handrail = HandrailSide::Right;  // right = +x, seen walking up
    float railHeight = 0.85f;                     // top of the rail above the step noses
    float railInset = 0.12f;                      // from the stairs' side
    RailShape railShape = RailShape::Round;
};

PieceGeometry MakeGround(const GroundParams& params);
// Rails: the two top side edges (x = +-width/2, y = height, over the flat
// top), edge lines with rightSideOnly and right pointing out of the box;
// then the top rail when asked for (x = 0, from z = -topLength/2 + 0.25 to
// topLength/2 - 0.25).
PieceGeometry MakeFunbox(const FunboxParams& params);
PieceGeometry MakePyramid(const PyramidParams& params);
// Rails: the two long top edges (on the steel edge's outer top corner),
// rightSideOnly, right pointing out of the ledge.
PieceGeometry MakeLedge(const LedgeParams& params);
// Rails: the two long top edges, rightSideOnly with right pointing out of
// the hubba: the +x edge runs up the slope, the -x edge down it.
PieceGeometry MakeHubba(const HubbaParams& params);
PieceGeometry MakeWall(const WallParams& params);
// Rails: one per handrail, from above the first step's nose to above the
// landing's nose (start at the bottom, forward up the stairs).
PieceGeometry MakeStairs(const StairsParams& params);

}  // namespace parkline::rampkit
