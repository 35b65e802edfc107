// Mesh collider trees kept on disk: a tree read back is the tree that was
// built (rays and a rolling ball come out bit for bit the same), and an entry
// that is missing, cut, foreign, mismatched or damaged is rebuilt and
// rewritten, never used.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/CacheFile.h"
#include "platform/Log.h"
#include "platform/physics/MeshShapeDisk.h"
#include "platform/physics/PhysicsCore.h"

namespace pltest {
namespace {

namespace fs = std::filesystem;
using pl::physics::MeshShapeCache;
using pl::physics::MeshShapeData;

// Rolling ground with ridges, so the edge table has both flat and sharp edges.
pl::MeshPtr Terrain(int n, float bump) {
    auto mesh = std::make_shared<pl::Mesh>();
    mesh->name = "terrain";
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            mesh->vertices.push_back({x - n * 0.5f, bump * std::sin(x * 0.7f) * std::cos(z * 0.45f) +
                                                        (x % 7 == 0 ? 0.3f : 0.0f),
                                      z - n * 0.5f});
    const auto at = [n](int x, int z) { return static_cast<uint32_t>(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z),
                                                       at(x + 1, z + 1), at(x + 1, z)});
    return mesh;
}

std::vector<uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void WriteAll(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh shape of `from`'s triangles with no tree yet, for the decoder.
std::unique_ptr<MeshShapeData> Bare(const MeshShapeData& from) {
    auto d = std::make_unique<MeshShapeData>();
    d->vertices = from.vertices;
    d->indices = from.indices;
    d->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(d->vertices.size() / 3), d->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    d->shape = std::make_unique<btBvhTriangleMeshShape>(d->array.get(), true, false);
    return d;
}

class MeshColliderCache : public ::testing::Test {
protected:
    // One folder per test: ctest runs them side by side.
    fs::path folder = fs::path(PARKLINE_BINARY_DIR) / (std::string("mesh-collider-cache-test-") +
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    pl::MeshPtr terrain = Terrain(40, 0.8f);

    void SetUp() override {
        fs::remove_all(folder);
        pl::Log::SetStderrEcho(false);
    }
    void TearDown() override {
        pl::Log::SetStderrEcho(true);
        fs::remove_all(folder);
    }
    std::shared_ptr<MeshShapeData> Fresh(const pl::MeshPtr& mesh, pl::Vector3 scale = {1, 1, 1}) {
        MeshShapeCache cache;  // a new one each time, as a new run of the game has
        cache.SetDiskFolder(folder);
        return cache.Get(mesh, scale);
    }
    fs::path EntryOf(const MeshShapeData& d) const {
        char name[32];
        std::snprintf(name, sizeof(name), "%016llx.bin",
                      static_cast<unsigned long long>(pl::physics::MeshShapeKey(d)));
        return folder / "colliders" / name;
    }
};

TEST_F(MeshColliderCache, TheSecondRunReadsTheTreeTheFirstBuilt) {
    auto built = Fresh(terrain);
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->fromDisk);
    ASSERT_TRUE(fs::exists(EntryOf(*built)));
    auto read = Fresh(terrain);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->fromDisk);
    EXPECT_EQ(pl::physics::EncodeMeshTree(*read), pl::physics::EncodeMeshTree(*built));
    EXPECT_EQ(read->shape->getTriangleInfoMap(), read->edges.get());
    // Another scale is another tree, kept under its own entry.
    auto scaled = Fresh(terrain, {2, 1, 2});
    EXPECT_FALSE(scaled->fromDisk);
    EXPECT_NE(EntryOf(*scaled), EntryOf(*built));
    // Without a folder nothing is read or written.
    MeshShapeCache none;
    fs::remove_all(folder);
    EXPECT_FALSE(none.Get(terrain, {1, 1, 1})->fromDisk);
    EXPECT_FALSE(fs::exists(folder));
}

// What a world does on the mesh: a fan of rays and a ball rolling over the
// ridges for two seconds, every number by its bits.
std::vector<uint32_t> RideOver(const pl::MeshPtr& mesh, const fs::path& cacheFolder, bool* fromDisk) {
    std::vector<uint32_t> out;
    auto bits = [&](pl::Vector3 v) {
        out.push_back(std::bit_cast<uint32_t>(v.x));
        out.push_back(std::bit_cast<uint32_t>(v.y));
        out.push_back(std::bit_cast<uint32_t>(v.z));
    };
    pl::PhysicsWorld physics;
    physics.SetMeshCacheFolder(cacheFolder);
    pl::World world;
    pl::Engine engine{world};
    physics.Install(world);
    engine.SetFixedStepSystem(&physics);
    world.CreateGameObject("ground")->AddComponent<pl::MeshCollider>()->SetMesh(mesh);
    pl::GameObject* ball = world.CreateGameObject("ball");
    ball->transform().SetPosition({-15, 3, -3});
    ball->AddComponent<pl::SphereCollider>()->SetRadius(0.4f);
    auto* body = ball->AddComponent<pl::Rigidbody>();
    body->SetMass(2.0f);
    physics.SceneBuilt();
    for (auto& d : physics.core().meshCache().Loaded())
        *fromDisk = d->fromDisk;
    body->SetVelocity({6, 0, 1.5f});
    for (int i = 0; i < 120; ++i) {
        engine.RunFrame(1.0f / 60.0f);
        bits(ball->transform().position());
    }
    for (int i = 0; i < 400; ++i) {
        pl::RaycastHit hit;
        const pl::Vector3 origin(-19.5f + (i % 20) * 1.97f, 5.0f, -19.5f + (i / 20) * 1.97f);
        if (pl::Physics::Raycast(world, origin, pl::Vector3(0.1f, -1, 0.05f), hit, 20.0f)) {
            bits(hit.point);
            bits(hit.normal);
        } else {
            out.push_back(0xffffffffu);
        }
    }
    return out;
}

TEST_F(MeshColliderCache, ATreeReadBackRidesExactlyAsTheBuiltOne) {
    bool cold = true, warm = false, none = true;
    const auto built = RideOver(terrain, folder, &cold);
    const auto read = RideOver(terrain, folder, &warm);
    const auto plain = RideOver(terrain, {}, &none);
    EXPECT_FALSE(cold);
    EXPECT_TRUE(warm);
    EXPECT_FALSE(none);
    ASSERT_GT(built.size(), 360u + 400u * 3u);
    EXPECT_EQ(built, read);
    EXPECT_EQ(built, plain);
}

TEST_F(MeshColliderCache, AnEntryThatDoesNotFitIsBuiltAgainAndReplaced) {
    const pl::MeshPtr other = Terrain(12, 0.2f);
    auto reference = Fresh(terrain);
    auto otherShape = Fresh(other);
    const fs::path entry = EntryOf(*reference);
    const std::vector<uint8_t> good = ReadAll(entry);
    const std::vector<uint8_t> otherEntry = ReadAll(EntryOf(*otherShape));
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"missing", [&] { fs::remove(entry); }},
        {"cut short", [&] { WriteAll(entry, std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 3)); }},
        {"another format version", [&] {
             auto b = good;
             b[8] ^= 0x01;  // the kind's version field of the header
             WriteAll(entry, b);
         }},
        {"another mesh's entry under this name", [&] { WriteAll(entry, otherEntry); }},
        {"a damaged payload", [&] {
             auto b = good;
             b[b.size() - 7] ^= 0x20;
             WriteAll(entry, b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        auto rebuilt = Fresh(terrain);
        ASSERT_TRUE(rebuilt);
        EXPECT_FALSE(rebuilt->fromDisk);
        EXPECT_EQ(pl::physics::EncodeMeshTree(*rebuilt), pl::physics::EncodeMeshTree(*reference));
        EXPECT_EQ(ReadAll(entry), good);
        EXPECT_TRUE(Fresh(terrain)->fromDisk);
    }
}

// The payload check stops accidents; the decoder itself must stop a payload
// that passes it but points outside the mesh or the tree.
TEST_F(MeshColliderCache, TheDecoderRefusesTreesThatLeaveTheirMesh) {
    auto built = Fresh(Terrain(10, 0.5f));
    const std::vector<uint8_t> bytes = pl::physics::EncodeMeshTree(*built);
    ASSERT_TRUE(pl::physics::DecodeMeshTree(bytes, *Bare(*built)));
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
        EXPECT_FALSE(pl::physics::DecodeMeshTree(std::span(bytes).first(cut), *Bare(*built))) << cut;
    // The same bytes for a mesh with fewer triangles: leaves name triangles it lacks.
    auto smaller = Bare(*built);
    smaller->indices.resize(smaller->indices.size() - 3);
    EXPECT_FALSE(pl::physics::DecodeMeshTree(bytes, *smaller));

    std::mt19937 random(7);
    int accepted = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> b = bytes;
        b[random() % b.size()] = static_cast<uint8_t>(random());
        auto d = Bare(*built);
        if (!pl::physics::DecodeMeshTree(b, *d))
            continue;
        ++accepted;  // a changed box or angle: wrong answers at worst, never a bad index
        struct Count : btTriangleCallback {
            int n = 0;
            void processTriangle(btVector3*, int, int triangleIndex) override { n += triangleIndex >= 0; }
        } count;
        d->shape->processAllTriangles(&count, btVector3(-9, -9, -9), btVector3(9, 9, 9));
        d->shape->performRaycast(&count, btVector3(-4, 5, -4), btVector3(4, -5, 4));
        EXPECT_GE(count.n, 0);
    }
    EXPECT_LT(accepted, 2000);
}

}  // namespace
}  // namespace pltest
