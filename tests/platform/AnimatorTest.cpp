// The Animator's state machine: conditions, exit times, any-state
// transitions, blends, Play, speed, hashes and tags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AnimatorTestSupport.h"

namespace pltest {
namespace {

using pl::Animator;
using pl::Quaternion;

// A small rider-like graph.
std::string RiderGraph() {
    // The clip text goes in between two commas, so it must bring its own key and no comma at
    // either end. Many tests lean on details here: SitIdle is the default although Fly is listed
    // first, Jump leaves by exit time alone, Grind has no way out, and its any-state entry can
    // fire from the other states.
    return std::string(R"({
  "parameters": [
    { "name": "Fly", "type": "bool" },
    { "name": "Trick", "type": "int" },
    { "name": "Slide", "type": "int" },
    { "name": "Crouch", "type": "float", "default": 1 }
  ],)") + kPoseClips +
           R"(,
  "defaultState": "SitIdle",
  "states": [
    { "name": "Fly", "clip": "Yaw90", "transitions": [
        { "to": "Grab", "conditions": [ "Trick == 3" ], "duration": 0.1 },
        { "to": "SitIdle", "conditions": [ "!Fly" ], "duration": 0 } ] },
    { "name": "SitIdle", "clip": "Yaw0", "transitions": [
        { "to": "Fly", "conditions": [ "Fly" ], "duration": 0.2 } ] },
    { "name": "Grab", "tag": "Trick", "clip": "Yaw40", "transitions": [
        { "to": "Fly", "conditions": [ "Trick == 0" ], "duration": 0.1 } ] },
    { "name": "Jump", "clip": "Swing", "transitions": [
        { "to": "Fly", "exitTime": 1, "duration": 0 } ] },
    { "name": "Grind", "tag": "Slide", "clip": "SpineOnly" }
  ],
  "anyState": [
    { "to": "Grind", "conditions": [ "Slide > 0" ], "duration": 0 }
  ]
})";
}

// Tests in this file compare states and tags through this hash, so a change to it would change
// every fullPathHash, shortNameHash and tagHash they read.
TEST(AnimatorHashes, FnvOneAOfTheText) {
    // Published 32-bit FNV-1a test values, read as signed ints.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(0x811C9DC5u));
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xE40C292Cu));
    EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<int>(0xBF9CF968u));
    // Case counts: the text is hashed as it stands, so names that differ only in one capital
    // letter are different states.
    EXPECT_NE(Animator::StringToHash("Base Layer.Fly"), Animator::StringToHash("Base Layer.fly"));
}

class AnimatorStates : public AnimatorFixture {};

TEST_F(AnimatorStates, DefaultStateWithItsPathNameAndTagHashes) {
    Use(RiderGraph());
    // Read before any step: the default state is current as soon as the graph is loaded.
    pl::AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.SitIdle"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("SitIdle"));
    // IsName takes both the bare name and the path with the layer in front.
    EXPECT_TRUE(info.IsName("SitIdle"));
    EXPECT_TRUE(info.IsName("Base Layer.SitIdle"));
    EXPECT_FALSE(info.IsName("Fly"));
    EXPECT_TRUE(info.IsTag(""));

    anim->Play("Grab");
    // info is held by value, so it is fetched again to see the state that Play chose.
    info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Grab"));
    EXPECT_EQ(info.tagHash, Animator::StringToHash("Trick"));
    EXPECT_TRUE(info.IsTag("Trick"));
    EXPECT_FALSE(info.IsTag("Slide"));
    // Only layer 0 exists.
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(1).fullPathHash, 0);
}

TEST_F(AnimatorStates, SourceStaysCurrentUntilTheBlendHasRunItsDuration) {
    Use(RiderGraph());
    anim->SetBool("Fly", true);
    anim->Evaluate(kDt);
    // One step with the condition true starts the blend but does not finish it: SitIdle is still
    // current and Fly is only the next state.
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(Current(), Path("SitIdle"));
    EXPECT_EQ(Next(), Path("Fly"));

    Advance(0.15f);  // 0.167 s of the 0.2 s blend in all
    EXPECT_EQ(Current(), Path("SitIdle"));
    // Takes the blend past 0.2 s. Only now does Fly become current, and the next state's hash
    // falls back to 0.
    Advance(0.06f);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(Current(), Path("Fly"));
    EXPECT_EQ(Next(), 0);
}

