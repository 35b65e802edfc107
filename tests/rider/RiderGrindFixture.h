#pragma once
// Grind, manual and wall-ride scenarios on the test park: the rider placed
// in front of (or just beside and above) a rail, a manual started the way
// the trick input starts one, and a few readings of the rider's state.
#include <cmath>
#include <string>

#include "RiderScenarioFixture.h"
#include "platform/Collider.h"
#include "rider/SlideObjScript.h"

namespace ridertest {

// A rail trigger of the test park by its "Piece/Rail0" path.
inline pl::GameObject* RailIn(RiderWorld& game, const char* path) {
    pl::GameObject* o = nullptr;
    const std::string p(path);
    const size_t slash = p.find('/');
    if (pl::GameObject* piece = game.world.Find(p.substr(0, slash)))
        if (pl::Transform* t = piece->transform().Find(p.substr(slash + 1)))
            o = &t->gameObject();
    EXPECT_NE(o, nullptr) << "no rail " << path;
    EXPECT_TRUE(o && o->GetComponent<SlideObjScript>()) << path << " is no rail";
    return o;
}

class RiderGrind : public ::testing::Test {
protected:
    static constexpr float kDt = RiderWorld::kFrame;

    RiderWorld game;
    PlayerScript* rider = nullptr;

    void SetUp() override {
        rider = &game.LoadTestPark();
        rider->Speed = 0.01f;
        game.PlaceRider(parkline::kTestParkSpawn, parkline::kTestParkSpawnHeading);
        // The start sequence has found the balance meter and set the skills.
        game.RunFrames(3);
        ASSERT_TRUE(rider->OnPC);
        ASSERT_TRUE(rider->BalanceMeter);
        ASSERT_FALSE(rider->BalanceMeter->activeSelf());
    }

    static pl::Vector3 Dir(float heading) {
        return pl::Quaternion::Euler(0.0f, heading, 0.0f) * pl::Vector3::forward();
    }

    template <typename Fn>
    bool RunUntil(Fn done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            game.RunFrames(1);
            if (done())
                return true;
        }
        return false;
    }

    pl::GameObject* Rail(const char* path) { return RailIn(game, path); }
    pl::GameObject* RailA() { return Rail(parkline::kTestParkRailA.object); }
    pl::GameObject* RailB() { return Rail(parkline::kTestParkRailB.object); }

    // On the floor `before` short of RailA's start, heading along it, at `speed`.
    void RideAtRailA(float before, float speed) {
        const parkline::TestParkGrind& g = parkline::kTestParkRailA;
        game.PlaceRider(g.approach + Dir(g.heading) * (g.distance - before), g.heading);
        game.RunFrames(2);
        ASSERT_TRUE(rider->Grounded);
        ASSERT_EQ(rider->Sliding, nullptr);
        rider->Speed = speed;
    }

    // What the trick input does when it starts a manual of `kind`.
    void StartManual(int kind) {
        rider->Manual = kind;
        rider->Anim->SetInteger("Manual", kind);
        rider->BalanceMeter->SetActive(true);
        rider->BalanceMeter->transform().SetLocalPosition(rider->BalanceMeterPos[1]);
        rider->BalanceMeter->transform().SetLocalEulerAngles(rider->BalanceMeterEul[1]);
    }

    bool MeterShown() const { return rider->BalanceMeter && rider->BalanceMeter->activeSelf(); }
    int Pose() const { return rider->Anim->GetInteger("Slide"); }
    int Falls() const { return game.EventCount("fallRequested"); }
};

}  // namespace ridertest
