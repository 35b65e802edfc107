#pragma once
// How the best-run ghost's see-through shapes are made from the rider's:
// every piece that follows one bone baked into one mesh in that bone's
// space, each piece keeping its colour as vertex colours, so the whole
// group draws in one call under one see-through material. A rider of a
// hundred-odd pieces becomes a ghost of a couple of dozen draws.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace pl {
class World;
}

namespace ghostmesh {

// Coarse meshes for the ghost by each piece's path below the rider model,
// in the same space as the rider's own: a piece with none is left out (its
// detail is too fine for a see-through copy). The content provides them.
using LowDetailMeshes = std::unordered_map<std::string, pl::MeshPtr>;
using LowDetailSource = std::function<const LowDetailMeshes&(pl::World&)>;

struct PieceToMerge {
    const pl::Mesh* mesh = nullptr;
    pl::Matrix4x4 toGroup;  // from the piece's mesh space into the group's
    pl::Color tint = pl::Color::white();  // times the mesh's own vertex colours
};

// The colour a piece of `material` colour shows in the ghost: lightened
// towards white, so dark clothes and tyres still read as a ghost; opaque
// (the ghost material carries the see-through alpha).
pl::Color GhostTint(pl::Color material);

// Pieces whose largest extent, as placed, is below this are left out: at
// the ghost's alpha they are a few pixels of faint colour nobody sees.
inline constexpr float kSmallestVisible = 0.02f;
bool TooSmallToSee(const pl::Mesh& mesh, const pl::Matrix4x4& toGroup);

// One mesh holding every piece, in order. A piece without normals gets the
// flat normals the renderer would have given it. Texture coordinates are
// kept when `withUv` (zero for pieces that have none), dropped otherwise.
pl::MeshPtr Merge(const std::vector<PieceToMerge>& pieces, bool withUv, std::string name);

}  // namespace ghostmesh
