// The rider's animation graph driven headless the way the rider drives it:
// every trick input reaches its trick state, held or repeated tricks pass
// through their alias and partner states without touching "Fly", grinds,
// manuals and wall rides reach theirs, and everything returns to a state a
// landing accepts in time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/TrickTable.h"
#include "content/rider/PlayerTemplate.h"
#include "content/rider/RiderAnimator.h"
#include "content/rider/RiderMaterials.h"
#include "content/rider/RiderSkeleton.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

using parkline::TrickTable;

int Hash(const std::string& state) {
    return pl::Animator::StringToHash("Base Layer." + state);
}

const TrickTable& Table() {
    static const TrickTable table = [] {
        parkline::TrickTableLoadResult r = parkline::LoadCheckedTrickTable();
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? *r.table : TrickTable{};
    }();
    return table;
}

// The table's state for a piece of metadata, or "".
std::string StateWith(bool (*match)(const parkline::TrickMeta&, int), int value) {
    const TrickTable& t = Table();
    for (size_t i = 0; i < t.meta.size(); ++i)
        if (match(t.meta[i], value))
            return t.TrickStateNames[i];
    return {};
}

class RiderGraphTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    pl::World world;
    pl::GameObject* model = nullptr;
    pl::Animator* anim = nullptr;
    // Full-path hashes seen, one per frame.
    std::vector<int> seen;

    void SetUp() override {
        ASSERT_NE(parkline::RiderAnimatorController(), nullptr) << "data/rider/graph.json did not load";
        ASSERT_EQ(Table().TrickStateNames.size(), static_cast<size_t>(parkline::kTrickCount));
        model = parkline::BuildRiderModel(world, nullptr, parkline::SharedRiderMaterials());
        ASSERT_NE(model, nullptr);
        anim = model->GetComponent<pl::Animator>();
        ASSERT_NE(anim, nullptr);
    }

    int Current() const { return anim->GetCurrentAnimatorStateInfo(0).fullPathHash; }
    bool CurrentTagged(const char* tag) const { return anim->GetCurrentAnimatorStateInfo(0).IsTag(tag); }
    std::string CurrentName() const {
        int h = Current();
        for (const auto& s : anim->controller()->states())
            if (s.fullPathHash == h)
                return s.name;
        return "?";
    }

    void Step(float seconds) {
        for (float t = 0; t < seconds - 1e-5f; t += kDt) {
            anim->Evaluate(kDt);
            seen.push_back(Current());
        }
    }
    // Steps until the current state is `state` or `limit` seconds have passed.
    bool StepUntil(const std::string& state, float limit) {
        const int h = Hash(state);
        for (float t = 0; t < limit; t += kDt) {
            if (Current() == h)
                return true;
            anim->Evaluate(kDt);
            seen.push_back(Current());
        }
        return Current() == h;
    }

    // In the air, as the rider is after a take-off.
    void Airborne() {
        anim->SetBool("Fly", true);
        anim->SetBool("Switch", false);
        anim->SetInteger("Trick", 0);
        anim->SetInteger("Slide", 0);
        anim->SetInteger("Manual", 0);
        anim->SetInteger("WallRide", 0);
        anim->Play("Fly");
        Step(kDt);
        seen.clear();
    }
    void OnGround(bool fakie) {
        anim->SetBool("Fly", false);
        anim->SetBool("Switch", fakie);
        anim->SetInteger("Trick", 0);
        anim->SetInteger("Slide", 0);
        anim->SetInteger("Manual", 0);
        anim->SetInteger("WallRide", 0);
        anim->Play(fakie ? "FakieIdle" : "SitIdle");
        Step(kDt);
        seen.clear();
    }
};

// What the rider's trick recognition makes of the states it sees frame by
// frame: the repeat count (Doubler) of the trick under way. Fly, SitIdle and
// BikeIdle clear it; an alias state counts as a repeat, and so does entering a
// partnered state straight from its partner.
int PartnerOf(int i, const TrickTable& t) {
    int fixed = parkline::FixedPartnerOf(i);
    if ((i == 0 || i == 4) && t.IsGrab[static_cast<size_t>(i)])
        return -1;
    if (fixed >= 0)
        return fixed;
    if (i >= 1 && i <= 8 && !t.IsGrab[static_cast<size_t>(i)])
        return 0;
    return -1;
}

