#pragma once
// A mesh collider's bounding-volume tree and internal-edge table kept on
// disk, so a scene load reads them instead of building them (building is
// most of a park's load time). An entry is found by a hash of exactly what
// the tree is built from (the scaled vertices and the kept triangles) and of
// the Bullet version and scalar size that built it; everything in it is
// checked against the mesh before use, so a missing, cut, foreign or
// mismatched entry means the shape is built and the entry written afresh.
// The tree is Bullet's own, built by Bullet's own code the first time, so
// collisions and rays come out the same either way.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/physics/ColliderShapes.h"

namespace pl::physics {

// Raise on any change to what is written.
inline constexpr uint32_t kMeshShapeDiskVersion = 1;

// The collider folder's size: every map and menu stage of the game fits
// several times over; parks edited and tests' grounds age out.
inline constexpr uint64_t kMeshShapeDiskBudget = uint64_t(48) << 20;

// What `data`'s vertices and indices hash to, with the builder's versions.
uint64_t MeshShapeKey(const MeshShapeData& data);

// Builds the tree and the edge table of `data` (whose arrays, `array` and
// `shape` are made) the way Bullet's shape would build them itself.
void BuildMeshTree(MeshShapeData& data);

std::vector<uint8_t> EncodeMeshTree(const MeshShapeData& data);
// Fills `data`'s tree and edge table from `bytes`; false, leaving it without
// them, when the bytes are not a sound tree for exactly this mesh.
bool DecodeMeshTree(std::span<const uint8_t> bytes, MeshShapeData& data);

// The whole round: the entry in `folder` when it is good, otherwise a build
// and a fresh entry. An empty folder only builds.
void LoadOrBuildMeshTree(const std::filesystem::path& folder, MeshShapeData& data);

}  // namespace pl::physics
