// The pause screens of a run, pressed through the GUI recorder: the pause
// button and Escape, the pause menu, the respawn point, quitting, the trick
// and grind lists and their size on narrow screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunWorld.h"
#include "platform/Rigidbody.h"
#include "run/RunScreenRules.h"
#include "save/PrefKeys.h"

namespace {

using runtest::RunWorld;

// Presses a drawn text button: the two frames the press takes, and one to
// draw what it opened.
void Press(RunWorld& game, const char* text) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's later
    // checks still run. The click finds the button among the items last drawn, so a frame must
    // have been run since its screen opened.
    ASSERT_TRUE(game.recorder.Click(text)) << "no button \"" << text << "\" on the screen";
    game.RunFrames(3);
}

const pl::GuiItem* Button(RunWorld& game, const char* text) {
    // Searching by kind keeps labels out of the way. The result is null when no such button was
    // drawn, and it describes the last drawing only, so the tests ask again after each step.
    return game.recorder.Find(pl::GuiControlKind::Button, text);
}

TEST(RunPauseMenu, ThePauseButtonAndEscapeBothOpenIt) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    game.RunFrames(1);
    const pl::GuiItem* pause = game.recorder.FindTexture("PauseButton");
    ASSERT_NE(pause, nullptr) << "the pause button is on the HUD";
    const float W = game.recorder.screenWidth(), H = game.recorder.screenHeight();
    EXPECT_FLOAT_EQ(pause->rect.x, W * m.GUIPositions[8].x);
    EXPECT_FLOAT_EQ(pause->rect.y, H * m.GUIPositions[8].y);
    // The height is a fraction of the screen's width, unlike the y position, which is a fraction
    // of its height.
    EXPECT_FLOAT_EQ(pause->rect.height, W * m.GUISizes[8].y) << "sized from the width";

    // Clicked by its rectangle because the button is a picture and has no text to search for.
    game.recorder.Click(pause->rect);
    game.RunFrames(2);
    ASSERT_TRUE(m.ShowQuit);
    // Pausing does two things, stopping the time and disabling the rider. Leaving the pause has to
    // undo both, which is checked after "Resume".
    EXPECT_EQ(game.world.time().timeScale(), 0.0f);
    EXPECT_FALSE(game.Rider()->enabled);
    // One more frame, so that the items looked at come from a drawing made entirely while paused.
    game.RunFrames(1);
    EXPECT_EQ(game.recorder.FindTexture("PauseButton"), nullptr) << "hidden while paused";
    for (const char* b : {"Show Trick List", "Set RP", "Go to RP", "Quit", "Resume"})
        EXPECT_NE(Button(game, b), nullptr) << b;
    for (const char* l : {"Menu", "Respawn Position (RP)", "Quit to menu"})
        EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, l), nullptr) << l;
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, m.TimeString), nullptr)
        << "the HUD stays under it";

    Press(game, "Resume");
    EXPECT_FALSE(m.ShowQuit);
    EXPECT_EQ(game.world.time().timeScale(), 1.0f);
    EXPECT_TRUE(game.Rider()->enabled);

    game.Tap(pl::KeyCode::Escape);
    EXPECT_TRUE(m.ShowQuit);
    game.RunFrames(1);
    EXPECT_NE(Button(game, "Resume"), nullptr);
    game.Tap(pl::KeyCode::Escape);
    EXPECT_FALSE(m.ShowQuit);
}

TEST(RunPauseMenu, TheKeyboardAloneReachesEveryButtonAndPressesResume) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    game.RunFrames(2);
    game.Tap(pl::KeyCode::Escape);
    ASSERT_TRUE(m.ShowQuit);
    game.RunFrames(1);
    std::vector<std::string> seen;
    // Each Tab moves the focus once, and the focused item's text is noted after it. The walk ends
    // at "Resume"; the limit of eight, more than the menu's five buttons, stops the loop if the
    // focus never gets there.
    for (int i = 0; i < 8; ++i) {
        game.Tap(pl::KeyCode::Tab);
        for (const pl::GuiItem& item : game.recorder.items())
            if (item.focused)
                seen.push_back(item.text);
        if (!seen.empty() && seen.back() == "Resume")
            break;
    }
    // front() and back() need at least one entry, so an empty list must end the test here.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "Show Trick List") << "reading order starts at the top";
    EXPECT_EQ(seen.back(), "Resume");
    // Return presses whatever has the focus, which the walk has just brought to "Resume".
    game.Tap(pl::KeyCode::Return);
    EXPECT_FALSE(m.ShowQuit);
    EXPECT_TRUE(game.Rider()->enabled);
}