TEST_F(AnimatorStates, ZeroDurationTransitionMakesTheDestinationCurrentAtOnce) {
    Use(RiderGraph());
    anim->Play("Fly");
    anim->SetBool("Fly", false);
    // Trick is still 0, so the way to Grab, listed first, does not hold and !Fly decides. With a
    // duration of 0 the change starts and ends within this one step, so no transition is left to
    // see afterwards.
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("SitIdle"));
    EXPECT_FALSE(anim->IsInTransition(0));
}

TEST_F(AnimatorStates, NoOtherTransitionStartsWhileOneIsBlending) {
    Use(RiderGraph());
    anim->Play("Fly");
    // Keeps !Fly false, so that the way to Grab is the only one of Fly's transitions that can
    // start.
    anim->SetBool("Fly", true);
    anim->SetInteger("Trick", 3);
    anim->Evaluate(kDt);  // Fly -> Grab, 0.1 s
    ASSERT_TRUE(anim->IsInTransition(0));
    anim->SetBool("Fly", false);  // Fly's own way back to SitIdle holds now, but must wait
    // This also takes away the condition that started the blend. The blend runs on all the same,
    // because conditions matter only when a transition starts.
    anim->SetInteger("Trick", 0);
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("Fly"));
    EXPECT_EQ(Next(), Path("Grab"));
    Advance(0.1f);
    // Grab became current, and its own Trick == 0 way back started right after.
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(Current(), Path("Grab"));
    EXPECT_EQ(Next(), Path("Fly"));
}

TEST_F(AnimatorStates, AtMostOneTransitionPerStep) {
    Use(R"({
      "parameters": [ { "name": "Go", "type": "bool" } ],
      "states": [
        { "name": "A", "transitions": [ { "to": "B", "conditions": ["Go"], "duration": 0 } ] },
        { "name": "B", "transitions": [ { "to": "C", "conditions": ["Go"], "duration": 0 } ] },
        { "name": "C" } ] })");
    anim->SetBool("Go", true);
    // Go opens both A to B and B to C, so a step that followed transitions in a chain would
    // already end in C.
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("B"));
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("C"));
}

TEST_F(AnimatorStates, TransitionsAreTriedInTheirListedOrder) {
    Use(R"({
      "parameters": [ { "name": "X", "type": "bool" } ],
      "states": [
        { "name": "A", "transitions": [ { "to": "B", "conditions": ["X"], "duration": 0 },
                                         { "to": "C", "conditions": ["X"], "duration": 0 } ] },
        { "name": "B" }, { "name": "C" } ] })");
    anim->SetBool("X", true);
    // Both transitions test the same parameter and hold together, so only their place in the list
    // can decide between B and C.
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("B"));
}

// One row of the table below: the parameter's declared type, the condition text, the value to set
// and whether A should leave for B. The value is a double so that one field can serve int, float
// and bool parameters; the test casts it.
struct ConditionCase {
    const char* type;
    const char* condition;
    double value;
    bool fires;
};

// AnimatorFixture is already a gtest fixture, so only the parameter interface is added; deriving
// from TestWithParam as well would bring in a second Test base.
class AnimatorConditions : public AnimatorFixture, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditions, FiresExactlyWhenTheComparisonHolds) {
    const ConditionCase& c = GetParam();
    // The type and the condition are pasted into a two-state graph. The duration of 0 lets a
    // single step show the outcome: B if the condition fired, A if not.
    Use(std::string(R"({ "parameters": [ { "name": "P", "type": ")") + c.type + R"(" } ],
      "states": [ { "name": "A", "transitions": [ { "to": "B", "duration": 0, "conditions": [ ")" +
        c.condition + R"(" ] } ] }, { "name": "B" } ] })");
    // The setter has to match the declared type, because one of another type leaves the parameter
    // unchanged. Type is a plain C string, so it is wrapped in std::string to compare the text and
    // not the pointers.
    if (std::string(c.type) == "int")
        anim->SetInteger("P", static_cast<int>(c.value));
    else if (std::string(c.type) == "float")
        anim->SetFloat("P", static_cast<float>(c.value));
    else
        anim->SetBool("P", c.value != 0.0);
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path(c.fires ? "B" : "A")) << c.condition << " with P = " << c.value;
}

