// The rider's two-step start: what it finds, the skills it reads, how it
// sets the camera up (chase or first person), and the rider's state dump.
#include <cmath>

#include "RiderScenarioFixture.h"
#include "camera/SmoothFollow.h"
#include "platform/Camera.h"
#include "platform/MeshRenderer.h"
#include "platform/StateDump.h"
#include "rider/SoundScript.h"
#include "save/PrefKeys.h"

namespace ridertest {
namespace {

using pl::Vector3;

// Builds a RiderWorld, launches a rider on its floor, steps whole frames and then reads the
// rider's fields directly. Preferences go into the store before the launch, because the start
// reads them from there. The first frame fills the object references and the second the skills and
// the balance meter, so most tests run two frames before they look. Some tests call a single
// method themselves, to see its effect without a frame in between. Positions are compared
// component by component and rotations by the angle between them.
void ExpectVec(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Euler angles compared as rotations (the read-back may pick another triple).
void ExpectRotation(pl::Quaternion actual, Vector3 expectedEuler) {
    // Euler (30, 0, 0) and (150, 180, 180) are the same rotation, so comparing components would
    // reject a correct pose. The angle between the two is never negative, so one upper bound is
    // enough.
    EXPECT_LT(pl::Quaternion::Angle(actual, pl::Quaternion::Euler(expectedEuler)), 0.05f)
        << "got " << actual.eulerAngles() << ", wanted " << expectedEuler;
}

TEST(PlayerScriptStart, StepOneFindsItsObjectsAndStepTwoTheSkillsAFrameLater) {
    RiderWorld game;
    // Skills 1 and 5 share level 2 but feed different formulas, and the other levels all differ,
    // so a skill read from the wrong slot shows up in the values below.
    const int skills[6] = {1, 2, 3, 4, 5, 2};
    for (int k = 0; k < 6; ++k)
        game.prefs->SetInt(PrefKeys::Skills(k), skills[k]);
    PlayerScript& r = game.LaunchOnFloor();
    // Level 5 will make this 16 + 0.9 * 5 = 20.5, so 18 proves that the stored skills have not
    // been read yet.
    EXPECT_EQ(r.TopSpeed, 18.0f) << "the constructor's value";

    game.RunFrames(1);
    EXPECT_EQ(r.Anim.get(), r.Model->GetComponent<pl::Animator>());
    EXPECT_EQ(r._transform.get(), &r.transform());
    // ASSERT and not EXPECT, because the next line dereferences the pointer: a null has to end
    // this test, not crash the whole run.
    ASSERT_NE(r._rigidbody.get(), nullptr);
    ExpectVec(r._rigidbody->centerOfMass(), {0.0f, -0.67f, 0.0f});
    ASSERT_NE(r.SaltoObj.get(), nullptr);
    EXPECT_EQ(r.SaltoObj->gameObject().name, "SaltoObj");
    ASSERT_NE(r.Sounds.get(), nullptr);
    EXPECT_EQ(r.Sounds->gameObject().name, "Sounds");
    EXPECT_EQ(r.MenToMap.get(), nullptr) << "no run manager in this scene";
    EXPECT_EQ(r.MainCam.get(), game.launched.camera.get());
    EXPECT_EQ(r._ScreenWidth, 1280.0f);
    EXPECT_EQ(r._ScreenHeight, 720.0f);
    // The loop below indexes TrickStates by each name's position, so the size has to be settled
    // first.
    ASSERT_EQ(r.TrickStates.size(), 57u);
    // With an empty list the loop would compare nothing and still pass.
    ASSERT_FALSE(r.TrickStateNames.empty());
    for (size_t i = 0; i < r.TrickStateNames.size(); ++i)
        EXPECT_EQ(r.TrickStates[i], pl::Animator::StringToHash("Base Layer." + r.TrickStateNames[i])) << i;
    // The first update ran on the constructor's skills, without the meter.
    EXPECT_EQ(r.TopSpeed, 18.0f);
    // Still null here and found one frame later, so code that runs in the first update has to cope
    // without the meter.
    EXPECT_EQ(r.BalanceMeter.get(), nullptr);

    game.RunFrames(1);
    // With the levels above the six values are 300, 2.78, 345, 1.9, 20.5 and 390. SkillsVertAir
    // and SkillsBalance go down as their level rises, the others go up.
    EXPECT_FLOAT_EQ(r.JumpPower, 290.0f + 10.0f * 1);
    EXPECT_FLOAT_EQ(r.SkillsVertAir, 3.0f - 0.11f * 2);
    EXPECT_FLOAT_EQ(r.SpinSpeed, 300.0f + 15.0f * 3);
    EXPECT_FLOAT_EQ(r.SkillsBalance, 2.5f - 0.15f * 4);
    EXPECT_FLOAT_EQ(r.TopSpeed, 16.0f + 0.9f * 5);
    EXPECT_FLOAT_EQ(r.SaltoSpeed, 350.0f + 20.0f * 2);
    ASSERT_NE(r.BalanceMeter.get(), nullptr);
    EXPECT_EQ(r.BalanceMeter->name, "BalanceMeter");
    EXPECT_FALSE(r.BalanceMeter->activeSelf());
    ASSERT_NE(r.BalanceFront.get(), nullptr);
    EXPECT_EQ(r.BalanceFront->name, "BalanceFront");
}

TEST(PlayerScriptStart, MoreTrickStateNamesThanStatesAreLeftOut) {
    RiderWorld game;
    PlayerScript& r = game.LaunchOnFloor();
    // Replaced between the launch and the first frame, because that frame is the one that hashes
    // the names.
    r.TrickStateNames.assign(60, "Tailwhip");
    // Index 56 is the last of the 57 slots. Its own name tells it from the 59 equal ones, so a
    // list cut one too early or shifted by one is noticed; names 57 to 59 have no slot.
    r.TrickStateNames[56] = "Last";
    game.RunFrames(1);
    ASSERT_EQ(r.TrickStates.size(), 57u);
    EXPECT_EQ(r.TrickStates[56], pl::Animator::StringToHash("Base Layer.Last"));
}

TEST(PlayerScriptStart, SkillsAtLevelZeroGiveTheBaseValues) {
    RiderWorld game;
    PlayerScript& r = game.LaunchOnFloor();
    // Called directly with no frame run, so the values come from this call alone. TopSpeed shows
    // that it wrote: the constructor left 18 and level 0 gives 16.
    r.GetExtraSkills();
    EXPECT_EQ(r.JumpPower, 290.0f);
    EXPECT_EQ(r.SkillsVertAir, 3.0f);
    EXPECT_EQ(r.SpinSpeed, 300.0f);
    EXPECT_EQ(r.SkillsBalance, 2.5f);
    EXPECT_EQ(r.TopSpeed, 16.0f);
    EXPECT_EQ(r.SaltoSpeed, 350.0f);
}

TEST(PlayerScriptStart, TheChaseCameraFollowsAPivotOnTheRidersRight) {
    RiderWorld game;
    // The four stored numbers all differ, so two settings swapped on the way to the follower would
    // fail. The one damping value feeds both the height and the rotation damping.
    game.prefs->SetFloat(PrefKeys::CamTargetX, 0.5f);
    game.prefs->SetFloat(PrefKeys::CamDistance, 4.0f);
    game.prefs->SetFloat(PrefKeys::CamHeight, 1.2f);
    game.prefs->SetFloat(PrefKeys::CamDamping, 7.0f);
    PlayerScript& r = game.LaunchOnFloor();
    game.RunFrames(2);
    ASSERT_FALSE(r.FirstPerson);
    auto* follow = r.MainCam->GetComponent<SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->enabled);
    pl::Transform* pivot = follow->target.get();
    ASSERT_NE(pivot, nullptr);
    // Being a child of the rider is what carries the pivot round with him when he turns.
    EXPECT_EQ(pivot->parent(), &r.transform());
    EXPECT_EQ(follow->distance, 4.0f);
    EXPECT_EQ(follow->height, 1.2f);
    EXPECT_EQ(follow->heightDamping, 7.0f);
    EXPECT_EQ(follow->rotationDamping, 7.0f);
    ExpectVec(pivot->position(), r.transform().position() + r.transform().right() * 0.5f);
    // Turned, the point stays on his right.
    r.transform().Rotate(Vector3::up(), 90.0f, pl::Space::Self);
    // For a rider who faced +z, the offset goes from (0.5, 0, 0) to (0, 0, -0.5). A pivot placed
    // once in world space would fail here.
    ExpectVec(pivot->position(), r.transform().position() + r.transform().right() * 0.5f);
    // The chase camera has no parent and is moved by its follower; in first person it hangs on
    // EyeTransform instead.
    EXPECT_EQ(r.MainCam->transform().parent(), nullptr);
}

TEST(PlayerScriptStart, AStoredFirstPersonValueAboveZeroPutsTheCameraAtTheEyes) {
    RiderWorld game;
    // 2 and not 1, so a start that compared the stored value with 1 would fail.
    game.prefs->SetInt(PrefKeys::IsCamFirstPerson, 2);
    PlayerScript& r = game.LaunchOnFloor();
    pl::Transform& model = r.Model->transform();
    // What the rider wears before the start (the default items).
    bool hoodWorn[2];
    const char* hooded[2] = {"Chest-Hood", "Chest-NewHoodie"};
    // Read before the frames run, since the start itself takes the hoods off. Find may return null
    // for an item he does not have, and the && keeps that from being dereferenced.
    for (int i = 0; i < 2; ++i)
        hoodWorn[i] = model.Find(hooded[i]) && model.Find(hooded[i])->gameObject().activeSelf();
    std::vector<pl::GameObject*> hats = game.world.FindGameObjectsWithTag("HatTag");

    game.RunFrames(2);
    ASSERT_TRUE(r.FirstPerson);
    pl::Transform& cam = r.MainCam->transform();
    EXPECT_EQ(cam.parent(), r.EyeTransform.get());
    // A follower left enabled would keep moving the camera away from the eyes.
    EXPECT_FALSE(r.MainCam->GetComponent<SmoothFollow>()->enabled);
    EXPECT_EQ(r.MainCam->GetComponent<pl::Camera>()->fieldOfView, 75.0f);
    ExpectVec(cam.localPosition(), {0.0f, 0.11f, -0.246f});
    ExpectRotation(cam.localRotation(), {30.0f, 0.0f, 0.0f});

    // The head casts its shadow only; hats and hoods are off.
    pl::Transform* head = model.Find("Head");
    ASSERT_NE(head, nullptr);
    auto renderers = head->gameObject().GetComponentsInChildren<pl::MeshRenderer>(true);
    ASSERT_FALSE(renderers.empty());
    for (auto* mr : renderers)
        EXPECT_TRUE(mr->shadowsOnly());
    for (pl::GameObject* hat : hats)
        EXPECT_FALSE(hat->activeSelf()) << hat->name;
    for (int i = 0; i < 2; ++i) {
        // Only a hood he wore at the launch has to be exchanged. The shirt that replaces it has
        // the same index: UnHoodedShirts[0] stands in for Chest-Hood and [1] for Chest-NewHoodie.
        if (!hoodWorn[i])
            continue;
        EXPECT_FALSE(model.Find(hooded[i])->gameObject().activeSelf());
        EXPECT_TRUE(r.UnHoodedShirts[static_cast<size_t>(i)]->activeSelf());
    }
}

TEST(PlayerScriptStart, FirstPersonPlacesTheCameraForTheRidingDirection) {
    RiderWorld game;
    game.prefs->SetInt(PrefKeys::IsCamFirstPerson, 1);
    PlayerScript& r = game.LaunchOnFloor();
    game.RunFrames(2);
    pl::Transform& cam = r.MainCam->transform();
    struct Case {
        bool fakie, grounded, wallRiding;
        // The expected answer, written out by hand: true when he rides fakie and is either
        // grounded or on a wall.
        bool fakiePose;
    };
    const Case cases[] = {
        {true, true, false, true},    // fakie on the ground
        {true, false, true, true},    // fakie along a wall
        {true, false, false, false},  // fakie in the air: the forward view stays
        {false, true, false, false},  // forward
    };
    for (const Case& c : cases) {
        // The label runs the three flags together as words, so "truefalsetrue" is fakie along a
        // wall.
        SCOPED_TRACE(::testing::Message() << c.fakie << c.grounded << c.wallRiding);
        r.RunningFakie = c.fakie;
        r.Grounded = c.grounded;
        r.WallRiding = c.wallRiding;
        // No frame runs between setting the flags and this call, so an update cannot recompute
        // them. The cases share one camera: the third starts from the fakie pose of the second, so
        // the forward pose has to be written again.
        r.SetCamFirstPerson();
        if (c.fakiePose) {
            ExpectVec(cam.localPosition(), {-0.014f, 0.11f, -0.119f});
            ExpectRotation(cam.localRotation(), {37.0f, 264.0f, 330.0f});
        } else {
            ExpectVec(cam.localPosition(), {0.0f, 0.11f, -0.246f});
            ExpectRotation(cam.localRotation(), {30.0f, 0.0f, 0.0f});
        }
    }
    // A falling rider's camera is left where the fall put it.
    cam.SetLocalPosition({1.0f, 2.0f, 3.0f});
    // The position (1, 2, 3) belongs to neither pose, so a write by either of the two calls below
    // would be seen.
    r.Falling = true;
    r.SetCamFirstPerson();
    r.FirstPersonCamSetup();
    ExpectVec(cam.localPosition(), {1.0f, 2.0f, 3.0f});
}

TEST(PlayerScriptStart, MuteSilencesTheMasterVolume) {
    for (int mute : {0, 1}) {
        RiderWorld game;
        game.prefs->SetInt(PrefKeys::Mute, mute);
        // 0.5 is neither of the two results, so both passes prove that the start wrote the volume:
        // 0 when muted and 1 when not.
        game.audio.SetMasterVolume(0.5f);
        game.LaunchOnFloor();
        game.RunFrames(2);
        EXPECT_EQ(game.audio.masterVolume(), mute == 1 ? 0.0f : 1.0f);
    }
}

TEST(PlayerScriptStart, TheDumpListsEveryFieldUnderItsName) {
    RiderWorld game;
    PlayerScript& r = game.LaunchOnFloor();
    game.RunFrames(3);
    const nlohmann::json dump = pl::DumpWorld(game.world);
    // The dump is const, and operator[] on a const json object must not be given a missing key, so
    // the object is asserted first.
    ASSERT_TRUE(dump["objects"].contains("PlayerPfb(Clone)"));
    const nlohmann::json& p = dump["objects"]["PlayerPfb(Clone)"]["PlayerScript"];
    // The ten class-wide fields and the 137 of each instance.
    EXPECT_EQ(p.size(), 147u);
    EXPECT_EQ(p["Acceleration"], 15.0);
    EXPECT_EQ(p["FlyState"], pl::Animator::StringToHash("Base Layer.Fly"));
    // JSON numbers are held as doubles, and -0.67f widened is not the double -0.67. Reading it
    // back as a float makes the comparison exact; 15.0 above needs no such step.
    EXPECT_EQ(p["CenterOfMass"][1].get<float>(), -0.67f);
    EXPECT_EQ(p["Model"], "NewBMX3");
    // A component is written as the name of the object it sits on, here the rider's own root.
    EXPECT_EQ(p["_rigidbody"], "PlayerPfb(Clone)");
    EXPECT_EQ(p["SaltoObj"], "SaltoObj");
    // A field without a value is written as null and not left out, so it still counts towards the
    // 147.
    EXPECT_EQ(p["Trannying"], nullptr);
    EXPECT_EQ(p["TrickStates"].size(), 57u);
    EXPECT_EQ(p["TrickStates"][0], r.TrickStates[0]);
    EXPECT_EQ(p["GUIPositions"].size(), 16u);
    EXPECT_EQ(p["UnHoodedShirts"].size(), 2u);
    EXPECT_EQ(p["FirstPersonFEul"][1].get<float>(), 260.0f);
    EXPECT_EQ(p["Speed"].get<float>(), r.Speed);
    EXPECT_EQ(p["OnPC"], true);
}

TEST(PlayerScriptStart, TheLauncherMakesATouchRiderWhenAsked) {
    RiderWorld game;
    // Set before the launch, because OnPC and the button places are checked before any frame has
    // run.
    game.launch.touch = true;
    game.prefs->SetInt(PrefKeys::ControlWith, 1);
    PlayerScript& r = game.LaunchOnFloor();
    EXPECT_FALSE(r.OnPC);
    // Button steering: the pedal sits where the forward flip would, 16:9.
    ASSERT_EQ(r.GUIPositions.size(), 16u);
    EXPECT_NEAR(r.GUIPositions[4].x, 0.75f, 1e-5f);
    // The offset is scaled by the aspect ratio: 0.15 * 1280 / 720 = 0.2667 gives y = 0.3333, and
    // the 0.07 below gives 0.6 + 0.1244 = 0.7244.
    EXPECT_NEAR(r.GUIPositions[4].y, 0.6f - 0.15f * 1280.0f / 720.0f, 1e-5f);
    EXPECT_NEAR(r.GUIPositions[5].y, 0.6f + 0.07f * 1280.0f / 720.0f, 1e-5f);
    game.RunFrames(2);
    EXPECT_EQ(r.ControlWith, 1);
}

}  // namespace
}  // namespace ridertest
