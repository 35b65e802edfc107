// Poses: clip sampling, blends between states, rest poses, 1D blends, the
// fade after Play and the bone drivers.
#include <gtest/gtest.h>

#include <string>

#include "AnimatorTestSupport.h"
#include "platform/AnimationClip.h"

namespace pltest {
namespace {

using pl::Quaternion;
using pl::Vector3;

// Gives the tests below one common graph; a test picks a state with Play or a parameter, steps the
// animator, then reads the bones back from hips, spine or steer.
class AnimatorPose : public AnimatorFixture {
protected:
    // Every pose clip as a state of its own name, plus the parameters below.
    void UsePoses(const std::string& extraStates = "", const std::string& extraTop = "") {
        // The JSON is pasted together as text, so extraStates and extraTop must each begin with
        // their own comma: the first lands inside the states array after Spin, the second after
        // that array closes. No defaultState is given, so tests that step before any Play rely on
        // Yaw0, the first state listed, being the one that runs.
        Use(std::string(
                R"({ "parameters": [ { "name": "Go", "type": "bool" }, { "name": "Crouch", "type": "float" },
                            { "name": "Turn", "type": "float" }, { "name": "WheelSpeed", "type": "float" } ],)") +
            kPoseClips + R"(, "states": [
              { "name": "Yaw0", "clip": "Yaw0", "transitions": [ { "to": "Yaw90", "conditions": ["Go"], "duration": 0.2 } ] },
              { "name": "Yaw90", "clip": "Yaw90" }, { "name": "Yaw40", "clip": "Yaw40" },
              { "name": "SpineOnly", "clip": "SpineOnly" },
              { "name": "Swing", "clip": "Swing" }, { "name": "Spin", "clip": "Spin" } )" +
            extraStates + "]" + extraTop + "}");
    }
};

TEST_F(AnimatorPose, TwoKeyClipHalfwayIsTheSphericalMidpoint) {
    UsePoses();
    anim->Play("Swing", 0.5f);
    // A zero step samples the pose at exactly the time given to Play, with nothing added to it.
    anim->Evaluate(0.0f);
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, 45, 0)));
    EXPECT_NEAR(hips->localPosition().y, 1.5f, 1e-5f);
    // At the midpoint swapped key weights would give the same pose; at 0.25 they would give 67.5
    // degrees instead of 22.5.
    anim->Play("Swing", 0.25f);
    anim->Evaluate(0.0f);
    EXPECT_TRUE(SameRotation(hips->localRotation(),
                             Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.25f)));
}

TEST_F(AnimatorPose, ClampedClipHoldsItsLastKey) {
    UsePoses();
    // The start lies three whole lengths into a 1 s clip. Wrapping would land on the first key
    // with no turn, so 90 degrees shows that the time is held at the end.
    anim->Play("Swing", 3.0f);
    anim->Evaluate(0.0f);
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_NEAR(hips->localPosition().y, 2.0f, 1e-5f);
}

TEST_F(AnimatorPose, LoopingClipWrapsFromItsLastKeyToItsFirst) {
    UsePoses();
    struct Case {
        float time;
        float yaw;
    };
    // Keys: 0 s yaw 0, 0.5 s yaw 90; length 1, so 0.5..1 turns back to 0.
    for (Case c : {Case{0.25f, 45.0f}, Case{0.625f, 67.5f}, Case{0.75f, 45.0f}, Case{1.125f, 22.5f},
                   Case{2.5f, 90.0f}}) {
        // 0.625 is a quarter of the way from the 0.5 s key to the end, so 90 * 0.75 = 67.5. 1.125
        // wraps to 0.125, a quarter of the way up to 90, which is 22.5. 2.5 wraps to 0.5 and hits
        // the second key itself.
        anim->Play("Spin", c.time);
        anim->Evaluate(0.0f);
        EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, c.yaw, 0))) << "at " << c.time;
    }
}

TEST_F(AnimatorPose, PlayingAdvancesThroughTheClip) {
    UsePoses();
    anim->Play("Swing");
    // Here the time comes from stepping and not from Play's start time: 0.75 s of the 1 s swing is
    // 67.5 degrees.
    Advance(0.75f);
    EXPECT_TRUE(SameRotation(hips->localRotation(),
                             Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.75f),
                             0.1f));
}