// The limits themselves are in the table to show that > and < are strict: 8 does not pass P > 8
// and -1 does not pass P < -1. 0.5 and -0.5 are exact in a float, so those two rows test true
// equality and not a rounded neighbour.
INSTANTIATE_TEST_SUITE_P(
    AnimatorConditionKinds, AnimatorConditions,
    ::testing::Values(ConditionCase{"int", "P == 3", 3, true}, ConditionCase{"int", "P == 3", 4, false},
                      ConditionCase{"int", "P != 0", 0, false}, ConditionCase{"int", "P != 0", -2, true},
                      ConditionCase{"int", "P > 8", 8, false}, ConditionCase{"int", "P > 8", 9, true},
                      ConditionCase{"int", "P < -1", -1, false}, ConditionCase{"int", "P < -1", -2, true},
                      ConditionCase{"float", "P > 0.5", 0.5, false},
                      ConditionCase{"float", "P > 0.5", 0.51, true},
                      ConditionCase{"float", "P < -0.5", -0.5, false},
                      ConditionCase{"float", "P < -0.5", -0.75, true}, ConditionCase{"bool", "P", 1, true},
                      ConditionCase{"bool", "P", 0, false}, ConditionCase{"bool", "!P", 0, true},
                      ConditionCase{"bool", "!P", 1, false}));

TEST_F(AnimatorStates, AllConditionsOfATransitionMustHold) {
    // The two conditions use both spellings, the short text and the object with parameter, mode
    // and value, in one list.
    Use(R"({ "parameters": [ { "name": "A", "type": "bool" }, { "name": "N", "type": "int" } ],
      "states": [ { "name": "S", "transitions": [ { "to": "T", "duration": 0,
          "conditions": [ "A", { "parameter": "N", "mode": "Greater", "value": 1 } ] } ] },
        { "name": "T" } ] })");
    anim->SetBool("A", true);
    // N is still 0, which is not greater than 1, so A alone must not be enough.
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("S"));
    anim->SetInteger("N", 2);
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("T"));
}

TEST_F(AnimatorStates, ExitTimeWaitsForTheClipToPlayOut) {
    Use(RiderGraph());
    anim->Play("Jump");  // the Swing clip, 1 s, exit time 1
    Advance(0.9f);
    EXPECT_EQ(Current(), Path("Jump"));
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9f, 1e-4f);
    // The extra millisecond carries the time past 1 even if the summed steps round down. This
    // transition has no conditions, so the exit time alone fires it.
    Advance(0.1f + 1e-3f);
    EXPECT_EQ(Current(), Path("Fly"));
}

TEST_F(AnimatorStates, ExitTimeAndConditionsTogether) {
    // Exit time counts in clip lengths, not seconds: with a 0.5 s clip, exitTime 1 is reached
    // after 0.5 s.
    Use(R"({ "parameters": [ { "name": "Go", "type": "bool" } ],
      "clips": { "Half": { "length": 0.5, "keys": [ { "t": 0, "bones": { "rig/Steer": { "rot": [0, 0, 0] } } } ] } },
      "states": [ { "name": "A", "clip": "Half", "transitions": [
          { "to": "B", "exitTime": 1, "duration": 0, "conditions": ["Go"] } ] }, { "name": "B" } ] })");
    anim->SetBool("Go", true);
    // 0.4 s is 0.8 of the clip, so the exit time still holds the transition back.
    Advance(0.4f);
    EXPECT_EQ(Current(), Path("A"));  // conditions hold, exit time not reached
    anim->SetBool("Go", false);
    // Now at 0.7 s, or 1.4 lengths: the exit point goes by while Go is false, and nothing may
    // fire.
    Advance(0.3f);
    EXPECT_EQ(Current(), Path("A"));  // exit time passed, condition gone
    anim->SetBool("Go", true);
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("B"));  // a clamped state stays past its exit time
}

