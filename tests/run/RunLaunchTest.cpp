// The launcher and the run manager's start-up: one rider at "SpawnPos",
// the camera on him, the dress and the HUD from the profile, the map's
// ramp texture pack; and the test park keeping its own rider when no run
// manager is there.
#include <gtest/gtest.h>

#include "RunWorld.h"
#include "camera/SmoothFollow.h"
#include "content/RiderLauncher.h"
#include "content/maps/RampMaterials.h"
#include "content/maps/TestPark.h"
#include "content/rider/RiderItems.h"
#include "platform/StateDump.h"
#include "rider/HudLayout.h"
#include "run/RunHandOff.h"
#include "save/PrefKeys.h"

namespace {

using runtest::RunWorld;

// Checks the launch twice: right after it, when rider, spawn point and camera must line up
// exactly, and after four seconds of riding, when only looser distances can hold.
TEST(RunLaunch, SpawnsExactlyOneRiderAtSpawnPosWithTheCameraOnHim) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    EXPECT_EQ(game.CountNamed("MenuToMapPfb(Clone)"), 1);
    EXPECT_EQ(game.CountNamed("PlayerPfb(Clone)"), 1);
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(m.player.get(), &rider->gameObject());
    pl::GameObject* spawn = game.world.Find("SpawnPos");
    ASSERT_NE(spawn, nullptr);
    EXPECT_LT(pl::Vector3::Distance(rider->transform().position(), spawn->transform().position()), 1e-4f);
    EXPECT_EQ(rider->transform().rotation(), spawn->transform().rotation());
    ASSERT_NE(m.Sounds, nullptr);
    // The sounds object must be the one under this rider, so it goes where he goes.
    EXPECT_EQ(&m.Sounds->transform(), rider->transform().Find("Sounds"));

    // The park's own camera is used, not a second one.
    EXPECT_EQ(game.CountNamed("MainCamPfb(Clone)"), 0);
    EXPECT_EQ(game.world.FindGameObjectsWithTag("MainCamera").size(), 1u);
    pl::GameObject* cam = game.world.FindWithTag("MainCamera");
    auto* follow = cam->GetComponent<SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    // Straight after the launch the target is the rider's own transform. Later it is a child of
    // his, which is why the check further down compares the target's root instead.
    EXPECT_EQ(follow->target.get(), &rider->transform());

    // The rider's own start then aims it at a pivot on him; it follows him off.
    game.Key(pl::KeyCode::UpArrow, true);
    game.RunFrames(240);
    ASSERT_NE(follow->target, nullptr);
    EXPECT_EQ(&follow->target->root(), &rider->transform());
    // Shows that he really rode off; otherwise the camera distance below would hold even for a
    // camera that never moved.
    EXPECT_GT(pl::Vector3::Distance(rider->transform().position(), spawn->transform().position()), 5.0f);
    EXPECT_LT(pl::Vector3::Distance(cam->transform().position(), rider->transform().position()), 6.0f);
    EXPECT_EQ(game.CountNamed("PlayerPfb(Clone)"), 1);
    EXPECT_EQ(game.Events("runStarted").size(), 1u);
}

TEST(RunLaunch, TheParkLoadedWithoutARunManagerKeepsItsOwnRider) {
    RunWorld game;
    // The scene is loaded directly, without launching a run manager first. The first count is
    // taken before any frame has run, the second after three, so a rider added late would show up
    // as well.
    game.world.LoadSceneNow(parkline::kTestParkScene);
    EXPECT_EQ(game.CountNamed("PlayerPfb(Clone)"), 1) << "spawned by the scene builder at once";
    game.RunFrames(3);
    EXPECT_EQ(game.CountNamed("PlayerPfb(Clone)"), 1);
    EXPECT_EQ(game.world.Find("MenuToMapPfb(Clone)"), nullptr);
}

