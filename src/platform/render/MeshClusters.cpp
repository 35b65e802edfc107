/*
 * Sorts a mesh's triangles into a grid of tiles so that each occupied tile becomes one run of
 * indices with its own box. A triangle is placed by its centre, the grid lies across the two axes
 * where the centres spread widest, and sorting by tile number gives the new order. The caller's
 * index list is replaced only at the very end, so an early return leaves it as it came.
 */
#include "platform/render/MeshClusters.h"

#include <algorithm>
#include <cmath>

namespace pl::render {

namespace {

float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

std::vector<MeshCluster> ClusterTriangles(const std::vector<Vector3>& positions, std::vector<uint32_t>& indices,
                                          size_t fromTriangles, size_t perCluster) {
    const size_t triangles = indices.size() / 3;
    // At least two triangles are needed whatever the caller passes, so indices[0] exists below.
    // One index out of range refuses the whole mesh, because the later loops read positions
    // unchecked.
    if (triangles < std::max<size_t>(fromTriangles, 2) || perCluster == 0) return {};
    for (uint32_t i : indices)
        if (i >= positions.size()) return {};

    // The triangles' centres, and the box round them.
    std::vector<Vector3> centre(triangles);
    Bounds box{positions[indices[0]], positions[indices[0]]};
    for (size_t t = 0; t < triangles; ++t) {
        const Vector3 &a = positions[indices[3 * t]], &b = positions[indices[3 * t + 1]],
                      &c = positions[indices[3 * t + 2]];
        centre[t] = (a + b + c) * (1.0f / 3.0f);
        box.min = Vector3::Min(box.min, centre[t]);
        box.max = Vector3::Max(box.max, centre[t]);
    }
    // Tiles across the two widest axes, square-ish, about perCluster triangles each.
    const Vector3 size = box.size();
    int u = 0, v = 1, thin = 2;
    for (int axis = 0; axis < 3; ++axis)
        if (Axis(size, axis) < Axis(size, thin)) thin = axis;
    // For a size of (100, 5, 80) the thin axis is 1, so u is 0 and v is 2.
    u = thin == 0 ? 1 : 0;
    v = thin == 2 ? 1 : 2;
    const float su = std::max(Axis(size, u), 1e-6f), sv = std::max(Axis(size, v), 1e-6f);
    const double tiles = std::max(1.0, static_cast<double>(triangles) / static_cast<double>(perCluster));
    // 8192 triangles at 1024 each make 8 tiles; over an area 200 by 100, nu is sqrt(8 * 2) = 4 and
    // nv is 8 / 4 = 2.
    const int nu = std::max(1, static_cast<int>(std::lround(std::sqrt(tiles * su / sv))));
    const int nv = std::max(1, static_cast<int>(std::lround(tiles / nu)));
    auto tileOf = [&](size_t t) {
        // A centre on the box's far edge comes out as nu, one past the last column, so it is
        // clamped back.
        const int iu = std::clamp(static_cast<int>((Axis(centre[t], u) - Axis(box.min, u)) / su * nu), 0, nu - 1);
        const int iv = std::clamp(static_cast<int>((Axis(centre[t], v) - Axis(box.min, v)) / sv * nv), 0, nv - 1);
        return iv * nu + iu;
    };

    // A stable sort by tile keeps each tile's triangles in the mesh's own order.
    std::vector<int> tile(triangles);
    std::vector<uint32_t> order(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        tile[t] = tileOf(t);
        order[t] = static_cast<uint32_t>(t);
    }
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return tile[a] < tile[b]; });

    std::vector<uint32_t> sorted;
    sorted.reserve(triangles * 3);
    std::vector<MeshCluster> clusters;
    for (size_t k = 0; k < triangles; ++k) {
        const uint32_t t = order[k];
        // A tile without triangles never turns up here, so there may be fewer clusters than nu *
        // nv.
        if (k == 0 || tile[t] != tile[order[k - 1]]) {
            MeshCluster c;
            c.firstIndex = static_cast<uint32_t>(sorted.size());
            c.bounds = {positions[indices[3 * t]], positions[indices[3 * t]]};
            clusters.push_back(c);
        }
        MeshCluster& c = clusters.back();
        for (int corner = 0; corner < 3; ++corner) {
            const uint32_t i = indices[3 * t + corner];
            sorted.push_back(i);
            // The box holds whole triangles, not just their centres, so neighbouring clusters'
            // boxes can overlap.
            c.bounds.min = Vector3::Min(c.bounds.min, positions[i]);
            c.bounds.max = Vector3::Max(c.bounds.max, positions[i]);
        }
        c.indexCount += 3;
    }
    // A trailing partial triangle (a broken index list) is left as it was, after the clusters.
    sorted.insert(sorted.end(), indices.begin() + static_cast<std::ptrdiff_t>(triangles * 3), indices.end());
    indices.swap(sorted);
    return clusters;
}

}  // namespace pl::render