std::vector<int> DoublerTrace(const std::vector<int>& frames) {
    const TrickTable& t = Table();
    std::vector<int> hashes;
    for (const std::string& s : t.TrickStateNames)
        hashes.push_back(Hash(s));
    const std::set<int> resets = {Hash("Fly"), Hash("SitIdle"), Hash("BikeIdle")};
    int doubler = 0, current = 0;
    std::vector<int> trace;
    for (int h : frames) {
        if (resets.count(h)) {
            doubler = 0;
            current = 0;
        } else {
            auto it = std::find(hashes.begin(), hashes.end(), h);
            if (it != hashes.end()) {
                int i = static_cast<int>(it - hashes.begin());
                if (current != i + 1) {
                    if (parkline::IsAliasState(i))
                        ++doubler;
                    int p = PartnerOf(i, t);
                    if (p >= 0 && current == p + 1)
                        ++doubler;
                    current = i + 1;
                }
            }
        }
        trace.push_back(doubler);
    }
    return trace;
}

TEST_F(RiderGraphTest, EveryStateTheRiderNamesExists) {
    const auto& ctrl = *anim->controller();
    for (const char* s : {"Jump", "Fly", "SitIdle", "BikeIdle", "FakieIdle", "SketchyLeft", "SketchyRight",
                          "SketchyFakieLeft", "SketchyFakieRight", "DropDownLeft", "DropDownRight"})
        EXPECT_GE(ctrl.FindState(s), 0) << s;
    for (const std::string& s : Table().TrickStateNames)
        EXPECT_GE(ctrl.FindState(s), 0) << s;
    for (const char* p : {"Turn", "Speed", "Crouch", "WheelSpeed", "Balance", "Fly", "Switch", "StopManual",
                          "Trick", "Slide", "Manual", "WallRide"})
        EXPECT_GE(ctrl.FindParameter(p), 0) << p;
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).fullPathHash, Hash("SitIdle"));
}

TEST_F(RiderGraphTest, EveryTrickInputReachesItsTrickState) {
    std::set<int> tableHashes;
    for (const std::string& s : Table().TrickStateNames)
        tableHashes.insert(Hash(s));
    for (int t = 1; t <= parkline::kTrickInputCount; ++t) {
        SCOPED_TRACE(pl::Str("trick input ", t));
        const std::string expected =
            StateWith([](const parkline::TrickMeta& m, int v) { return m.input == v; }, t);
        ASSERT_FALSE(expected.empty());
        Airborne();
        anim->SetInteger("Trick", t);
        EXPECT_TRUE(StepUntil(expected, 0.3f)) << "at " << CurrentName() << ", expected " << expected;
        EXPECT_EQ(tableHashes.count(Current()), 1u);
        EXPECT_TRUE(CurrentTagged("Trick"));
    }
}

TEST_F(RiderGraphTest, HoldingOrRepeatingATrickCountsUpWithoutPassingThroughFly) {
    // Flicks repeat while their input is held; grabs when their input is let
    // go and pressed again before the pose has come back.
    struct Case {
        std::string trick;
        bool grab;
    };
    const std::vector<Case> cases = {{"Tailwhip", false},     {"Barspin", false},    {"HeelClicker", false},
                                     {"DownsideWhip", false}, {"Decade", false},     {"BikeFlip", false},
                                     {"CanCan", true},        {"TuckNoHander", true}};
    const TrickTable& table = Table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trick);
        auto it = std::find(table.TrickStateNames.begin(), table.TrickStateNames.end(), c.trick);
        ASSERT_NE(it, table.TrickStateNames.end());
        const int input = table.meta[static_cast<size_t>(it - table.TrickStateNames.begin())].input;
        Airborne();
        anim->SetInteger("Trick", input);
        if (c.grab) {
            for (int k = 0; k < 4; ++k) {
                Step(0.4f);                    // into the grab and held
                anim->SetInteger("Trick", 0);  // let go...
                Step(0.08f);
                anim->SetInteger("Trick", input);  // ...and press again
            }
            Step(0.4f);
        } else {
            Step(4.0f);
        }
        std::vector<int> trace = DoublerTrace(seen);
        int most = *std::max_element(trace.begin(), trace.end());
        EXPECT_GE(most, 3) << "the trick was not repeated as Double, Triple, Quadruple";
        // Once the trick started, Fly never played until the repeats were over.
        auto first = std::find(seen.begin(), seen.end(), Hash(c.trick));
        ASSERT_NE(first, seen.end());
        auto fly = std::find(first, seen.end(), Hash("Fly"));
        EXPECT_EQ(fly, seen.end()) << "Fly played between the repeats";
    }
}

