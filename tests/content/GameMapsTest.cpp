// The ten maps and the custom park base as a player meets them: each file
// loads and is described for the menu, stays within the build budget, asks
// for its scene's texture pack, keeps the rider inside its edge, and gives a
// rider starting at SpawnPos a clean first line; S-K-A-T-E spots stand on
// ground within reach of the map.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/SceneTable.h"
#include "content/maps/GameMaps.h"
#include "content/maps/MapLoader.h"
#include "platform/Collider.h"
#include "platform/MeshRenderer.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "rider/RiderScenarioFixture.h"
#include "rider/SlideObjScript.h"
#include "rider/TriggerScript.h"
#include "run/MenuToMap.h"

namespace {

using pl::Vector3;

// What one map may cost to build: the map-load time goal (100 ms from scene
// load to the first frame) is measured by the game's bench mode; these are
// the amounts of work behind it, kept well inside what meets that goal.
constexpr int kMaxTrianglesPerMap = 400000;
constexpr int kMaxCollidersPerMap = 1500;

parkline::MapDocument Parse(std::string_view file) {
    parkline::MapParseResult parsed = parkline::ReadMapFile(parkline::MapFilePath(file));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.ok() ? *parsed.map : parkline::MapDocument{};
}

TEST(GameMaps, EverySceneOneToElevenIsRegisteredWithItsOwnFile) {
    pl::World world;
    parkline::RegisterScenes(world);
    std::set<std::string> files;
    for (int scene = 1; scene <= parkline::kCustomParkScene; ++scene) {
        SCOPED_TRACE(scene);
        EXPECT_TRUE(world.IsLoadableScene(scene));
        const std::string file(parkline::MapFileOfScene(scene));
        EXPECT_FALSE(file.empty());
        EXPECT_TRUE(files.insert(file).second) << file << " serves two scenes";
    }
    EXPECT_TRUE(parkline::MapFileOfScene(0).empty());
    EXPECT_TRUE(parkline::MapFileOfScene(12).empty());
}

TEST(GameMaps, EachMapIsNamedDescribedAndAsksForItsScenesTexturePack) {
    std::set<std::string> names;
    for (const parkline::GameMap& g : parkline::kGameMaps) {
        SCOPED_TRACE(g.file);
        const parkline::MapDocument map = Parse(g.file);
        EXPECT_FALSE(map.name.empty());
        EXPECT_TRUE(names.insert(map.name).second) << "two maps are called " << map.name;
        ASSERT_TRUE(map.description.has_value()) << "the menu has nothing to say about it";
        EXPECT_GE(map.description->feel.size(), 40u);
        for (const std::string& line : map.description->bestLines)
            EXPECT_GE(line.size(), 10u);
        EXPECT_EQ(map.surroundings.texturePack, MenuToMap::WantedTextPack[g.scene]);
        EXPECT_TRUE(map.surroundings.terrain.has_value());
        ASSERT_TRUE(map.skate.has_value());
        int volumes = 0;
        for (const parkline::PieceSpec& p : map.pieces)
            volumes += p.kind == parkline::PieceKind::RespawnVolume;
        EXPECT_GE(volumes, 1);
    }
}

TEST(GameMaps, LaterMapsAreBiggerThanTheFirst) {
    auto area = [](const parkline::MapDocument& m) {
        const auto& t = m.surroundings.terrain->params;
        return t.flatHalfWidth * t.flatHalfLength;
    };
    auto pieces = [](const parkline::MapDocument& m) { return static_cast<int>(m.pieces.size()); };
    const parkline::MapDocument first = Parse(parkline::kGameMaps.front().file);
    const parkline::MapDocument last = Parse(parkline::kGameMaps.back().file);
    ASSERT_TRUE(first.surroundings.terrain && last.surroundings.terrain);
    EXPECT_GT(area(last), 3.0f * area(first));
    EXPECT_GT(pieces(last), 2 * pieces(first));
    // Every map is past the first in size or in what it holds.
    for (size_t i = 1; i < parkline::kGameMaps.size(); ++i) {
        const parkline::MapDocument m = Parse(parkline::kGameMaps[i].file);
        SCOPED_TRACE(parkline::kGameMaps[i].file);
        EXPECT_TRUE(area(m) > area(first) || pieces(m) > pieces(first));
    }
}

// Every kind the ramp kit has is ridden somewhere in the game.
TEST(GameMaps, TogetherTheMapsUseEveryPieceKind) {
    std::set<parkline::PieceKind> used;
    for (const parkline::GameMap& g : parkline::kGameMaps)
        for (const parkline::PieceSpec& p : Parse(g.file).pieces)
            used.insert(p.kind);
    for (int k = 0; k < parkline::kPieceKindCount; ++k)
        EXPECT_TRUE(used.count(static_cast<parkline::PieceKind>(k)))
            << parkline::PieceKindKey(static_cast<parkline::PieceKind>(k)) << " is on no map";
}

TEST(GameMaps, TheCustomParkBaseHasWhatTheParkEditorBuildsOn) {
    ridertest::RiderWorld game;
    game.world.LoadSceneNow(parkline::kCustomParkScene);
    pl::GameObject* spawn = game.world.Find("SpawnPos");
    ASSERT_NE(spawn, nullptr);
    // Where a park without a saved start point starts the rider.
    EXPECT_LT(Vector3::Distance(spawn->transform().position(), {300.0f, 1.0f, 300.0f}), 1e-4f);
    EXPECT_NEAR(spawn->transform().eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_NE(game.world.Find("Directional light"), nullptr);
    pl::GameObject* camera = game.world.FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    // The park bases go at (300, 0.05, 300); nothing of the base stands there
    // but the apron it sits on, and a rider launched on his own rolls on it.
    pl::RaycastHit hit;
    ASSERT_TRUE(pl::Physics::Raycast(game.world, {300.0f, 5.0f, 300.0f}, Vector3::down(), hit, 10.0f,
                                     parkline::kGroundMask));
    EXPECT_LE(hit.point.y, 0.05f);
    int volumes = 0;
    for (pl::GameObject* o : game.world.SceneObjects())
        volumes += o->GetComponent<TriggerScript>() != nullptr;
    EXPECT_EQ(volumes, 1);
    game.Rider();
    game.RunFrames(120);
    EXPECT_NEAR(game.Rider().transform().position().y, hit.point.y + 0.675f, 0.05f);
}

// One map scene at a time, as the game loads it (with the rider, no run manager).
class GameMap : public ::testing::TestWithParam<parkline::GameMap> {
protected:
    ridertest::RiderWorld game;
    PlayerScript* rider = nullptr;

    void SetUp() override {
        game.world.LoadSceneNow(GetParam().scene);
        ASSERT_NE(game.world.Find("SpawnPos"), nullptr) << GetParam().file << " did not build";
        rider = &game.Rider();
    }

    pl::Bounds MapBounds() {
        bool any = false;
        pl::Bounds b;
        for (pl::GameObject* o : game.world.SceneObjects()) {
            auto* r = o->GetComponent<pl::MeshRenderer>();
            if (!r || o->transform().root().gameObject().name == "PlayerPfb(Clone)" ||
                o->transform().root().gameObject().name == "Terrain")
                continue;
            const pl::Bounds rb = r->worldBounds();
            if (!any) {
                b = rb;
                any = true;
            } else {
                b.min = Vector3::Min(b.min, rb.min);
                b.max = Vector3::Max(b.max, rb.max);
            }
        }
        return b;
    }
};

TEST_P(GameMap, BuildsWithinItsBudget) {
    int triangles = 0, colliders = 0;
    for (pl::GameObject* o : game.world.SceneObjects()) {
        if (o->transform().root().gameObject().name.find("(Clone)") != std::string::npos)
            continue;  // the rider, the camera
        for (auto* r : o->GetComponents<pl::MeshRenderer>())
            if (r->mesh)
                triangles += r->mesh->triangleCount();
        colliders += static_cast<int>(o->GetComponents<pl::Collider>().size());
    }
    EXPECT_GT(triangles, 1000);
    EXPECT_LE(triangles, kMaxTrianglesPerMap);
    EXPECT_LE(colliders, kMaxCollidersPerMap);
}

// Pedalling straight on from SpawnPos for five seconds is the map's first
// line: it rides clean, on something solid all the way.
TEST_P(GameMap, AStraightRideFromSpawnPosStaysOnTheMapWithoutACrash) {
    const Vector3 start = game.world.Find("SpawnPos")->transform().position();
    game.Key(pl::KeyCode::UpArrow, true);
    float lowest = start.y;
    float travelled = 0.0f;
    Vector3 last = start;
    for (int i = 0; i < 300; ++i) {
        game.RunFrames(1);
        const Vector3 p = rider->transform().position();
        lowest = std::min(lowest, p.y);
        travelled += Vector3::Distance(p, last);
        last = p;
        pl::RaycastHit hit;
        ASSERT_TRUE(pl::Physics::Raycast(game.world, p + Vector3::up() * 0.2f, Vector3::down(), hit, 30.0f,
                                         rider->GroundMask))
            << "nothing under the rider at " << p << " on frame " << i;
    }
    EXPECT_EQ(game.EventCount("fallRequested"), 0) << "the first line throws the rider off";
    // Every map's lowest riding floor has its top at y = 0; the rider rides 0.675 above it.
    EXPECT_GT(lowest, 0.6f) << "the rider sank through the floor";
    EXPECT_GT(travelled, 10.0f);
}

// Horizontal rays at wheel height from SpawnPos in every direction meet the
// map's edge (a wall, a ramp or the hills) before they leave the map.
TEST_P(GameMap, AnEdgeStandsRoundTheRiderInEveryDirection) {
    const Vector3 start = game.world.Find("SpawnPos")->transform().position();
    const pl::Bounds box = MapBounds();
    const float reach = Vector3::Distance(box.min, box.max) + 200.0f;
    for (int k = 0; k < 24; ++k) {
        const float heading = 15.0f * static_cast<float>(k);
        const Vector3 dir = pl::Quaternion::Euler(0.0f, heading, 0.0f) * Vector3::forward();
        pl::RaycastHit hit;
        const Vector3 from{start.x, start.y - 0.6f, start.z};
        EXPECT_TRUE(pl::Physics::Raycast(game.world, from, dir, hit, reach, rider->GroundMask))
            << "open towards heading " << heading;
    }
}

// Out past the edge on any side (flown over a wall, jumped off the quay, up
// the hills at a trail's end) the rider is put back at SpawnPos or rolls back
// onto the map, instead of riding off into the hills or falling forever.
TEST_P(GameMap, ARiderPastTheEdgeIsPutBackAtSpawnPos) {
    const pl::Bounds box = MapBounds();
    const Vector3 spawn = game.world.Find("SpawnPos")->transform().position();
    const Vector3 mid = box.center();
    const Vector3 outside[] = {{box.max.x + 4.0f, 3.0f, mid.z},
                               {box.min.x - 4.0f, 3.0f, mid.z},
                               {mid.x, 3.0f, box.max.z + 4.0f},
                               {mid.x, 3.0f, box.min.z - 4.0f}};
    game.RunFrames(3);
    for (const Vector3& at : outside) {
        SCOPED_TRACE(at);
        rider->transform().SetPosition(at);
        if (auto* body = rider->transform().gameObject().GetComponent<pl::Rigidbody>())
            body->SetVelocity(Vector3::zero());
        bool back = false;
        for (int i = 0; i < 600 && !back; ++i) {
            game.RunFrames(1);
            const Vector3 p = rider->transform().position();
            back = Vector3::Distance(p, spawn) < 1.5f ||
                   (p.x > box.min.x && p.x < box.max.x && p.z > box.min.z && p.z < box.max.z && p.y < 3.0f);
        }
        EXPECT_TRUE(back) << "left at " << rider->transform().position();
        game.RunFrames(90);  // the reset's own sequence
    }
}

TEST_P(GameMap, SkateSpotsStandOnGroundWithFiveTricksEach) {
    pl::GameObject* parent = game.world.Find("SKATE-Parent");
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->transform().childCount(), parkline::kSkateSpotCount);
    const pl::Bounds box = MapBounds();
    for (int i = 0; i < parent->transform().childCount(); ++i) {
        const Vector3 at = parent->transform().GetChild(i)->position();
        SCOPED_TRACE(parent->transform().GetChild(i)->gameObject().name);
        pl::RaycastHit hit;
        ASSERT_TRUE(pl::Physics::Raycast(game.world, at, Vector3::down(), hit, 2.0f, rider->GroundMask));
        EXPECT_GT(hit.normal.y, 0.99f) << "a spot on a slope rolls the rider away";
        EXPECT_TRUE(at.x > box.min.x && at.x < box.max.x && at.z > box.min.z && at.z < box.max.z);
    }
}

// The walls and fences round a map are named after their side.
bool IsPerimeter(const std::string& name) {
    auto ends = [&](const char* side) {
        const std::string s(side);
        return name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    const bool sided = ends("North") || ends("South") || ends("East") || ends("West");
    const bool fence = name.find("Wall") != std::string::npos || name.find("Fence") != std::string::npos ||
                       name.find("Facade") != std::string::npos;
    return sided && fence;
}

// A spot puts the rider in front of what its tricks are done on: straight
// ahead, within a short run-up, stands a ramp or a box (a ray at knee height
// meets it) or a grind line starts.
TEST_P(GameMap, EachSkateSpotFacesSomethingToRide) {
    pl::GameObject* parent = game.world.Find("SKATE-Parent");
    ASSERT_NE(parent, nullptr);
    constexpr float kRunUp = 22.0f;
    for (int i = 0; i < parent->transform().childCount(); ++i) {
        const pl::Transform* spot = parent->transform().GetChild(i);
        SCOPED_TRACE(spot->gameObject().name);
        const Vector3 at = spot->position(), ahead = spot->forward();
        bool found = false;
        pl::RaycastHit hit;
        for (float h : {-0.5f, -0.3f}) {  // the spot is 1 above the floor
            if (pl::Physics::Raycast(game.world, at + Vector3::up() * h, ahead, hit, kRunUp, rider->GroundMask)) {
                const std::string name = hit.transform() ? hit.transform()->root().gameObject().name : "";
                found = found || !IsPerimeter(name);
            }
        }
        for (pl::GameObject* o : game.world.SceneObjects()) {
            if (found || !o->GetComponent<SlideObjScript>())
                continue;
            const Vector3 to = o->transform().position() - at;
            const Vector3 flat{to.x, 0.0f, to.z};
            found = flat.magnitude() < kRunUp && Vector3::Angle(flat, ahead) < 20.0f && std::fabs(to.y) < 2.5f;
        }
        EXPECT_TRUE(found) << "nothing to ride ahead of " << at;
    }
}

std::string SceneName(const ::testing::TestParamInfo<parkline::GameMap>& info) {
    return "Scene" + std::to_string(info.param.scene);
}

INSTANTIATE_TEST_SUITE_P(Maps, GameMap, ::testing::ValuesIn(parkline::kGameMaps), SceneName);

}  // namespace