TEST_F(AnimatorStates, LoopingStateExitTimeComesOncePerPass) {
    Use(R"({ "parameters": [ { "name": "Go", "type": "bool" } ],)" + std::string(kPoseClips) + R"(,
      "states": [ { "name": "A", "clip": "Spin", "transitions": [
          { "to": "B", "exitTime": 0.75, "duration": 0, "conditions": ["Go"] } ] }, { "name": "B" } ] })");
    // The first pass goes by its exit point at 0.75 with Go still false. That chance must not be
    // saved up, or A would leave as soon as Go is set at 1.2.
    Advance(1.2f);  // second pass, at 0.2
    anim->SetBool("Go", true);
    Advance(0.5f);  // 1.7: still before this pass's exit point
    EXPECT_EQ(Current(), Path("A"));
    // From 1.7 to 1.76, across the second pass's exit point at 1.75.
    Advance(0.06f);
    EXPECT_EQ(Current(), Path("B"));
}

TEST_F(AnimatorStates, LoopingExitTimeIsNotMissedWhenAStepCrossesTheEndOfAPass) {
    Use(R"({ "parameters": [ { "name": "Go", "type": "bool" } ],)" + std::string(kPoseClips) + R"(,
      "states": [ { "name": "A", "clip": "Spin", "transitions": [
          { "to": "B", "exitTime": 0.9, "duration": 0, "conditions": ["Go"] } ] }, { "name": "B" } ] })");
    anim->SetBool("Go", true);
    Advance(0.85f);
    EXPECT_EQ(Current(), Path("A"));
    // The new place in the pass is 0.05, which taken alone looks like being short of 0.9. The
    // whole stretch covered by the step has to be checked, or a long frame would put the exit off
    // by a full pass.
    anim->Evaluate(0.2f);  // from 0.85 to 1.05: over 0.9 and the end of the pass in one step
    EXPECT_EQ(Current(), Path("B"));
}

TEST_F(AnimatorStates, AnyStateComesFirstAndDoesNotReenterItsDestination) {
    Use(RiderGraph());
    anim->Play("Fly");
    anim->SetBool("Fly", false);  // Fly's own way to SitIdle holds
    // Slide stays at 2 to the end of the test, so the any-state condition goes on holding after
    // Grind is entered. Without the guard against entering itself, Grind would start over again
    // and again and its time would stay near 0.
    anim->SetInteger("Slide", 2);
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("Grind"));  // the any-state transition won
    Advance(0.5f);
    EXPECT_EQ(Current(), Path("Grind"));
    // Still the same pass of Grind: it was not restarted every frame.
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
}

TEST_F(AnimatorStates, AnyStateMayReenterWhenAllowed) {
    Use(R"({ "parameters": [ { "name": "Hit", "type": "bool" } ],
      "states": [ { "name": "A" }, { "name": "Flinch" } ],
      "anyState": [ { "to": "Flinch", "conditions": ["Hit"], "duration": 0.1, "canTransitionToSelf": true } ] })");
    // Hit is never cleared, so each finished blend into Flinch makes way for another one.
    anim->SetBool("Hit", true);
    Advance(0.2f);  // A -> Flinch finished after 0.1 s, then Flinch -> Flinch began again
    EXPECT_EQ(Current(), Path("Flinch"));
    // Current and next have the same hash during a self-transition, so this is what shows that a
    // blend is running.
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(Next(), Path("Flinch"));
}

TEST_F(AnimatorStates, PlayJumpsAtOnceByNameOrPathAndEndsATransition) {
    Use(RiderGraph());
    anim->SetBool("Fly", true);
    anim->Evaluate(kDt);
    ASSERT_TRUE(anim->IsInTransition(0));
    // Called in the middle of the blend from SitIdle to Fly: both are dropped for Jump, and the
    // start time can be read back without a step.
    anim->Play("Base Layer.Jump", 0.25f);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(Current(), Path("Jump"));
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    anim->Play("Jump");  // playing the playing state starts it over
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // Path gives the hash of the full path, so this goes through the form of Play that takes a
    // hash instead of text.
    anim->Play(Path("Grab"));
    EXPECT_EQ(Current(), Path("Grab"));
}

