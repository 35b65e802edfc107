// Playing a park: "Play Map" hands the chosen slot to an object "CustomMap"
// that survives the load, the run manager of scene 11 has it build the park
// in free mode before the rider is spawned, and the park's ramps are ridden
// like any map's: rails are ground, copings throw the rider into the air.
#include <gtest/gtest.h>

#include "EditorWorld.h"
#include "platform/Collider.h"
#include "rider/PlayerScript.h"
#include "rider/SlideObjScript.h"

namespace editortest {
namespace {

using pl::Vector3;

// Finds a ramp's index in Ramps by its exact template name; that index is the kind that
// DeleteAndSpawnRamp takes. A value-returning function can't use a fatal ASSERT, so a missing name
// is recorded with ADD_FAILURE and 0 is returned: the test goes on with the first ramp but still
// ends as failed.
int KindNamed(const CreateCostumMapScript& e, const std::string& name) {
    for (size_t i = 0; i < e.Ramps.size(); ++i)
        if (e.Ramps[i]->name == name)
            return static_cast<int>(i);
    ADD_FAILURE() << "no ramp " << name;
    return 0;
}

class ParkEditorPlay : public ::testing::Test {
protected:
    EditorWorld game;

    // Spawns the ramp, moves it and runs two frames, so that AcceptedPlace speaks of the new spot
    // before the ramp is accepted. An ASSERT that fails in here returns from Place alone, not from
    // the test that called it.
    void Place(CreateCostumMapScript& e, const std::string& name, Vector3 at) {
        e.DeleteAndSpawnRamp(KindNamed(e, name));
        ASSERT_NE(e.InstRamp, nullptr);
        e.InstRamp->transform().SetPosition(at);
        game.RunFrames(2);
        ASSERT_TRUE(e.AcceptedPlace) << name << " overlaps something";
        e.AcceptRampSpot();
    }

    // From the park list: "Play Map" on the picked slot, run until the rider stands.
    MenuToMap* Play() {
        // EXPECT is used because the method returns a pointer. A run object that wasn't found
        // comes back as null, and the callers stop on that with their own ASSERT.
        EXPECT_TRUE(game.Press("Play Map"));
        game.RunFrames(3);
        EXPECT_EQ(game.world.activeScene(), kCustomParkScene);
        pl::GameObject* run = game.world.Find("MenuToMapPfb(Clone)");
        return run ? run->GetComponent<MenuToMap>() : nullptr;
    }

    // Tests the condition after each frame and not before the first, so at least one frame runs
    // even if it already holds. False means that maxFrames passed without it.
    template <typename Fn>
    bool RunUntil(Fn done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            game.RunFrames(1);
            if (done())
                return true;
        }
        return false;
    }
};

TEST_F(ParkEditorPlay, AParkSavedInTheEditorIsRiddenInSceneElevenInFreeMode) {
    CreateCostumMapScript& e = game.OpenNewPark();
    Place(e, "RailLong", {292.0f, 0.1f, 320.0f});
    Place(e, "QuarterPipe", {304.0f, 0.1f, 322.0f});
    pl::GameObject* marker = game.world.Find(kStartMarkerName);
    ASSERT_NE(marker, nullptr);
    marker->transform().SetPosition({296.0f, 1.0f, 306.0f});
    marker->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    // Set directly instead of through the surroundings panel. SavePark has to come after it, since
    // the built park is checked for the matching terrain, TerrainDesert.
    e.CurrentSur = 1;
    e.SavePark();
    e.ExitEditing();
    game.RunFrames(2);

    MenuToMap* run = Play();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GameMode, 2);
    EXPECT_EQ(game.world.Find(kCustomMapObjectName), nullptr) << "gone one frame after building";
    EXPECT_NE(game.world.Find("RailLong(Clone)"), nullptr);
    EXPECT_NE(game.world.Find("QuarterPipe(Clone)"), nullptr);
    EXPECT_NE(game.world.Find("TerrainDesert(Clone)"), nullptr);
    pl::GameObject* base = game.world.Find("ParkSmall(Clone)");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->layer, kRideableParkLayer);
    // Each child holds a layer of its own, so the check on the base would not notice children left
    // on another layer.
    for (pl::Transform* child : base->transform().children())
        EXPECT_EQ(child->gameObject().layer, kRideableParkLayer);

    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    EXPECT_LT(Vector3::Distance(rider->transform().position(), {296.0f, 1.0f, 306.0f}), 0.05f);
    EXPECT_EQ(game.CountNamed("PlayerPfb(Clone)"), 1);

    // The rail: ridden onto, he grinds it.
    pl::GameObject* rail = game.world.Find("RailLong(Clone)");
    SlideObjScript* line = rail->GetComponentInChildren<SlideObjScript>();
    ASSERT_NE(line, nullptr);
    game.RunFrames(30);
    const Vector3 start = line->transform().position();
    // Puts him in line with the rail in x and 4 m short of its line object in z, so riding
    // straight on brings him to it.
    game.PlaceRider({start.x, 0.0f, start.z - 4.0f}, 0.0f);
    game.RunFrames(2);
    rider->Speed = 10.0f;
    ASSERT_TRUE(RunUntil([&] { return rider->Sliding != nullptr; }, 90)) << "never took the rail";
    // Comparing the addresses of the transforms shows that he took this very line, not just some
    // rail.
    EXPECT_EQ(&rider->Sliding->transform(), &line->transform());
    // He has to be off the rail before the next part moves him, or the quarter pipe would be tried
    // while he still slides.
    ASSERT_TRUE(RunUntil([&] { return rider->Sliding == nullptr; }, 120)) << "never left the rail";
    game.RunFrames(30);

    // The quarter pipe: up its face, the coping sends him into a vert air.
    game.PlaceRider({304.5f, 0.0f, 310.0f}, 0.0f);
    game.RunFrames(2);
    // The pipe was placed at z 322 and he starts at z 310, which leaves him 12 m of run-up.
    rider->Speed = 12.0f;
    // The key stays down for the rest of the test, so he pedals all the way up the face.
    game.Key(pl::KeyCode::UpArrow, true);
    // Either sign of the vert air ends the wait: a VertPoint that is set, or a LastVertTime above
    // zero.
    ASSERT_TRUE(
        RunUntil([&] { return rider->VertPoint != Vector3::zero() || rider->LastVertTime > 0.0f; }, 180))
        << "never reached the coping; rider at " << rider->transform().position().x << ", "
        << rider->transform().position().y << ", " << rider->transform().position().z << " speed "
        << rider->Speed;
}