TEST_F(RiderGraphTest, ADifferentTrickStartsAfreshThroughFly) {
    Airborne();
    anim->SetInteger("Trick", 5);  // Tailwhip
    Step(0.2f);
    anim->SetInteger("Trick", 8);  // Barspin as soon as it allows
    ASSERT_TRUE(StepUntil("Barspin", 1.5f));
    std::vector<int> trace = DoublerTrace(seen);
    EXPECT_EQ(trace.back(), 0);
    EXPECT_NE(std::find(seen.begin(), seen.end(), Hash("Fly")), seen.end());
}

TEST_F(RiderGraphTest, LettingGoReturnsToFlyQuickly) {
    for (int t = 1; t <= parkline::kTrickInputCount; ++t) {
        SCOPED_TRACE(pl::Str("trick input ", t));
        Airborne();
        anim->SetInteger("Trick", t);
        Step(0.1f);
        anim->SetInteger("Trick", 0);
        // A flick plays to its end (under a second); a grab comes straight back.
        const float playing = anim->GetCurrentAnimatorStateInfo(0).length;
        EXPECT_LE(playing, 1.0f);
        EXPECT_TRUE(StepUntil("Fly", playing + 0.45f)) << "still at " << CurrentName();
    }
}

TEST_F(RiderGraphTest, AJumpIsFlyingWithinHalfASecond) {
    OnGround(false);
    anim->Play("Jump");
    anim->SetBool("Fly", true);
    EXPECT_TRUE(StepUntil("Fly", 0.5f));
    // A hop that never left the ground settles back.
    OnGround(false);
    anim->Play("Jump");
    EXPECT_TRUE(StepUntil("SitIdle", 0.7f));
}

TEST_F(RiderGraphTest, EveryGrindPoseReachesASlideState) {
    for (int p = 1; p <= parkline::kGrindPoseCount; ++p) {
        SCOPED_TRACE(pl::Str("grind pose ", p));
        const std::string expected =
            StateWith([](const parkline::TrickMeta& m, int v) { return m.pose == v; }, p);
        Airborne();
        anim->SetInteger("Slide", p);
        EXPECT_TRUE(StepUntil(expected, 0.3f)) << "at " << CurrentName();
        EXPECT_TRUE(CurrentTagged("Slide"));
        // Switching direction on the rail swaps the pose at once.
        anim->SetInteger("Slide", p <= 2 ? 3 - p : (p <= 4 ? 7 - p : (p <= 10 ? p + 6 : p - 6)));
        Step(0.3f);
        EXPECT_TRUE(CurrentTagged("Slide"));
        anim->SetInteger("Slide", 0);
        EXPECT_TRUE(StepUntil("Fly", 0.3f));
    }
}