TEST_F(AnimatorPose, TransitionBlendsHalfwayAtHalfItsDuration) {
    UsePoses();
    anim->SetBool("Go", true);
    anim->Evaluate(kDt);  // starts Yaw0 -> Yaw90 over 0.2 s
    // The step that starts the blend still shows the source pose alone; the destination gains
    // weight from the next step on.
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::identity()));
    // 0.1 s of the 0.2 s blend gives each side half the weight, so 0 and 90 degrees meet at 45.
    Advance(0.1f);
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, 45, 0), 0.1f));
    // Slightly more than the 0.1 s left, so that rounding in the summed steps cannot leave the
    // blend just short of its end.
    Advance(0.11f);
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, 90, 0)));
}

TEST_F(AnimatorPose, BonesThePlayingClipDoesNotNameShowTheirRestPose) {
    // Turned before the graph loads, so that these 5 degrees and not identity are the rest pose
    // expected further down.
    spine->SetLocalRotation(Quaternion::Euler(5, 0, 0));  // the model's own rest pose
    UsePoses();
    anim->Play("SpineOnly");
    anim->Evaluate(kDt);
    EXPECT_TRUE(SameRotation(spine->localRotation(), Quaternion::Euler(30, 0, 0)));
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::identity()));
    // The spine still holds 30 degrees from SpineOnly. Yaw90 has no key for it, so it must go back
    // to 5: neither stay at 30 nor drop to identity.
    anim->Play("Yaw90");
    anim->Evaluate(kDt);
    EXPECT_TRUE(SameRotation(spine->localRotation(), Quaternion::Euler(5, 0, 0)));
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, 90, 0)));
    // Only positions some clip keys are written: the spine's was never keyed.
    spine->SetLocalPosition({0, 0.3f, 0});
    // A step that wrote a rest position for every posed bone would undo the 0.3 set just above.
    anim->Evaluate(kDt);
    EXPECT_NEAR(spine->localPosition().y, 0.3f, 1e-6f);
}

TEST_F(AnimatorPose, BonesNoClipNamesAreLeftAlone) {
    UsePoses();
    // Turned after the graph has loaded; if the animator put every bone of the model back to rest
    // on each step, these 12 degrees would be lost.
    steer->SetLocalRotation(Quaternion::Euler(0, 12, 0));
    anim->Play("Yaw90");
    Advance(0.1f);
    EXPECT_TRUE(SameRotation(steer->localRotation(), Quaternion::Euler(0, 12, 0)));
}

TEST_F(AnimatorPose, BlendStateWeighsItsMotionsByTheParameter) {
    UsePoses(R"(, { "name": "Sit", "blend": { "parameter": "Crouch", "motions": [
                    { "clip": "Yaw0", "threshold": 0.45 }, { "clip": "Yaw90", "threshold": 1 } ] } } )");
    // Played only once: the cases change nothing but Crouch, so the weights have to be worked out
    // anew at each Evaluate.
    anim->Play("Sit");
    struct Case {
        float crouch;
        float yaw;
    };
    // Between the thresholds the weight is linear: (0.725 - 0.45) / (1 - 0.45) = 0.5, which gives
    // 45 degrees. Below 0.45 and above 1 the nearest motion counts in full, so 0 gives yaw 0 and 3
    // gives yaw 90.
    for (Case c :
         {Case{0.0f, 0.0f}, Case{0.45f, 0.0f}, Case{0.725f, 45.0f}, Case{1.0f, 90.0f}, Case{3.0f, 90.0f}}) {
        anim->SetFloat("Crouch", c.crouch);
        anim->Evaluate(kDt);
        EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, c.yaw, 0)))
            << "Crouch " << c.crouch;
    }
}

TEST_F(AnimatorPose, PlayFadesThePoseWhileTheStateChangesAtOnce) {
    UsePoses(R"(, { "name": "Soft90", "clip": "Yaw90", "playBlend": 0.2 } )");
    anim->Evaluate(kDt);  // Yaw0 shown
    anim->Play("Soft90");
    // Checked before any step: the state is already the new one, while the pose takes the 0.2 s of
    // playBlend to follow.
    EXPECT_EQ(Current(), Path("Soft90"));
    Advance(0.1f);
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, 45, 0), 0.1f));
    Advance(0.11f);
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, 90, 0)));
    anim->Play("Yaw40");  // no fade of its own: snaps
    anim->Evaluate(kDt);
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, 40, 0)));
}

