// The park editor's whole path, played by one input script on the screen a
// player sees (1280 x 720) through the real main menu: "Custom Maps", a new
// park built with the editor's own buttons (a blocked drop, turns, moves,
// the start marker moved), saved, played in the custom park scene, left
// through the pause menu, opened again with "Edit Map", changed and saved
// again. The same script plays the game itself:
//   parkline --headless --scene 0 --input tests/editor/fixtures/park-whole-path.input
// Every step is checked where it happens, so a fault anywhere on the way
// (the hand-off, the park surviving the loads, the editor on return) names
// its step.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "editor/CreateCostumMapScript.h"
#include "editor/ParkRecord.h"
#include "menu/MenuWorld.h"
#include "platform/InputScript.h"
#include "rider/PlayerScript.h"

namespace {

using pl::Vector3;

class ParkWholePath : public ::testing::Test {
protected:
    menutest::MenuWorld game;
    pl::InputScript script;

    void SetUp() override {
        const auto parsed = pl::InputScript::Load(
            std::filesystem::path(PARKLINE_SOURCE_DIR) / "tests/editor/fixtures/park-whole-path.input", script);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        // Presses are the script's own pointer events; the recorder only lists what was drawn.
        game.recorder.SetInner(&script);
        game.world.LoadSceneNow(0);
    }

    // Runs up to and including frame `last`.
    void RunThrough(int last) {
        while (game.frame() <= last)
            game.RunFrames(1);
    }

    CreateCostumMapScript* Editor() {
        pl::GameObject* cam = game.world.Find("Main Camera");
        return cam ? cam->GetComponent<CreateCostumMapScript>() : nullptr;
    }
    MenuScript* Menu() {
        pl::GameObject* cam = game.world.Find("Main Camera");
        return cam ? cam->GetComponent<MenuScript>() : nullptr;
    }

    // The ramps in the scene by name (each park here has one of a kind).
    std::map<std::string, pl::GameObject*> RampsByName() {
        std::map<std::string, pl::GameObject*> out;
        for (pl::GameObject* r : game.world.FindGameObjectsWithTag(kRampsTag)) {
            if (r->pendingDestroy())
                continue;
            EXPECT_TRUE(out.emplace(r->name, r).second) << "two of " << r->name;
        }
        return out;
    }
    // The stored park's ramps by their template's name, with position and angles.
    struct Stored {
        Vector3 position, euler;
    };
    std::map<std::string, Stored> StoredByName(const ParkRecord& r, const CreateCostumMapScript& e) {
        std::map<std::string, Stored> out;
        EXPECT_EQ(r.Kinds.size(), r.Positions.size());
        EXPECT_EQ(r.Kinds.size(), r.EulerAngles.size());
        for (size_t i = 0; i < r.RampCount(); ++i) {
            EXPECT_GE(r.Kinds[i], 0);
            EXPECT_LT(r.Kinds[i], static_cast<int>(e.Ramps.size()));
            out[e.Ramps[static_cast<size_t>(r.Kinds[i])]->name] = {r.Positions[i], r.EulerAngles[i]};
        }
        return out;
    }
    static void ExpectNear(Vector3 a, Vector3 b, float tolerance, const std::string& what) {
        EXPECT_LT(Vector3::Distance(a, b), tolerance)
            << what << " at (" << a.x << ", " << a.y << ", " << a.z << "), wanted (" << b.x << ", " << b.y
            << ", " << b.z << ")";
    }
    // The same heading: angles read back from a rotation may differ in the last digits.
    static void ExpectAngles(Vector3 a, Vector3 b, const std::string& what) {
        EXPECT_LT(pl::Quaternion::Angle(pl::Quaternion::Euler(a), pl::Quaternion::Euler(b)), 0.01f)
            << what << " turned (" << a.x << ", " << a.y << ", " << a.z << "), wanted (" << b.x << ", " << b.y
            << ", " << b.z << ")";
    }
};

TEST_F(ParkWholePath, BuildSavePlayComeBackEditAndSaveAgain) {
    // ---- a new park: the first kicker accepted, the bank dropped onto it ----
    RunThrough(92);
    CreateCostumMapScript* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->enabled) << "\"Custom Maps\" opens the editor";
    ASSERT_FALSE(Menu()->enabled);
    ASSERT_EQ(editor->Stage, 2) << "\"Create New\", \"Yes\"";
    ASSERT_NE(editor->InstRamp, nullptr);
    EXPECT_EQ(editor->InstRamp->name, "BankLow(Clone)");
    EXPECT_FALSE(editor->AcceptedPlace) << "the bank lies on the kicker";
    EXPECT_NE(game.recorder.FindTexture(editor->RedRingTexture->name), nullptr) << "the red ring";
    const pl::GuiItem* accept = game.recorder.FindTexture(editor->AcceptIcon->name);
    ASSERT_NE(accept, nullptr);
    EXPECT_FALSE(accept->enabled);

