// Riding every grind line of every map: each rail, ledge and hubba edge
// (Rail<i>) and each coping (Coping<i>) is dropped onto from just above and
// behind its start, travelling along it, by a rider who keeps his balance
// perfectly. The line must take him and carry him on without anything in
// the way throwing him off: that is what a player needs of it.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/maps/GameMaps.h"
#include "platform/Collider.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "rider/CopingScript.h"
#include "rider/RiderScenarioFixture.h"
#include "rider/SlideObjScript.h"

namespace {

using pl::Vector3;

struct Line {
    std::string path;  // "Piece/Rail0", with " reversed" when ridden end to start
    Vector3 start;     // where a grind along it begins, at the line
    Vector3 along;     // unit, the direction ridden, horizontal part kept
    float length = 0.0f;
    bool coping = false;
    Vector3 open;  // a coping's open side
};

std::string PathOf(pl::GameObject& o) {
    return o.transform().root().gameObject().name + "/" + o.name;
}

std::vector<Line> GrindLines(pl::World& world) {
    std::vector<Line> lines;
    for (pl::GameObject* o : world.SceneObjects()) {
        auto* box = o->GetComponent<pl::BoxCollider>();
        if (!box)
            continue;
        const pl::Transform& t = o->transform();
        if (o->GetComponent<SlideObjScript>()) {
            // The box reaches the rail's length forward from the line's start.
            const float length = box->size().z;
            lines.push_back({PathOf(*o), t.position(), t.forward(), length, false, Vector3::zero()});
            // Down a hubba or a handrail as much as up it.
            lines.push_back({PathOf(*o) + " reversed", t.position() + t.forward() * length, -t.forward(), length,
                             false, Vector3::zero()});
        } else if (o->GetComponent<CopingScript>()) {
            // Along the lip, from one end of the trigger to the other.
            const float length = box->size().x;
            lines.push_back(
                {PathOf(*o), t.position() - t.right() * (0.5f * length), t.right(), length, true, t.forward()});
        }
    }
    return lines;
}

// The rider placed over `line`, a little short of its start and above it,
// moving along it; then run with the balance held at the middle. Returns
// an empty string when he took the line and rode it without a crash, or
// what went wrong.
std::string RideLine(int scene, const Line& line) {
    ridertest::RiderWorld game;
    game.world.LoadSceneNow(scene);
    PlayerScript& rider = game.Rider();
    // Past the first second: a coping takes no grind within a second of the
    // last transition, and the clock starts at zero.
    game.RunFrames(70);
    const Vector3 flat = Vector3(line.along.x, 0.0f, line.along.z).normalized();
    const float heading = std::atan2(flat.x, flat.z) * pl::Mathf::Rad2Deg;
    const float entry = std::min(0.6f, 0.25f * line.length);
    pl::Transform& root = rider.transform();
    // Over a rail, falling onto it; over a coping's lip, in the air above the
    // ramp face, coming down into its trigger (from the deck he would be rolling).
    const Vector3 over = line.coping ? line.open * 0.15f + Vector3::up() * 1.1f : Vector3::up() * 0.75f;
    root.SetPosition(line.start + line.along * entry - flat * 0.3f + over);
    root.SetRotation(pl::Quaternion::Euler(0.0f, heading, 0.0f));
    if (auto* body = root.gameObject().GetComponent<pl::Rigidbody>()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
    rider.Speed = 6.0f;
    rider.Grounded = false;
    rider.GroundLastFrame = false;

    const int fallsBefore = game.EventCount("fallRequested");
    bool took = false;
    float furthest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        rider.Balance = 0.0f;  // a perfect balancer: only the line itself may throw him
        game.RunFrames(1);
        if (rider.Sliding) {
            took = true;
            furthest = std::max(furthest, Vector3::Dot(root.position() - line.start, flat));
        }
        if (took && !rider.Sliding && rider.LockForMove == 0)
            break;
        if (!took && i > 60)
            break;
    }
    std::ostringstream why;
    if (!took)
        why << "never took the line (ended at " << root.position() << ", grounded " << rider.Grounded
            << ", vert " << (rider.VertPoint != Vector3::zero()) << ", speed " << rider.Speed << ")";
    else if (game.EventCount("fallRequested") != fallsBefore)
        why << "crashed on it after " << furthest << " of " << line.length;
    return why.str();
}

// A coping this long is a vert wall: a vert air taken in its middle at the
// speed a run-up gives drifts up to 2 (Speed / SkillsVertAir + 1) along it
// (12 at speed 15) and must come down on ramp. Shorter copings are for fly-outs,
// grinds and drop-ins.
constexpr float kVertWallLength = 20.0f;
constexpr float kVertRunUpSpeed = 13.0f;
// Walls above this need the top pedalling speed (16) to reach the coping.
constexpr float kTallVertWall = 3.5f;
constexpr float kTallRunUpSpeed = 16.0f;

// Rides up the face under `coping` from the flat in front of it, crouched, so
// the coping starts a vert air; returns "" when the air came down clean.
std::string VertAirAt(int scene, const std::string& path) {
    ridertest::RiderWorld game;
    game.world.LoadSceneNow(scene);
    PlayerScript& rider = game.Rider();
    game.RunFrames(70);
    const size_t slash = path.find('/');
    pl::GameObject* piece = game.world.Find(path.substr(0, slash));
    pl::Transform* c = piece ? piece->transform().Find(path.substr(slash + 1)) : nullptr;
    if (!c)
        return "no coping";
    // The foot of the face: the first flat ground out from the lip.
    const Vector3 lip = c->position(), out = c->forward();
    Vector3 foot;
    bool found = false;
    for (float k = 0.5f; k < 12.0f && !found; k += 0.25f) {
        pl::RaycastHit hit;
        const Vector3 at = lip + out * k + Vector3::up() * 2.0f;
        if (pl::Physics::Raycast(game.world, at, Vector3::down(), hit, 20.0f, rider.GroundMask) &&
            hit.normal.y > 0.999f && hit.point.y < lip.y - 0.5f) {
            foot = hit.point;
            found = true;
        }
    }
    if (!found)
        return "no flat in front of the face";
    const Vector3 start = foot + out * 3.0f + Vector3::up() * 0.675f;
    pl::Transform& root = rider.transform();
    root.SetPosition(start);
    root.SetRotation(pl::Quaternion::LookRotation(-out, Vector3::up()));
    rider.Speed = lip.y - foot.y > kTallVertWall ? kTallRunUpSpeed : kVertRunUpSpeed;
    game.Key(pl::KeyCode::Space, true);  // crouched: the coping gives a vert air, not a fly-out
    const int fallsBefore = game.EventCount("fallRequested");
    bool vert = false, apex = false;
    int steer = 0;
    for (int i = 0; i < 300; ++i) {
        game.RunFrames(1);
        vert = vert || rider.VertPoint != Vector3::zero();
        // As a player does: a touch of spin from the apex, so he comes down
        // within the landing angle, riding away backwards.
        if (rider.HitVertPoint && !apex) {
            apex = true;
            game.Key(pl::KeyCode::RightArrow, true);
        }
        if (apex && ++steer == 20)
            game.Key(pl::KeyCode::RightArrow, false);
        if (vert && rider.VertPoint == Vector3::zero() && rider.Grounded)
            break;
    }
    game.RunFrames(30);
    if (!vert)
        return "no vert air";
    if (game.EventCount("fallRequested") != fallsBefore)
        return "crashed coming down";
    return "";
}

class GameMapRide : public ::testing::TestWithParam<parkline::GameMap> {};

// Rolling off the deck over a drop-in coping (layer 12) at walking pace and
// at speed, the rider drops into the ramp below and rides away.
TEST_P(GameMapRide, EveryDropInCopingCanBeDroppedInFromItsDeck) {
    std::vector<std::string> copings;
    {
        ridertest::RiderWorld game;
        game.world.LoadSceneNow(GetParam().scene);
        for (pl::GameObject* o : game.world.SceneObjects())
            if (o->GetComponent<CopingScript>() && o->layer == 12)
                copings.push_back(PathOf(*o));
    }
    for (const std::string& path : copings) {
        for (float speed : {2.0f, 6.0f}) {
            SCOPED_TRACE(path + " at " + std::to_string(speed));
            ridertest::RiderWorld game;
            game.world.LoadSceneNow(GetParam().scene);
            PlayerScript& rider = game.Rider();
            game.RunFrames(70);
            const size_t slash = path.find('/');
            pl::Transform* c = game.world.Find(path.substr(0, slash))->transform().Find(path.substr(slash + 1));
            ASSERT_NE(c, nullptr);
            rider.transform().SetPosition(c->position() - c->forward() * 1.2f + Vector3::up() * 0.675f);
            rider.transform().SetRotation(pl::Quaternion::LookRotation(c->forward(), Vector3::up()));
            game.RunFrames(2);
            ASSERT_TRUE(rider.Grounded) << "no deck behind the lip";
            rider.Speed = speed;
            const int falls = game.EventCount("fallRequested");
            game.RunFrames(180);
            EXPECT_EQ(game.EventCount("fallRequested"), falls);
            EXPECT_LT(rider.transform().position().y, c->position().y - 0.5f) << "he never dropped in";
        }
    }
    std::cout << "[ drop in  ] scene " << GetParam().scene << ": " << copings.size() << " drop-in copings\n";
}

TEST_P(GameMapRide, EveryVertWallTakesAVertAirThatLandsOnRamp) {
    std::vector<std::string> walls;
    {
        ridertest::RiderWorld game;
        game.world.LoadSceneNow(GetParam().scene);
        for (pl::GameObject* o : game.world.SceneObjects()) {
            auto* coping = o->GetComponent<CopingScript>();
            auto* box = o->GetComponent<pl::BoxCollider>();
            if (coping && box && !coping->AmICorner && box->size().x >= kVertWallLength)
                walls.push_back(PathOf(*o));
        }
    }
    for (const std::string& path : walls) {
        const std::string fault = VertAirAt(GetParam().scene, path);
        EXPECT_TRUE(fault.empty()) << path << ": " << fault;
    }
    std::cout << "[ vert     ] scene " << GetParam().scene << ": " << walls.size() << " vert walls\n";
}

TEST_P(GameMapRide, EveryRailLedgeAndCopingCanBeGround) {
    std::vector<Line> lines;
    {
        ridertest::RiderWorld game;
        game.world.LoadSceneNow(GetParam().scene);
        lines = GrindLines(game.world);
    }
    ASSERT_GE(lines.size(), 3u) << "a map with almost nothing to grind";
    int rails = 0;
    for (const Line& line : lines) {
        SCOPED_TRACE(line.path);
        const std::string fault = RideLine(GetParam().scene, line);
        EXPECT_TRUE(fault.empty()) << line.path << ": " << fault;
        rails += fault.empty();
    }
    std::cout << "[ ridden   ] scene " << GetParam().scene << ": " << rails << " of " << lines.size()
              << " grind lines\n";
}

std::string SceneName(const ::testing::TestParamInfo<parkline::GameMap>& info) {
    return "Scene" + std::to_string(info.param.scene);
}

INSTANTIATE_TEST_SUITE_P(Maps, GameMapRide, ::testing::ValuesIn(parkline::kGameMaps), SceneName);

}  // namespace