TEST_F(AnimatorStates, UnknownNamesAreIgnored) {
    Use(RiderGraph());
    pl::Log::SetStderrEcho(false);
    anim->Play("NoSuchState");
    anim->SetFloat("Nope", 1.0f);
    // 5 would turn cleanly into an int, and the 1 below into true, so the zero and false read back
    // later show that the setters do not convert between types.
    anim->SetFloat("Trick", 5.0f);  // an int parameter: the float setter leaves it
    anim->SetInteger("Fly", 1);
    pl::Log::SetStderrEcho(true);
    EXPECT_EQ(Current(), Path("SitIdle"));
    EXPECT_EQ(anim->GetInteger("Trick"), 0);
    EXPECT_FALSE(anim->GetBool("Fly"));
    // A parameter that was never declared reads as 0, and the failed SetFloat above did not create
    // it.
    EXPECT_FLOAT_EQ(anim->GetFloat("Nope"), 0.0f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Crouch"), 1.0f);  // the declared default
}

TEST_F(AnimatorStates, SpeedZeroFreezesTimeTransitionsAndPose) {
    Use(RiderGraph());
    anim->Play("Jump");
    Advance(0.5f);
    const float time = anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // Copied before the freeze, to compare with the pose after 2 s of frozen steps.
    const Quaternion pose = hips->localRotation();
    anim->speed = 0.0f;
    anim->SetInteger("Slide", 1);  // would leave for Grind at once
    Advance(2.0f);
    EXPECT_EQ(Current(), Path("Jump"));
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, time);
    const Quaternion now = hips->localRotation();
    // The components are compared exactly, not with SameRotation, so that even a drift too small
    // for its tolerance would fail.
    EXPECT_TRUE(now.x == pose.x && now.y == pose.y && now.z == pose.z && now.w == pose.w);
    anim->speed = 1.0f;
    // Slide is still 1: the transition held back by the freeze fires on the first step that has
    // time in it again.
    anim->Evaluate(kDt);
    EXPECT_EQ(Current(), Path("Grind"));
}

TEST_F(AnimatorStates, HalfSpeedPlaysHalfAsFast) {
    Use(RiderGraph());
    anim->Play("Jump");
    anim->speed = 0.5f;
    // One second of steps at speed 0.5 covers half of the 1 s clip. At full speed Jump would be at
    // its exit time by now.
    Advance(1.0f);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
}

TEST_F(AnimatorStates, ACopyKeepsTheGraphAndAnimatesItsOwnBones) {
    Use(RiderGraph());
    anim->Play("Fly");
    anim->SetBool("Fly", true);  // else Fly would leave for SitIdle at once
    pl::GameObject* copy = world.Instantiate(*model);
    auto* copyAnim = copy->GetComponent<pl::Animator>();
    ASSERT_NE(copyAnim, nullptr);
    // Read before the copy takes any step: Fly and its parameter came along with the copy, which
    // would otherwise stand in the default SitIdle with the bool false.
    EXPECT_EQ(copyAnim->GetCurrentAnimatorStateInfo(0).fullPathHash, Path("Fly"));
    EXPECT_TRUE(copyAnim->GetBool("Fly"));
    // Only the copy is stepped, so any turn of the original's hips would mean that the two share
    // bones.
    copyAnim->Evaluate(kDt);
    EXPECT_EQ(copyAnim->GetCurrentAnimatorStateInfo(0).fullPathHash, Path("Fly"));
    // The fixture's hips belong to the original, so the copy's bone is looked up by path under its
    // own root.
    pl::Transform* copyHips = copy->transform().Find("rig/body/ORG-hips");
    ASSERT_NE(copyHips, nullptr);
    EXPECT_TRUE(SameRotation(copyHips->localRotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(
        SameRotation(hips->localRotation(), Quaternion::identity()));  // the original was not evaluated
}

}  // namespace
}  // namespace pltest
