// Mesh collider trees are read back from the cache folder at every scene
// load; whatever bytes are there must be refused or give a tree whose every
// walk stays inside the mesh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzCheck.h"
#include "platform/physics/MeshShapeDisk.h"

namespace {

using pl::physics::MeshShapeData;

// A small rolling grid, the same for every input.
std::unique_ptr<MeshShapeData> Grid() {
    constexpr int n = 6;
    auto d = std::make_unique<MeshShapeData>();
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            d->vertices.insert(d->vertices.end(), {float(x), 0.3f * std::sin(float(x + z)), float(z)});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const int a = z * (n + 1) + x, b = a + n + 1;
            d->indices.insert(d->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    d->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(d->vertices.size() / 3), d->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    d->shape = std::make_unique<btBvhTriangleMeshShape>(d->array.get(), true, false);
    return d;
}

struct Visit : btTriangleCallback {
    int triangles = 0;
    int seen = 0;
    void processTriangle(btVector3*, int part, int index) override {
        FUZZ_CHECK(part == 0 && index >= 0 && index < triangles);
        ++seen;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto d = Grid();
    if (!pl::physics::DecodeMeshTree(std::span<const uint8_t>(data, size), *d))
        return 0;
    Visit visit;
    visit.triangles = static_cast<int>(d->indices.size() / 3);
    d->shape->processAllTriangles(&visit, btVector3(-1, -1, -1), btVector3(7, 2, 7));
    d->shape->performRaycast(&visit, btVector3(0.5f, 3, 0.5f), btVector3(5.5f, -3, 5.2f));
    d->shape->performConvexcast(&visit, btVector3(0, 2, 0), btVector3(6, -1, 6), btVector3(-0.2f, -0.2f, -0.2f),
                                btVector3(0.2f, 0.2f, 0.2f));
    return 0;
}
