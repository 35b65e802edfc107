#pragma once
// Questions asked of generated meshes: are they closed, which way do they
// face, how much do they hold, where does a ray meet them. The ramp-kit
// checks use them, and so can collider and rigid-body set-up.
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace parkline::rampkit {

// Edges of a set of meshes taken together, with vertices closer than the
// weld tolerance counted as one point. A closed, consistently wound surface
// uses every edge exactly twice, once in each direction.
struct EdgeReport {
    int edges = 0;
    int open = 0;         // used by one triangle: a hole a rider could see into
    int overused = 0;     // used by more than two triangles
    int misoriented = 0;  // used twice in the same direction: a flipped neighbour
    int collapsed = 0;    // triangles with two corners welded together
    bool Closed() const { return open == 0 && overused == 0 && misoriented == 0 && collapsed == 0; }
};
EdgeReport CheckEdges(const std::vector<pl::MeshPtr>& meshes, float weldTolerance = 1e-4f);

// Volume enclosed by closed meshes: positive when their fronts face out.
double SignedVolume(const std::vector<pl::MeshPtr>& meshes);
// Centre of that volume (the centre of mass of a uniform solid).
pl::Vector3 SolidCentroid(const std::vector<pl::MeshPtr>& meshes);

struct MeshHit {
    bool hit = false;
    float distance = 0.0f;
    pl::Vector3 point;
    pl::Vector3 normal;  // of the triangle hit, from its winding (its front side)
    int mesh = -1;       // index into the meshes searched
    int triangle = -1;
    float b1 = 0.0f, b2 = 0.0f;  // barycentric weights of the triangle's second and third corners
};
// Nearest crossing of a ray with the triangles (either side), within maxDistance.
MeshHit Raycast(const std::vector<pl::MeshPtr>& meshes, pl::Vector3 origin, pl::Vector3 direction,
                float maxDistance);

// The normal a renderer would shade the hit point with: the vertex normals
// blended across the triangle hit.
pl::Vector3 ShadingNormal(const std::vector<pl::MeshPtr>& meshes, const MeshHit& hit);

// The front-facing normal of triangle t from its winding, unit length (zero
// for a triangle of no area).
pl::Vector3 TriangleNormal(const pl::Mesh& mesh, int t);
float TriangleArea(const pl::Mesh& mesh, int t);

}  // namespace parkline::rampkit