TEST(RunPauseMenu, APadThatGoesAwayPausesTheRunOnce) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    // The pad has to be known before it can go away, so it is connected first, and connecting
    // alone must not pause.
    game.input.Add(game.frame(), pl::PadEvent{pl::PadEvent::Kind::Connected, 0, 0.0f});
    game.RunFrames(2);
    ASSERT_FALSE(m.ShowQuit);
    game.input.Add(game.frame(), pl::PadEvent{pl::PadEvent::Kind::Disconnected, 0, 0.0f});
    game.RunFrames(1);
    EXPECT_TRUE(m.ShowQuit);
    EXPECT_EQ(game.world.time().timeScale(), 0.0f);
    // Already paused: a second pad going away must not resume the run.
    game.input.Add(game.frame(), pl::PadEvent{pl::PadEvent::Kind::Connected, 0, 0.0f});
    game.RunFrames(1);
    game.input.Add(game.frame(), pl::PadEvent{pl::PadEvent::Kind::Disconnected, 0, 0.0f});
    game.RunFrames(1);
    EXPECT_TRUE(m.ShowQuit);
}

// "Set RP" needs a rider who is grounded and not on a rail. The three parts change one condition
// at a time, while "Go to RP" is looked at in the first two and stays usable in both.
TEST(RunPauseMenu, SetRPIsGreyedOutInTheAirAndOnARail) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    PlayerScript* rider = game.Rider();
    game.RunFrames(30);
    ASSERT_TRUE(rider->Grounded);
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    ASSERT_NE(Button(game, "Set RP"), nullptr);
    EXPECT_TRUE(Button(game, "Set RP")->enabled) << "on the ground";
    EXPECT_TRUE(Button(game, "Go to RP")->enabled);
    // Resumed before he is lifted: while paused the rider is disabled and would not notice that
    // the ground is gone.
    game.Tap(pl::KeyCode::Escape);

    // Lifted well above the runway: in the air when paused.
    rider->transform().SetPosition(rider->transform().position() + pl::Vector3{0.0f, 6.0f, 0.0f});
    // A few frames for his ground probe to run at the new height; six units up he cannot have
    // landed again by then.
    game.RunFrames(3);
    ASSERT_FALSE(rider->Grounded);
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    EXPECT_FALSE(Button(game, "Set RP")->enabled) << "in the air";
    EXPECT_TRUE(Button(game, "Go to RP")->enabled);
    // The click itself succeeds, because a greyed button is still drawn. What must not happen is
    // the question opening, so QuitTo stays 0.
    ASSERT_TRUE(game.recorder.Click("Set RP"));
    game.RunFrames(2);
    EXPECT_EQ(m.QuitTo, 0) << "a greyed button does nothing";

    // On a rail: grounded by the probe, but grinding.
    rider->Grounded = true;
    // Set by hand while the game is paused, so the disabled rider does not overwrite it. With
    // Grounded true as well, the rail is the only thing left that can grey the button.
    rider->Sliding = game.world.Find("RailA");
    ASSERT_TRUE(rider->Sliding);
    game.RunFrames(1);
    EXPECT_FALSE(Button(game, "Set RP")->enabled) << "on a rail";
}