TEST(RunLaunch, TheRunManagerSurvivesTheSceneLoadAndShowsInTheDump) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    game.RunFrames(1);
    nlohmann::json dump = pl::DumpWorld(game.world);
    ASSERT_TRUE(dump["objects"].contains("MenuToMapPfb(Clone)"));
    const nlohmann::json& fields = dump["objects"]["MenuToMapPfb(Clone)"]["MenuToMap"];
    // The run starts at 150 s. As soon as a frame has passed the clock is just below that, and
    // cutting off the fraction leaves 149 s, which is 2 * 60 + 29.
    EXPECT_EQ(fields["TimeString"], "02:29");
    // References to objects and templates appear in the dump as their names. The rider has the
    // "(Clone)" suffix because he is an instance, the templates below do not.
    EXPECT_EQ(fields["player"], "PlayerPfb(Clone)");
    EXPECT_EQ(fields["PlayerPfb"], "PlayerPfb");
    EXPECT_EQ(fields["TrannyPfb"], "TrannyPfb");
    EXPECT_EQ(fields["MainCamPfb"], "MainCamPfb");
    EXPECT_EQ(fields["WantedTextPack"].size(), 11u);
    EXPECT_EQ(fields["GUIPositions"].size(), 16u);
    EXPECT_TRUE(fields.contains("ExitIcon"));
    // The rider's interim reports of a missing run manager are gone.
    EXPECT_TRUE(game.Events("runManagerMissing").empty());
    EXPECT_EQ(m.GameMode, 0);
}

TEST(RunLaunch, DressesTheRiderAndHandsHimTheHudFromTheProfile) {
    RunWorld game;
    // One digit per clothing group, each an index into the group's items: the leading 1 picks
    // items[1] of group 0, the hat checked below. All of this must be in the profile before the
    // launch, which reads it.
    game.prefs->SetString(PrefKeys::CustomSetup, "10000");
    game.prefs->SetInt(PrefKeys::GUIColor, 2);
    // Only two of the sixteen elements are stored: "-" parts the elements and ";" parts x from y.
    // Element 1 is therefore (0.3, 0.4), and the list must still come out with all sixteen.
    game.prefs->SetString(PrefKeys::GUIPositions, "0.1;0.2-0.3;0.4");
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 2);
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    const std::string hat = parkline::RiderClothingGroups()[0].items[1];
    EXPECT_EQ(m.ItemNamesEnabled[0], hat);
    pl::Transform* model = rider->transform().Find(MenuToMap::ModelName);
    ASSERT_NE(model, nullptr);
    // An empty name means nothing is worn in that slot, so there is no child to look for.
    for (const std::string& item : m.ItemNamesEnabled) {
        if (item.empty())
            continue;
        pl::Transform* child = model->Find(item);
        ASSERT_NE(child, nullptr) << item;
        EXPECT_TRUE(child->gameObject().activeSelf()) << item;
    }
    // Finding the other hat first matters: it shows that unworn items stay on the model and are
    // only switched off.
    const std::string otherHat = parkline::RiderClothingGroups()[0].items[0];
    ASSERT_NE(model->Find(otherHat), nullptr);
    EXPECT_FALSE(model->Find(otherHat)->gameObject().activeSelf());

    EXPECT_EQ(rider->GUIColor, hud::TextColors()[2]);
    ASSERT_EQ(rider->GUIPositions.size(), 16u);
    EXPECT_EQ(rider->GUIPositions[1], (pl::Vector2{0.3f, 0.4f}));
    // The rider gets the same layout as the run manager, so both draw from equal positions and
    // sizes.
    EXPECT_EQ(rider->GUIPositions, m.GUIPositions);
    EXPECT_EQ(rider->GUISizes, m.GUISizes);
}

