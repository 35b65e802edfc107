#pragma once
// Shared helpers of the ramp-kit tests: probing meshes with rays the way the
// rider's ground probe does, and placing a piece's meshes in another frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "content/rampkit/MeshAnalysis.h"
#include "content/rampkit/RampKit.h"

namespace rampkit_test {

using pl::Vector3;

inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol) {
    if (Vector3::Distance(a, b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is " << Vector3::Distance(a, b) << " from " << b;
}

// Height of the first thing under (x, z), casting down from `from`; NaN on a miss.
inline float HeightAt(const std::vector<pl::MeshPtr>& meshes, float x, float z, float from = 30.0f) {
    parkline::rampkit::MeshHit hit =
        parkline::rampkit::Raycast(meshes, {x, from, z}, Vector3::down(), 100.0f);
    return hit.hit ? hit.point.y : std::numeric_limits<float>::quiet_NaN();
}

inline std::vector<pl::MeshPtr> Only(const pl::MeshPtr& m) {
    return {m};
}

// A copy of the mesh with its points and normals moved into another frame.
inline pl::MeshPtr Placed(const pl::MeshPtr& m, Vector3 position, pl::Quaternion rotation) {
    auto out = std::make_shared<pl::Mesh>(*m);
    for (Vector3& v : out->vertices)
        v = rotation * v + position;
    for (Vector3& n : out->normals)
        n = rotation * n;
    return out;
}

inline Vector3 PlacedPoint(Vector3 p, const parkline::rampkit::Placement& at) {
    return at.rotation * p + at.position;
}

}  // namespace rampkit_test