// Sets the point, rides off, and returns to it. It runs in mode 1, and the fall a respawn goes
// through must not earn a letter there.
TEST(RunPauseMenu, SetRPThenGoToRPBringsTheRiderBackWithOneFallAndNoLetter) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 1);
    PlayerScript* rider = game.Rider();
    game.Key(pl::KeyCode::UpArrow, true);
    game.RunFrames(60);
    game.Key(pl::KeyCode::UpArrow, false);
    // A second without the key, so that he is settled on the ground; in the air "Set RP" would be
    // greyed.
    game.RunFrames(60);
    ASSERT_TRUE(rider->Grounded);

    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    Press(game, "Set RP");
    // QuitTo holds which question is open: 2 is the one for setting the point, and 0 means the
    // plain menu.
    EXPECT_EQ(m.QuitTo, 2);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label,
                                 "Are you sure you want to set the Respawn position to here?"),
              nullptr);
    EXPECT_EQ(Button(game, "Resume"), nullptr) << "the dialog replaces the menu";
    // Read while the dialog is still open. Time stands still, so this is where he was when the
    // pause began.
    const pl::Vector3 pausedAt = rider->transform().position();
    Press(game, "Yes");
    pl::GameObject* spawn = game.world.Find("SpawnPos");
    ASSERT_NE(spawn, nullptr);
    // The respawn point is the map's "SpawnPos" object itself, which "Yes" moves. The position is
    // kept as a value for the comparisons after the ride.
    const pl::Vector3 point = spawn->transform().position();
    EXPECT_LT(pl::Vector3::Distance(point, pausedAt), 1e-4f) << "where he stood when paused";
    EXPECT_FALSE(m.ShowQuit) << "the game goes on";
    EXPECT_EQ(game.world.time().timeScale(), 1.0f);
    EXPECT_TRUE(rider->enabled);

    // Away from it, then back.
    game.Key(pl::KeyCode::UpArrow, true);
    game.RunFrames(90);
    game.Key(pl::KeyCode::UpArrow, false);
    // He must be clearly away first, or the check for being within 0.5 of the point after the
    // respawn would pass without one.
    ASSERT_GT(pl::Vector3::Distance(rider->transform().position(), point), 3.0f);
    // Puts a trick on the display, so that finding the text empty after the respawn means it was
    // cleared.
    m.TrickNameReleased("X-Up");
    // Counted just before the respawn, so that falls logged earlier do not count against the one
    // expected.
    const size_t fallsBefore = game.Events("fallRequested").size();
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    Press(game, "Go to RP");
    EXPECT_NE(
        game.recorder.Find(pl::GuiControlKind::Label, "Are you sure you want to go to the Respawn position?"),
        nullptr);
    Press(game, "Yes");
    EXPECT_LT(pl::Vector3::Distance(rider->transform().position(), point), 0.5f);
    EXPECT_FALSE(m.ShowQuit);
    EXPECT_TRUE(rider->enabled);
    EXPECT_EQ(m.LastTricksText, "");
    // Two seconds for the fall to run its course, so that a second fall or a late letter would
    // show as well.
    game.RunFrames(120);
    const auto falls = game.Events("fallRequested");
    ASSERT_EQ(falls.size(), fallsBefore + 1) << "one fall sequence";
    // The respawn asks for a fall without a rag doll.
    EXPECT_EQ(falls.back()->data["rag"], false);
    EXPECT_EQ(m.SkateLetters, 0) << "a respawn is no fall off the bike";
    EXPECT_LT(pl::Vector3::Distance(rider->transform().position(), point), 1.0f);
}

TEST(RunPauseMenu, NoKeepsTheMenuOpen) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    Press(game, "Quit");
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "Are you sure you want to exit the game?"),
              nullptr);
    Press(game, "No");
    // "No" closes only the question: QuitTo returns to 0 while ShowQuit stays set, so the menu is
    // drawn again and the game stays paused.
    EXPECT_EQ(m.QuitTo, 0);
    EXPECT_TRUE(m.ShowQuit);
    game.RunFrames(1);
    EXPECT_NE(Button(game, "Resume"), nullptr);
}

TEST(RunPauseMenu, QuitAndYesLeaveWithoutXPButChallengeLevelsStay) {
    RunWorld game;
    // A total other than zero shows both errors: points added for the unfinished run, or the
    // stored total being lost.
    game.prefs->SetInt(PrefKeys::AccPoints, 5000);
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    // The try runs as a sequence on the run manager. The third value, 460, is enough to lift
    // challenge 2 to level 1, and the level is in the profile two frames later, before the run is
    // left.
    m.StartSequence(m.ChallengeTry(0.0f, 0.0f, 460.0f, 0.0f, 0.0f));
    game.RunFrames(2);
    ASSERT_EQ(game.prefs->GetFloat(PrefKeys::Chal(2)), 1.0f);

    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    Press(game, "Quit");
    Press(game, "Yes");
    game.RunFrames(2);
    // Scene 0 is the main menu. The run manager outlives the load, which is why its flags can
    // still be read here.
    EXPECT_EQ(game.world.activeScene(), 0);
    EXPECT_TRUE(m.Exitting);
    EXPECT_FALSE(m.ShowQuit);
    EXPECT_EQ(game.world.time().timeScale(), 1.0f);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "Loading main menu..."), nullptr);
    EXPECT_EQ(game.recorder.Find(pl::GuiControlKind::Button, "Continue"), nullptr) << "no results";
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), 5000) << "no XP";
    // A run that is quit does not count as finished either, and no XP event may have been logged.
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::RunsFinished), 0);
    EXPECT_TRUE(game.Events("xpAdded").empty());
    EXPECT_EQ(game.prefs->GetFloat(PrefKeys::Chal(2)), 1.0f) << "the challenge level stays";
}