// Only the first name is cleared while the rest of the list stays as it was, so the test shows
// that an empty first entry stops the whole dressing, not just its own slot.
TEST(RunLaunch, AnEmptyFirstItemDressesNothing) {
    RunWorld game;
    game.launch.scene = parkline::kTestParkScene;
    // The launch is done in separate steps here because the name has to be cleared after the run
    // manager is filled from the profile and before the scene load leads to the rider being
    // dressed.
    MenuToMap* m = parkline::LaunchRunManager(game.world, game.launch);
    ASSERT_NE(m, nullptr);
    m->ItemNamesEnabled[0].clear();
    game.world.LoadSceneNow(parkline::kTestParkScene);
    game.RunFrames(2);
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    pl::Transform* model = rider->transform().Find(MenuToMap::ModelName);
    // Goes through the whole catalogue rather than the chosen names, so an item left on by default
    // would be noticed too.
    for (const std::string& item : parkline::AllRiderItemNames()) {
        pl::Transform* child = model->Find(item);
        ASSERT_NE(child, nullptr) << item;
        EXPECT_FALSE(child->gameObject().activeSelf()) << item;
    }
}

TEST(RunLaunch, ASceneWithoutSpawnPosLeavesTheRunManagerIdle) {
    RunWorld game;
    // Scene 3 is a map; here it is built empty.
    game.world.RegisterScene(3, [](pl::World&) {});
    MenuToMap& m = game.LaunchRun(3, 0);
    game.RunFrames(30);
    // Without a spawn point the start-up never reaches the state in which the run counts: no rider
    // is made, and after half a second of frames the clock still shows its full 150 s.
    EXPECT_FALSE(m.RightPlace);
    EXPECT_EQ(m.player, nullptr);
    EXPECT_EQ(game.CountNamed("PlayerPfb(Clone)"), 0);
    EXPECT_FLOAT_EQ(m.TimeLeft, 150.0f);
}

// Pack p owns entries 2p and 2p + 1 of the texture list, the first for Ramp1Mat and the second for
// Ramp2Mat. Scene 3 uses pack 2, so its ramps must show entries 4 and 5; scene 2 uses pack 0 and
// entries 0 and 1. The normal maps are indexed the same way.
TEST(RunLaunch, GivesTheRampsTheMapsTexturePack) {
    const struct {
        int scene;
        int pack;
    } cases[] = {{3, 2}, {6, 2}, {1, 1}, {7, 1}, {2, 0}};
    for (const auto& c : cases) {
        // A fresh world for each case, so a texture set for one scene cannot make the next one
        // pass.
        RunWorld game;
        parkline::RampMaterials& ramps = parkline::RampMaterials::Of(game.world);
        // Something other than every pack, to see what the start-up changes.
        ramps.Ramp1Mat->SetMainTexture(nullptr);
        ramps.Ramp2Mat->SetMainTexture(nullptr);
        game.LaunchRun(c.scene, 0);
        EXPECT_EQ(ramps.Ramp1Mat->mainTexture(), ramps.RampTextures[2 * c.pack]) << c.scene;
        EXPECT_EQ(ramps.Ramp2Mat->mainTexture(), ramps.RampTextures[2 * c.pack + 1]) << c.scene;
        EXPECT_EQ(ramps.Ramp1Mat->GetTexture("_BumpMap"), ramps.RampNormalMaps[2 * c.pack]) << c.scene;
    }
}

TEST(RunLaunch, ScenesWithoutAPackKeepTheirRampTextures) {
    for (int scene : {MenuToMap::LastLevel, parkline::kTestParkScene}) {
        RunWorld game;
        game.launch.scene = scene;
        ASSERT_NE(parkline::LaunchRunManager(game.world, game.launch), nullptr);
        game.world.LoadSceneNow(scene);
        parkline::RampMaterials& ramps = parkline::RampMaterials::Of(game.world);
        // Set after the scene is built and before the first frame, so a start-up that applied a
        // pack would overwrite it. Entry 3 is a telling choice: a pack gives Ramp1Mat an even
        // entry, so no pack could put this one there.
        ramps.Ramp1Mat->SetMainTexture(ramps.RampTextures[3]);
        game.RunFrames(3);
        EXPECT_EQ(ramps.Ramp1Mat->mainTexture(), ramps.RampTextures[3]) << scene;
    }
}

// ---------------------------------------------------------------------------
// The hand-off from the profile
// ---------------------------------------------------------------------------

