// Big meshes drawn in spatial pieces: every triangle kept once, as it was,
// in compact clusters whose bounds hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/render/MeshClusters.h"

using namespace pl;
using render::ClusterTriangles;
using render::MeshCluster;

namespace {

struct Grid {
    std::vector<Vector3> positions;
    std::vector<uint32_t> indices;
};

// An n x n grid of cells, two triangles each, in the plane of `a` and `b`
// (0 x, 1 y, 2 z) with a little relief along the third axis.
Grid MakeGrid(int n, int a, int b, float cell = 2.0f) {
    Grid g;
    const int c = 3 - a - b;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float p[3];
            p[a] = static_cast<float>(i) * cell;
            p[b] = static_cast<float>(j) * cell;
            p[c] = static_cast<float>((i * 7 + j * 3) % 5) * 0.1f;
            g.positions.push_back({p[0], p[1], p[2]});
        }
    auto id = [n](int i, int j) { return static_cast<uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            g.indices.insert(g.indices.end(),
                             {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    return g;
}

std::vector<std::array<uint32_t, 3>> Triangles(const std::vector<uint32_t>& indices) {
    std::vector<std::array<uint32_t, 3>> t;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) t.push_back({indices[i], indices[i + 1], indices[i + 2]});
    std::sort(t.begin(), t.end());
    return t;
}

bool Holds(const Bounds& b, const Vector3& p) {
    return p.x >= b.min.x && p.y >= b.min.y && p.z >= b.min.z && p.x <= b.max.x && p.y <= b.max.y && p.z <= b.max.z;
}

}  // namespace

TEST(MeshClusters, BigMeshesSplitIntoCompactPiecesThatKeepEveryTriangle) {
    struct Case {
        int cells, a, b;
        const char* what;
    } cases[] = {
        {100, 0, 2, "a terrain lying in x and z"},
        {80, 0, 1, "a wall standing in x and y"},
        {64, 1, 2, "a wall standing in y and z"},
    };
    for (const Case& c : cases) {
        Grid g = MakeGrid(c.cells, c.a, c.b);
        const std::vector<uint32_t> before = g.indices;
        const std::vector<MeshCluster> clusters = ClusterTriangles(g.positions, g.indices);
        const size_t triangles = before.size() / 3;
        ASSERT_FALSE(clusters.empty()) << c.what;
        // The same triangles, corners in the same order (so the same winding).
        EXPECT_EQ(Triangles(g.indices), Triangles(before)) << c.what;
        // About the asked-for size, and back to back over the whole index list.
        const double per = static_cast<double>(triangles) / static_cast<double>(clusters.size());
        EXPECT_GT(per, render::kTrianglesPerCluster * 0.5) << c.what;
        EXPECT_LT(per, render::kTrianglesPerCluster * 2.0) << c.what;
        uint32_t next = 0;
        const float side = static_cast<float>(c.cells) * 2.0f;
        for (const MeshCluster& k : clusters) {
            EXPECT_EQ(k.firstIndex, next) << c.what;
            next += k.indexCount;
            for (uint32_t i = k.firstIndex; i < k.firstIndex + k.indexCount; ++i)
                ASSERT_TRUE(Holds(k.bounds, g.positions[g.indices[i]])) << c.what << " index " << i;
            // Compact: a tile, not a strip across the whole mesh.
            const Vector3 s = k.bounds.size();
            const float widest = std::max({s.x, s.y, s.z});
            EXPECT_LT(widest, side * 0.5f) << c.what;
        }
        EXPECT_EQ(next, g.indices.size()) << c.what;
    }
}

TEST(MeshClusters, SmallOrBrokenMeshesStayAsTheyAre) {
    Grid small = MakeGrid(20, 0, 2);  // 800 triangles
    const std::vector<uint32_t> before = small.indices;
    EXPECT_TRUE(ClusterTriangles(small.positions, small.indices).empty());
    EXPECT_EQ(small.indices, before);

    Grid broken = MakeGrid(60, 0, 2);
    broken.indices[7] = static_cast<uint32_t>(broken.positions.size());  // names no vertex
    const std::vector<uint32_t> brokenBefore = broken.indices;
    EXPECT_TRUE(ClusterTriangles(broken.positions, broken.indices).empty());
    EXPECT_EQ(broken.indices, brokenBefore);
}