TEST_F(RiderGraphTest, ManualKindsReachTheManualStatesForwardAndFakie) {
    struct Case {
        int kind;
        bool fakie;
        bool air;
        const char* state;
    };
    const Case cases[] = {{1, false, false, "Manual"},     {2, false, false, "NoseManual"},
                          {1, true, false, "FakieManual"}, {2, true, false, "FakieNoseManual"},
                          {1, false, true, "Manual"},      {2, false, true, "NoseManual"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(pl::Str("kind ", c.kind, c.fakie ? " fakie" : "", c.air ? " in the air" : ""));
        if (c.air)
            Airborne();
        else
            OnGround(c.fakie);
        anim->SetInteger("Manual", c.kind);
        EXPECT_TRUE(StepUntil(c.state, 0.4f)) << "at " << CurrentName();
        // The manual states are the table's manual states of that kind.
        auto it = std::find(Table().TrickStateNames.begin(), Table().TrickStateNames.end(), c.state);
        ASSERT_NE(it, Table().TrickStateNames.end());
        EXPECT_EQ(Table().meta[static_cast<size_t>(it - Table().TrickStateNames.begin())].manualKind, c.kind);
        if (!c.air) {
            // A clean exit plays the exit and rides on.
            anim->SetInteger("Manual", 0);
            anim->SetBool("StopManual", true);
            EXPECT_TRUE(StepUntil(c.fakie ? "FakieIdle" : "SitIdle", 0.8f)) << "at " << CurrentName();
            anim->SetBool("StopManual", false);
        }
    }
}

TEST_F(RiderGraphTest, WallRideValuesReachTheWallRideStates) {
    for (int w : {-2, -1, 1, 2}) {
        SCOPED_TRACE(pl::Str("WallRide ", w));
        const std::string expected =
            StateWith([](const parkline::TrickMeta& m, int v) { return m.wallRide == v; }, w);
        Airborne();
        anim->SetInteger("WallRide", w);
        EXPECT_TRUE(StepUntil(expected, 0.3f)) << "at " << CurrentName();
        anim->SetInteger("WallRide", 0);
        EXPECT_TRUE(StepUntil("Fly", 0.3f));
    }
}

TEST_F(RiderGraphTest, LandingsAndDropInsPlayOutAndRideOn) {
    for (const char* s : {"SketchyLeft", "SketchyRight", "DropDownLeft", "DropDownRight"}) {
        SCOPED_TRACE(s);
        OnGround(false);
        anim->Play(s);
        Step(kDt);
        EXPECT_EQ(Current(), Hash(s));
        EXPECT_TRUE(StepUntil("SitIdle", 1.0f));
    }
    for (const char* s : {"SketchyFakieLeft", "SketchyFakieRight"}) {
        SCOPED_TRACE(s);
        OnGround(true);
        anim->Play(s);
        EXPECT_TRUE(StepUntil("FakieIdle", 1.0f));
    }
    // Switch on the ground is the fakie stance, and back.
    OnGround(false);
    anim->SetBool("Switch", true);
    EXPECT_TRUE(StepUntil("FakieIdle", 0.4f));
    anim->SetBool("Switch", false);
    EXPECT_TRUE(StepUntil("SitIdle", 0.4f));
    // Pedalling.
    anim->SetFloat("Speed", 1.0f);
    EXPECT_TRUE(StepUntil("BikeIdle", 0.4f));
    anim->SetFloat("Speed", 0.0f);
    EXPECT_TRUE(StepUntil("SitIdle", 0.5f));
}

TEST_F(RiderGraphTest, CrouchLowersTheBodyAndTheDriversRollTheWheelsAndLeanIntoTurns) {
    pl::Transform& m = model->transform();
    pl::Transform* hips = m.Find(parkline::kHipsBonePath);
    pl::Transform* wheel = m.Find(parkline::kRearWheelBonePath);
    pl::Transform* front = m.Find(parkline::kFrontWheelBonePath);
    pl::Transform* steer = m.Find(parkline::kSteerBonePath);
    ASSERT_TRUE(hips && wheel && front && steer);
    OnGround(false);
    Step(0.3f);
    const float standing = hips->position().y;
    anim->SetFloat("Crouch", 0.45f);
    Step(0.3f);
    EXPECT_LT(hips->position().y, standing - 0.12f);
    anim->SetFloat("Crouch", 1.0f);
    Step(0.3f);
    EXPECT_NEAR(hips->position().y, standing, 0.01f);

    // WheelSpeed in units per second rolls both wheels at that speed.
    const pl::Quaternion wheelBefore = wheel->localRotation();
    const pl::Quaternion frontBefore = front->localRotation();
    anim->SetFloat("WheelSpeed", 2.0f);
    anim->Evaluate(0.1f);
    const float rolled = pl::Quaternion::Angle(wheelBefore, wheel->localRotation());
    // 2 units/s on a 0.255 radius for 0.1 s is 45 degrees.
    EXPECT_NEAR(rolled, 2.0f * 0.1f / 0.255f * pl::Mathf::Rad2Deg, 2.0f);
    EXPECT_NEAR(pl::Quaternion::Angle(frontBefore, front->localRotation()), rolled, 2.0f);

    // Turn leans rider and bike together into the turn; the bars stay in
    // his hands (they turn with the frame, not against his grip).
    pl::Transform* rig = m.Find("rig");
    pl::Transform* bike = m.Find(parkline::kBikeBonePath);
    ASSERT_TRUE(rig && bike);
    const pl::Quaternion rigBefore = rig->rotation();
    const pl::Quaternion barsOnFrame = pl::Quaternion::Inverse(bike->rotation()) * steer->rotation();
    anim->SetFloat("WheelSpeed", 0.0f);
    anim->SetFloat("Turn", 1.0f);
    anim->Evaluate(kDt);
    EXPECT_NEAR(pl::Quaternion::Angle(rigBefore, rig->rotation()), 7.0f, 0.5f);
    EXPECT_LT(pl::Quaternion::Angle(barsOnFrame, pl::Quaternion::Inverse(bike->rotation()) * steer->rotation()), 0.5f);
}

}  // namespace