TEST(RunHandOff, ReadsTheProfileAndForcesFreeModeOnTheCustomPark) {
    RunWorld game;
    // Levels are stored as floats and handed over as whole numbers; the three that are not stored
    // must read as 0, giving {3, 0, 0, 0, 5}.
    game.prefs->SetFloat(PrefKeys::Chal(0), 3.0f);
    game.prefs->SetFloat(PrefKeys::Chal(4), 5.0f);
    // A damaged setup: the first digit counts, while the letter and the three missing digits fall
    // back to 0, giving {2, 0, 0, 0, 0}.
    game.prefs->SetString(PrefKeys::CustomSetup, "2x");
    game.prefs->SetInt(PrefKeys::PartsBody, 1);
    game.prefs->SetInt(PrefKeys::GUIColor, 99);
    MenuToMap m;
    // Scene 11 is passed with mode 0 and must come out as mode 2. The second call, with scene 4
    // and mode 1, keeps the mode it was given.
    run::FillRunHandOff(m, game.prefs.get(), parkline::RiderItemCatalogue(), 11, 0, 16.0f / 9.0f);
    EXPECT_EQ(m.GameMode, 2);
    EXPECT_EQ(m.ChallengeBoard, (std::vector<int>{3, 0, 0, 0, 5}));
    const std::vector<std::string> expected = parkline::ItemNamesFor({2, 0, 0, 0, 0}, 1, 0);
    EXPECT_EQ(m.ItemNamesEnabled, expected);
    EXPECT_TRUE(m.ItemNamesEnabled[5].empty());
    EXPECT_EQ(m.GUIColor, hud::TextColors()[0]) << "an index beyond the colours";
    EXPECT_EQ(m.GUIPositions.size(), 16u);
    EXPECT_EQ(m.GUISizes.size(), 16u);
    EXPECT_EQ(m.GUISizes[10], (pl::Vector2{0.3f, 0.22f}));

    // The same `m` is filled again, now without a profile. The levels and clothes of the first
    // call must be replaced by the defaults, not left standing.
    run::FillRunHandOff(m, nullptr, parkline::RiderItemCatalogue(), 4, 1, 16.0f / 9.0f);
    EXPECT_EQ(m.GameMode, 1);
    EXPECT_EQ(m.ChallengeBoard, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(m.ItemNamesEnabled, parkline::DefaultItemNamesEnabled());
}

}  // namespace

// Putting the run back to its start clears a rag doll left from a fall; in
// first person the camera rides in that doll's head and must outlive it.
TEST(RunLaunch, ResettingTheRunDuringAFirstPersonFallKeepsTheCamera) {
    // The camera is a child of the doll during the fall, so destroying the doll would destroy the
    // camera with it. The reset has to take the camera out first, and the test compares the object
    // itself to be sure that it was not replaced by a new one.
    RunWorld game;
    // Must be stored before the launch, since the rider's start sequence sets the view up from it.
    game.prefs->SetInt(PrefKeys::IsCamFirstPerson, 1);
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    game.RunFrames(2);  // the rider's start sequence sets the view up
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    ASSERT_TRUE(rider->FirstPerson);
    rider->StartFall(true);
    game.RunFrames(2);
    pl::GameObject* doll = game.world.Find("RagDollPfb(Clone)");
    pl::GameObject* cam = game.world.FindWithTag("MainCamera");
    ASSERT_NE(doll, nullptr);
    ASSERT_NE(cam, nullptr);
    // Without this the test would prove nothing: a camera outside the doll survives the reset
    // anyway.
    ASSERT_TRUE(cam->transform().IsChildOf(doll->transform())) << "the fall puts the view in the doll's head";

    m.InitializeThis();
    game.RunFrames(1);
    EXPECT_EQ(game.world.Find("RagDollPfb(Clone)"), nullptr);
    ASSERT_EQ(game.world.FindWithTag("MainCamera"), cam);
    game.RunFrames(100);  // the fall ends and the view goes back to his eyes
    ASSERT_EQ(game.world.FindWithTag("MainCamera"), cam);
    EXPECT_FALSE(rider->Falling);
    EXPECT_TRUE(cam->transform().IsChildOf(rider->transform()));
}