TEST_F(AnimatorPose, DriversTurnBonesOnTopOfThePose) {
    UsePoses("", R"(, "drivers": [
        { "bone": "rig/Steer", "parameter": "Turn", "axis": [0, 1, 0], "mode": "angle", "scale": 40, "offset": 5 },
        { "bone": "rig/body/ORG-hips", "parameter": "WheelSpeed", "axis": [1, 0, 0], "mode": "spin", "scale": 90 } ])");
    anim->Play("Yaw90");
    anim->SetFloat("Turn", 0.5f);
    anim->SetFloat("WheelSpeed", 2.0f);
    // Spin mode adds up over time: 2 * 90 = 180 degrees a second, for half a second.
    Advance(0.5f);  // 90 degrees of spin
    // Angle mode depends only on the present value: 0.5 * 40 + 5 = 25 degrees.
    EXPECT_TRUE(SameRotation(steer->localRotation(), Quaternion::AngleAxis(25, Vector3::up())));
    // The driver's turn is multiplied on the right of the clip's pose, so it goes around the
    // bone's own axis. The other order would give a different rotation.
    EXPECT_TRUE(SameRotation(hips->localRotation(),
                             Quaternion::Euler(0, 90, 0) * Quaternion::AngleAxis(90, Vector3::right()),
                             0.1f));
    anim->speed = 0.0f;  // a frozen model stops its wheels too
    // The angle gathered so far must stay: going on would reach 180 degrees, and dropping the
    // driver would show the bare 90 degree yaw.
    Advance(0.5f);
    EXPECT_TRUE(SameRotation(hips->localRotation(),
                             Quaternion::Euler(0, 90, 0) * Quaternion::AngleAxis(90, Vector3::right()),
                             0.1f));
}

TEST_F(AnimatorPose, MissingBonesAreSkippedAndTheRestStillMoves) {
    pl::Log::SetStderrEcho(false);
    Use(R"({ "clips": { "P": { "keys": [ { "t": 0, "bones": {
        "rig/body/ORG-hips": { "rot": [0, 30, 0] }, "rig/body/NoSuchBone": { "rot": [0, 30, 0] } } } ] } },
      "states": [ { "name": "A", "clip": "P" } ] })");
    anim->Evaluate(kDt);
    // The echo setting is shared by the whole program, so it goes back on before the checks and
    // later tests log as usual.
    pl::Log::SetStderrEcho(true);
    EXPECT_TRUE(SameRotation(hips->localRotation(), Quaternion::Euler(0, 30, 0)));
}

TEST_F(AnimatorPose, NewGraphPutsTheOldBonesBackToRest) {
    UsePoses();
    anim->Play("SpineOnly");
    anim->Evaluate(kDt);
    // Without this check the identity at the end would prove nothing, since the spine might never
    // have moved.
    ASSERT_TRUE(SameRotation(spine->localRotation(), Quaternion::Euler(30, 0, 0)));
    // The new graph has no clips that could write the spine, and the test takes no step after
    // loading it, so the reset has to come from the change of graph.
    Use(R"({ "states": [ { "name": "Empty" } ] })");
    EXPECT_TRUE(SameRotation(spine->localRotation(), Quaternion::identity()));
}

TEST(AnimatorClip, SamplesOneTrackBetweenUnsortedKeys) {
    // The 1 s key is listed before the 0 s key. Only once they are taken in time order does 0.5
    // fall halfway between them and give 45 degrees.
    pl::AnimationClip::Track track{
        "b", {{1.0f, Quaternion::Euler(0, 90, 0)}, {0.0f, Quaternion::identity()}}, {}};
    pl::AnimationClip clip("c", 1.0f, false, {track});
    const auto& t = clip.tracks()[0];
    EXPECT_TRUE(SameRotation(pl::AnimationClip::SampleRotation(t, 0.5f, 1.0f, false, Quaternion::identity()),
                             Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(pl::AnimationClip::SampleRotation(t, -1.0f, 1.0f, false, Quaternion::identity()),
                             Quaternion::identity()));
    // No position keys: the fallback comes back.
    Vector3 p = pl::AnimationClip::SamplePosition(t, 0.5f, 1.0f, false, {1, 2, 3});
    EXPECT_EQ(p, Vector3(1, 2, 3));
}

}  // namespace
}  // namespace pltest