// The fall is a sequence of the run manager, which survives the change of scene, while the rider
// it acts on is destroyed with the map. Quitting therefore has to stop it.
TEST(RunPauseMenu, QuitRightAfterGoToRPLeavesNoFallRunningForAGoneRider) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    Press(game, "Go to RP");
    Press(game, "Yes");
    // Makes sure that the fall is still going when the run is quit; with nothing running, the
    // later check for 0 would mean nothing.
    ASSERT_GT(m.runningSequences(), 0) << "the fall runs on the run manager";
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    Press(game, "Quit");
    Press(game, "Yes");
    EXPECT_EQ(m.runningSequences(), 0);
    game.RunFrames(120);  // the rider is gone with the map; nothing may touch him
    EXPECT_EQ(game.world.Find("PlayerPfb(Clone)"), nullptr);
}

// ---------------------------------------------------------------------------
// Trick lists
// ---------------------------------------------------------------------------

TEST(RunTrickList, ShowsThePicturesAndNothingElse) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    // Both pictures are used by name below, so a missing one must end the test before that.
    ASSERT_TRUE(m.TrickListText && m.GrindListText) << "the template carries the pictures";
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    Press(game, "Show Trick List");
    game.RunFrames(1);
    ASSERT_TRUE(m.ShowTrickList);
    const pl::GuiItem* list = game.recorder.FindTexture(m.TrickListText->name);
    ASSERT_NE(list, nullptr);
    const float W = game.recorder.screenWidth(), H = game.recorder.screenHeight();
    ASSERT_GE(W, 1.6f * H) << "a wide screen";
    // The picture is twice as wide as it is high and takes 80% of the height. On a screen 720 high
    // that is 576 by 1152, and half the width, 0.8 * H, is taken off the middle to centre it.
    EXPECT_FLOAT_EQ(list->rect.height, 0.8f * H);
    EXPECT_FLOAT_EQ(list->rect.width, 1.6f * H);
    EXPECT_FLOAT_EQ(list->rect.x, 0.5f * W - 0.8f * H);
    EXPECT_EQ(game.recorder.Find(pl::GuiControlKind::Label, m.TimeString), nullptr) << "no clock";
    EXPECT_EQ(game.recorder.Find(pl::GuiControlKind::Label, m.PointsEarnedText), nullptr) << "no points";
    EXPECT_EQ(Button(game, "Resume"), nullptr);

    Press(game, "Grind List");
    game.RunFrames(1);
    // The two lists share one screen, so each switch must show one picture and take the other
    // away.
    EXPECT_NE(game.recorder.FindTexture(m.GrindListText->name), nullptr);
    EXPECT_EQ(game.recorder.FindTexture(m.TrickListText->name), nullptr);
    Press(game, "Trick List");
    game.RunFrames(1);
    EXPECT_NE(game.recorder.FindTexture(m.TrickListText->name), nullptr);
    Press(game, "Back");
    game.RunFrames(1);
    EXPECT_FALSE(m.ShowTrickList);
    EXPECT_NE(Button(game, "Resume"), nullptr) << "back in the pause menu";
}

TEST(RunTrickList, OnAFourByThreeScreenItIsNearlyAsWideAsTheScreen) {
    RunWorld game;
    // Set before the run is launched, so that everything is laid out for this size. A width of 1.6
    // * 768 = 1228.8 would not fit into 1024, so here the width sets the size: 0.96 * 1024 =
    // 983.04, and half of that, 491.52, for the height.
    game.gui->SetScreenSize(1024.0f, 768.0f);
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(1);
    Press(game, "Show Trick List");
    game.RunFrames(1);
    const pl::GuiItem* list = game.recorder.FindTexture(m.TrickListText->name);
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->rect.width, 0.96f * 1024.0f);
    EXPECT_FLOAT_EQ(list->rect.height, 0.48f * 1024.0f);
    EXPECT_FLOAT_EQ(list->rect.x + 0.5f * list->rect.width, 512.0f) << "centred";
}

}  // namespace
