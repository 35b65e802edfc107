#pragma once
// A coarse copy of every piece's mesh of the rider and the bike, for the
// best-run ghost: the same parts built by the same code at a fraction of the
// segments, with the finest detail left out: the spokes, the rims' edges, the
// sprocket's teeth, every tube under 13 mm across.
#include "platform/World.h"
#include "run/GhostRiderMesh.h"

namespace parkline {

// The share of segments and the thinnest tube or ring the coarse copy keeps.
inline constexpr float kLowDetailFraction = 0.4f;
inline constexpr float kLowDetailThinnest = 0.0064f;

// By the piece's path below the rider model ("BikeParts/TyreRear"), each mesh
// in the same space as the rider's own piece of that path. Built once (the
// rider model is the same in every world) and shared.
const ghostmesh::LowDetailMeshes& LowDetailRiderMeshes(pl::World& world);

}  // namespace parkline