    // ---- saved: the record holds what was built ----
    RunThrough(192);
    EXPECT_EQ(editor->InstRamp, nullptr);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Box, "Saved as park 0"), nullptr);
    EXPECT_EQ(editor->SavedCustoms, 1);
    const ParkRecord first = ReadParkRecord(*game.prefs, 0);
    EXPECT_EQ(first.Park, 1);
    EXPECT_EQ(first.Sur, 1);
    EXPECT_FALSE(first.Inside);
    std::map<std::string, Stored> stored = StoredByName(first, *editor);
    ASSERT_EQ(stored.size(), 2u);
    ASSERT_TRUE(stored.count("KickerSmall") && stored.count("BankLow"));
    // Moved with the camera by the drags: the kicker 10 m right of the view's
    // first middle, the bank 10 m left and (picked up again) 10 m ahead.
    ExpectNear(stored["KickerSmall"].position, {310.0f, 0.1f, 265.0f}, 0.6f, "kicker");
    ExpectAngles(stored["KickerSmall"].euler, {270.0f, 90.0f, 0.0f}, "kicker");
    ExpectNear(stored["BankLow"].position, {290.0f, 0.1f, 275.0f}, 0.6f, "bank");
    ExpectAngles(stored["BankLow"].euler, {270.0f, 45.0f, 0.0f}, "bank");
    ExpectNear(first.SpawnPos, {295.0f, 1.0f, 295.0f}, 0.6f, "start marker");
    ExpectAngles(first.SpawnEul, {0.0f, 225.0f, 0.0f}, "start marker");

    // ---- "Play Map": the park built in the custom park scene, in free mode ----
    RunThrough(230);
    ASSERT_EQ(game.world.activeScene(), kCustomParkScene);
    EXPECT_EQ(game.world.Find(kCustomMapObjectName), nullptr) << "the builder removes itself";
    pl::GameObject* runObject = game.world.Find("MenuToMapPfb(Clone)");
    ASSERT_NE(runObject, nullptr);
    EXPECT_EQ(runObject->GetComponent<MenuToMap>()->GameMode, 2);
    {
        const auto built = RampsByName();
        ASSERT_EQ(built.size(), 2u);
        for (const auto& [name, want] : stored) {
            ASSERT_TRUE(built.count(name + "(Clone)")) << name;
            EXPECT_EQ(built.at(name + "(Clone)")->transform().position(), want.position) << name;
        }
        pl::GameObject* base = game.world.Find("ParkSmall(Clone)");
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->layer, kRideableParkLayer);
    }
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    ExpectNear(rider->transform().position(), first.SpawnPos, 0.3f, "the rider at the start");
    const Vector3 ahead = rider->transform().forward();
    EXPECT_LT(Vector3::Angle({ahead.x, 0.0f, ahead.z}, pl::Quaternion::Euler(first.SpawnEul) * Vector3::forward()),
              2.0f)
        << "facing the marker's way";

    // ---- the ride: pedalled off the start, on his bike ----
    RunThrough(400);
    EXPECT_GT(Vector3::Distance(rider->transform().position(), first.SpawnPos), 3.0f);
    EXPECT_TRUE(rider->enabled);
    EXPECT_TRUE(game.Events("fallRequested").empty());

    // ---- pause, "Quit", "Yes": the main menu, the editor asleep beside it ----
    RunThrough(460);
    ASSERT_EQ(game.world.activeScene(), 0);
    ASSERT_EQ(game.Events("runLeft").size(), 1u);
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->enabled);
    EXPECT_TRUE(Menu()->enabled);
    EXPECT_TRUE(RampsByName().empty()) << "no park left in the menu";

    // ---- "Custom Maps", "Edit Map": the ramps where they were saved ----
    RunThrough(555);
    EXPECT_TRUE(editor->enabled);
    ASSERT_EQ(editor->Stage, 2);
    EXPECT_EQ(editor->IDPark, 0);
    {
        const auto loaded = RampsByName();
        ASSERT_EQ(loaded.size(), 2u);
        for (const auto& [name, want] : stored) {
            ASSERT_TRUE(loaded.count(name + "(Clone)")) << name;
            const pl::Transform& t = loaded.at(name + "(Clone)")->transform();
            EXPECT_EQ(t.position(), want.position) << name;
            ExpectAngles(t.eulerAngles(), want.euler, name);
            EXPECT_EQ(t.gameObject().layer, kParkEditorObjectLayer) << name;
        }
        pl::GameObject* marker = game.world.Find(kStartMarkerName);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->transform().position(), first.SpawnPos);
        ExpectAngles(marker->transform().eulerAngles(), first.SpawnEul, "start marker");
    }

    // ---- a mini quarter added, the kicker moved 5 m ahead, saved again, out ----
    RunThrough(script.lastFrame() + 10);
    EXPECT_EQ(game.world.activeScene(), 0);
    EXPECT_TRUE(Menu()->enabled) << "\"Back\" hands over to the menu";
    EXPECT_FALSE(editor->enabled);
    EXPECT_EQ(CountParks(*game.prefs), 1) << "saved into the same slot";
    const ParkRecord second = ReadParkRecord(*game.prefs, 0);
    std::map<std::string, Stored> again = StoredByName(second, *editor);
    ASSERT_EQ(again.size(), 3u);
    ASSERT_TRUE(again.count("QuarterMini") && again.count("KickerSmall") && again.count("BankLow"));
    EXPECT_EQ(again["BankLow"].position, stored["BankLow"].position) << "untouched, bit for bit";
    ExpectAngles(again["BankLow"].euler, stored["BankLow"].euler, "bank");
    ExpectNear(again["KickerSmall"].position, stored["KickerSmall"].position + Vector3{0.0f, 0.0f, 5.0f}, 0.05f,
               "kicker");
    ExpectAngles(again["KickerSmall"].euler, stored["KickerSmall"].euler, "kicker");
    ExpectNear(again["QuarterMini"].position, {300.0f, 0.1f, 265.0f}, 0.6f, "mini quarter");
    EXPECT_EQ(second.SpawnPos, first.SpawnPos);
    EXPECT_TRUE(RampsByName().empty()) << "leaving the editor clears its park";
}

}  // namespace
