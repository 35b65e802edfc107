#pragma once
// Most ramp pieces are one side profile pushed across their width: a chain
// of top faces from the front bottom corner over the piece to the back
// bottom corner, two flat side panels cut to that outline and a bottom.
// This builds them, and the transition curves the profiles are made of.
#include <initializer_list>
#include <utility>
#include <vector>

#include "content/rampkit/MeshBuilder.h"

namespace parkline::rampkit {

// A point of a side profile in the (z, y) plane and the unit normal of the
// top face there, in the same plane.
struct ProfilePoint {
    float z = 0.0f;
    float y = 0.0f;
    float nz = 0.0f;
    float ny = 1.0f;
};

// A stretch of the top chain. Smooth runs share vertices between segments
// and take the points' normals (curved faces); flat runs give every segment
// its own normal (hard edges between steps, decks, walls). Consecutive runs
// share their end points; each run has at least two.
struct ProfileRun {
    std::vector<ProfilePoint> points;
    bool riding = true;  // a face ridden on (surface mesh) or the frame
    bool smooth = false;
};

// Extrudes the chain across x in [-width/2, width/2]. The chain runs front
// to back (towards +z overall) and starts and ends on y = 0; the solid lies
// below it. Top runs go to `surface` or `frame` by kind; sides and bottom to
// `frame`.
void ExtrudeProfile(const std::vector<ProfileRun>& runs, float width, MeshBuilder& surface,
                    MeshBuilder& frame);

// A transition: a circular arc of `radius` tangent to the ground at z = 0,
// rising towards +z to `height`; when the height exceeds the radius the arc
// reaches vertical at y = radius and a vertical wall continues to the top.
// Normals face the open side (-z and up). `segments` <= 0 picks about one
// segment per 0.2 m of arc.
std::vector<ProfilePoint> TransitionProfile(float radius, float height, int segments);
// Segments for an arc of this length when none are asked for.
int SegmentsForArc(float arcLength, int requested);

// The profile mirrored about z = 0 and run in the opposite order, so a face
// rising towards +z becomes one falling towards +z.
std::vector<ProfilePoint> MirrorProfile(const std::vector<ProfilePoint>& points);
// The profile moved by dz along z.
std::vector<ProfilePoint> ShiftProfile(std::vector<ProfilePoint> points, float dz);

// A flat run along the given points (normals computed per segment).
ProfileRun FlatRun(std::initializer_list<std::pair<float, float>> zy, bool riding);

// Clamps a designer value into a range; values that are not numbers take the fallback.
float Sane(float v, float lo, float hi, float fallback);
int Sane(int v, int lo, int hi);

}  // namespace parkline::rampkit
