// A box that lands flat on a mesh stays flat: the sizes of a fallen rag
// doll's boxes (a foot, the bike's frame, a wheel lying on its side), dropped
// level onto the ground, come to rest within a second without sinking in,
// bouncing off or starting to turn. With one contact point per step instead
// of a clipped patch a box rocks from corner to corner and sets off spinning.
#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/physics/BoxFaces.h"

namespace pltest {
namespace {

using pl::Quaternion;
using pl::RaycastHit;
using pl::Vector3;

// Rolling ground of n x n cells, one unit each, the middle flat enough to
// rest on but made of many triangles, so a box spans several.
pl::MeshPtr Grid(int n) {
    auto mesh = std::make_shared<pl::Mesh>();
    mesh->name = "grid";
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            mesh->vertices.push_back({0.5f * static_cast<float>(x - n / 2), 0.0f, 0.5f * static_cast<float>(z - n / 2)});
    auto at = [n](int x, int z) { return static_cast<uint32_t>(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
        }
    return mesh;
}

class BoxLandingTest : public PhysicsTest {};

TEST_F(BoxLandingTest, ARagDollBoxDroppedFlatComesToRestLevelWithoutSpinning) {
    struct Case {
        const char* what;
        Vector3 size;
        float yaw;  // degrees, so the box lies across the triangles' edges
        bool grid;
    } cases[] = {
        {"a foot on a quad", {0.1f, 0.08f, 0.26f}, 0.0f, false},
        {"a foot across the grid", {0.1f, 0.08f, 0.26f}, 33.0f, true},
        {"the bike's frame across the grid", {0.12f, 0.42f, 0.56f}, 20.0f, true},
        {"a wheel lying on its side", {0.55f, 0.06f, 0.55f}, 45.0f, true},
    };
    for (const Case& c : cases) {
        pl::GameObject* floor = MeshFloor("Floor", c.grid ? Grid(16) : Quad(20));
        RaycastHit ground;
        ASSERT_TRUE(Ray({0.2f, 10, 0.1f}, {0, -1, 0}, ground)) << c.what;
        const float half = 0.5f * c.size.y;
        pl::GameObject* o = Object("Dropped", {0.2f, ground.point.y + half + 0.4f, 0.1f});
        const Quaternion start = Quaternion::Euler(0.0f, c.yaw, 0.0f);
        o->transform().SetRotation(start);
        AddBox(o, c.size);
        auto* rb = AddBody(o, 2.0f);
        rb->SetVelocity({0, -3.0f, 0});  // as a rag doll's part comes down

        float impact = 1e9f, settled = 1e9f, tilt = 0.0f, turn = 0.0f, bounce = 0.0f;
        int landedAt = -1;
        for (int frame = 0; frame < 90; ++frame) {  // one and a half seconds
            RunFrames(1);
            const float y = o->transform().position().y - half - ground.point.y;  // the underside's height
            const Quaternion now = o->transform().rotation();
            tilt = std::max(tilt, Vector3::Angle(now * Vector3::up(), Vector3::up()));
            turn = std::max(turn, Quaternion::Angle(start, now));
            if (landedAt < 0 && rb->velocity().y > -0.5f)
                landedAt = frame;
            if (landedAt < 0)
                continue;
            bounce = std::max(bounce, y);
            if (frame < landedAt + 15)
                impact = std::min(impact, y);
            else
                settled = std::min(settled, y);
        }
        ASSERT_GE(landedAt, 0) << c.what << ": never landed";
        // Coming down at 4 units a second, a box is 8 cm further in a step:
        // the step that meets the ground may end a few centimetres in, and
        // the next ones push it out.
        EXPECT_GT(impact, -0.06f) << c.what << ": went deep into the ground";
        EXPECT_GT(settled, -0.01f) << c.what << ": sank into the ground";
        EXPECT_LT(bounce, 0.03f) << c.what << ": bounced off the ground";
        EXPECT_LT(tilt, 2.0f) << c.what << ": tipped while landing flat";
        EXPECT_LT(turn, 2.0f) << c.what << ": turned while landing flat";
        EXPECT_LT(rb->velocity().magnitude(), 0.05f) << c.what << ": still moving after a second";
        EXPECT_LT(rb->angularVelocity().magnitude(), 3.0f) << c.what << ": still turning (degrees a second)";
        EXPECT_NEAR(o->transform().position().y - half, ground.point.y, 0.01f) << c.what;
        world.DestroyImmediate(o);
        world.DestroyImmediate(floor);
    }
}

// Working out a box's faces costs about a million instructions; a map's
// static boxes and trigger boxes never use them, so they never pay.
TEST_F(BoxLandingTest, OnlyBoxesThatTouchAMeshWorkOutTheirFaces) {
    MeshFloor("Floor", Quad(20));
    // Sizes no other test uses, so each would be a new kept size.
    StaticBox("Wall", {3, 0.5f, 0}, {0.731f, 1.0f, 2.0f});
    StaticBox("Gate", {-3, 1, 0}, {1.0f, 2.0f, 0.377f}, /*trigger=*/true);
    pl::GameObject* crate = Object("Crate", {3, 2, 0});
    AddBox(crate, {0.419f, 0.419f, 0.419f});
    AddBody(crate, 3.0f);  // lands on the wall: box against box
    const size_t before = pl::physics::KeptBoxFaceSizes();
    RunSeconds(1.0f);
    EXPECT_EQ(pl::physics::KeptBoxFaceSizes(), before) << "boxes that met no triangle work out no faces";

    pl::GameObject* dropped = Object("Dropped", {0, 1, 0});
    AddBox(dropped, {0.523f, 0.2f, 0.3f});
    AddBody(dropped, 3.0f);
    RunSeconds(1.0f);
    EXPECT_EQ(pl::physics::KeptBoxFaceSizes(), before + 1) << "a box lying on the mesh has its faces";
    EXPECT_NEAR(dropped->transform().position().y, 0.1f, 0.01f);
    EXPECT_NEAR(crate->transform().position().y, 1.0f + 0.2095f, 0.01f) << "the crate rests on the wall";
}

}  // namespace
}  // namespace pltest