TEST_F(ParkEditorPlay, AParkWithoutAStartPointStartsTheRiderAtTheDefaultPlace) {
    game.StoreParks(2);
    CreateCostumMapScript& e = game.Open();
    ASSERT_TRUE(game.Press("Park 1"));
    ASSERT_EQ(e.PickedLoad, 1);
    const std::string kindOne = e.Ramps[1]->name;  // the editor goes with the menu scene
    ASSERT_NE(Play(), nullptr);
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    EXPECT_LT(Vector3::Distance(rider->transform().position(), kDefaultParkStart), 0.05f);
    pl::GameObject* spawn = game.world.Find("SpawnPos");
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->transform().position(), kDefaultParkStart);
    EXPECT_LT(
        pl::Quaternion::Angle(spawn->transform().rotation(), pl::Quaternion::Euler(kDefaultParkStartEuler)),
        0.01f);
    // Height is dropped from the direction so that a tilt of the rider doesn't count in the angle.
    // Turning forward by 180 degrees about y gives back, (0, 0, -1).
    const Vector3 facing = rider->transform().forward();
    EXPECT_LT(Vector3::Angle({facing.x, 0.0f, facing.z}, Vector3::back()), 1.0f) << "facing (0, 180, 0)";
    // Park 1's one ramp, kind 1, turned 45 degrees.
    const auto ramps = game.world.FindGameObjectsWithTag(kRampsTag);
    ASSERT_EQ(ramps.size(), 1u);
    EXPECT_EQ(ramps[0]->name, kindOne + "(Clone)");
    EXPECT_EQ(game.world.Find("ParkMedium(Clone)") != nullptr, true);
}

TEST_F(ParkEditorPlay, TheBuilderGoneBeforeItsSecondStepIsNoHarm) {
    game.StoreParks(1);
    CreateCostumMapScript& e = game.Open();
    pl::GameObject* carrier = game.world.CreateGameObject(kCustomMapObjectName);
    auto* builder = carrier->AddComponent<CreateCostumMapScript>();
    builder->rightplace = false;
    // The builder on the bare carrier gets the template lists of the menu's editor, so that it can
    // build here without a scene change.
    builder->Parks = e.Parks;
    builder->Terrains = e.Terrains;
    builder->Ramps = e.Ramps;
    MenuToMap& run = game.BareManager(2);
    // The sequence runs up to its first wait inside this call, which is why the park base is found
    // below before a frame has passed.
    run.StartSequence(builder->Playable());
    EXPECT_NE(game.world.Find("ParkSmall(Clone)"), nullptr) << "built at once";
    // The sequence belongs to the run manager, so it outlives the carrier. Destroying the carrier
    // at once makes sure the builder is gone when the next frame resumes the sequence, which then
    // has to end rather than stay in the running count.
    game.world.DestroyImmediate(carrier);
    game.RunFrames(3);
    EXPECT_EQ(run.runningSequences(), 0);
}

}  // namespace
}  // namespace editortest
