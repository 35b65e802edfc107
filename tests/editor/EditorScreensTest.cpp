// The editor's screens as drawn: the park list's buttons and their states,
// the yes/no box, the side panels, the saved notice, exit and close.
#include <gtest/gtest.h>

#include "EditorWorld.h"
#include "editor/EditorRules.h"
#include "platform/RenderSettings.h"

namespace editortest {
namespace {

using pl::GuiControlKind;

// A button that isn't drawn is recorded as a failure before false is returned, so
// EXPECT_FALSE(Enabled(...)) can't pass just because the button is missing.
bool Enabled(EditorWorld& game, std::string_view text) {
    const pl::GuiItem* item = game.Drawn(GuiControlKind::Button, text);
    EXPECT_NE(item, nullptr) << text;
    return item && item->enabled;
}

TEST(ParkEditorList, WithNoParkOnlyCreateNewAndBackAreEnabled) {
    EditorWorld game;
    game.Open();
    EXPECT_FALSE(Enabled(game, "Play Map"));
    EXPECT_TRUE(Enabled(game, "Create New"));
    EXPECT_FALSE(Enabled(game, "Edit Map"));
    EXPECT_FALSE(Enabled(game, "Delete Map"));
    EXPECT_TRUE(Enabled(game, "Back"));
    // Asked through Drawn, because Enabled would count the missing button as a failure.
    EXPECT_EQ(game.Drawn(GuiControlKind::Button, "Park 0"), nullptr);
}

TEST(ParkEditorList, TenParksDisableCreateNew) {
    EditorWorld game;
    // Ten parks fill both columns of five, so there is no place left for a new one.
    game.StoreParks(10);
    game.Open();
    EXPECT_EQ(game.editor->SavedCustoms, 10);
    EXPECT_FALSE(Enabled(game, "Create New"));
    EXPECT_TRUE(Enabled(game, "Play Map"));
    EXPECT_TRUE(Enabled(game, "Edit Map"));
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(game.Drawn(GuiControlKind::Button, "Park " + std::to_string(i)), nullptr) << i;
    EXPECT_FALSE(Enabled(game, "Park 0")) << "the picked slot is marked by being disabled";
    EXPECT_TRUE(Enabled(game, "Park 9"));
}

TEST(ParkEditorList, SixParksPutSlotFiveAtTheTopOfTheSecondColumn) {
    EditorWorld game;
    game.StoreParks(6);
    game.Open();
    const pl::GuiItem* four = game.Drawn(GuiControlKind::Button, "Park 4");
    const pl::GuiItem* five = game.Drawn(GuiControlKind::Button, "Park 5");
    ASSERT_TRUE(four && five);
    // Slot 4 closes the first column at 0.2 + 4 * 0.15 = 0.8 of the height; slot 5 starts over at
    // 0.2.
    EXPECT_NEAR(four->rect.x, 0.4f * kW, 0.01f);
    EXPECT_NEAR(four->rect.y, 0.8f * kH, 0.01f);
    EXPECT_NEAR(five->rect.x, 0.7f * kW, 0.01f);
    EXPECT_NEAR(five->rect.y, 0.2f * kH, 0.01f);
    EXPECT_EQ(game.Drawn(GuiControlKind::Button, "Park 6"), nullptr);
}

TEST(ParkEditorList, DeletingWithSlotTwoPickedAsksAboutParkTwoAndLeavesSlotOnePicked) {
    EditorWorld game;
    game.StoreParks(4);
    CreateCostumMapScript& e = game.Open();
    // Read before the deletion, because park 3's record is expected under park 2's key afterwards.
    // The remaining parks close the gap and keep the slots 0 to 2.
    const std::string third = game.prefs->GetString("Park3Positions");
    ASSERT_TRUE(game.Press("Park 2"));
    EXPECT_EQ(e.PickedLoad, 2);
    ASSERT_TRUE(game.Press("Delete Map"));
    EXPECT_TRUE(e.ShowYesNoBox);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Are you sure you want to delete Park 2?"), nullptr);
    EXPECT_FALSE(Enabled(game, "Play Map")) << "the list waits for the answer";
    EXPECT_FALSE(Enabled(game, "Park 0"));
    ASSERT_TRUE(game.Press("Yes"));
    EXPECT_FALSE(e.ShowYesNoBox);
    EXPECT_EQ(e.SavedCustoms, 3);
    // The pick moves one slot down with the deletion, from 2 to 1, and the disabled "Park 1"
    // button below shows the same.
    EXPECT_EQ(e.PickedLoad, 1);
    EXPECT_EQ(game.prefs->GetString("Park2Positions"), third) << "park 3 moved down";
    EXPECT_EQ(game.Drawn(GuiControlKind::Button, "Park 3"), nullptr);
    EXPECT_FALSE(Enabled(game, "Park 1"));
}

TEST(ParkEditorList, NoLeavesTheParksAlone) {
    EditorWorld game;
    game.StoreParks(2);
    CreateCostumMapScript& e = game.Open();
    ASSERT_TRUE(game.Press("Delete Map"));
    ASSERT_TRUE(game.Press("No"));
    EXPECT_FALSE(e.ShowYesNoBox);
    EXPECT_EQ(e.MapCount(), 2);
}

TEST(ParkEditorList, CreateNewOpensTheEditingScreenOnTheNextFreeSlot) {
    EditorWorld game;
    game.StoreParks(3);
    CreateCostumMapScript& e = game.Open();
    ASSERT_TRUE(game.Press("Create New"));
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Are you sure you want to create a new map?"), nullptr);
    ASSERT_TRUE(game.Press("Yes"));
    EXPECT_EQ(e.Stage, 2);
    // Slots count from 0, so the three stored parks hold 0 to 2 and the new one gets 3.
    EXPECT_EQ(e.IDPark, 3);
    EXPECT_NE(e.InstPark, nullptr);
    EXPECT_NE(e.InstTerrain, nullptr);
    EXPECT_NE(game.world.Find(kStartMarkerName), nullptr);
    EXPECT_EQ(game.Camera().position(), e.ShowParkTrans->transform().position());
    // The tool column's six pictures and the view column's four.
    for (const pl::TexturePtr& icon : e.Menu1Icons)
        EXPECT_NE(game.recorder.FindTexture(icon->name), nullptr);
    for (const pl::TexturePtr& icon : {e.ZoomInTexture, e.ZoomOutTexture, e.SaveIcon, e.ExitIcon})
        EXPECT_NE(game.recorder.FindTexture(icon->name), nullptr);

    // Saved, the notice reads the slot for two seconds.
    ASSERT_TRUE(game.PressPicture(e.SaveIcon));
    EXPECT_EQ(e.SavedCustoms, 4);
    EXPECT_NE(game.Drawn(GuiControlKind::Box, "Saved as park 3"), nullptr);
    // The checks at 105 and 125 frames lie on either side of the two seconds, which are 120 frames
    // at 60 a second. A change to the frame step or to the notice's duration has to move both.
    game.RunFrames(105);
    EXPECT_NE(game.Drawn(GuiControlKind::Box, "Saved as park 3"), nullptr);
    game.RunFrames(20);
    EXPECT_EQ(game.Drawn(GuiControlKind::Box, "Saved as park 3"), nullptr);
}

TEST(ParkEditorPanels, EachToolOpensItsPanelAndTheBackButtonCloses) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    ASSERT_TRUE(game.PressPicture(e.Menu1Icons[0]));
    // Menu icon i opens panel i + 1, as the presses on icons 3, 4 and 5 show further down with
    // panels 4, 5 and 6. Icon 2 is different: it switches to the indoor hall and leaves no panel
    // open.
    EXPECT_EQ(e.NewStage, 1);
    for (const pl::TexturePtr& pic : e.RampCatPics)
        EXPECT_NE(game.recorder.FindTexture(pic->name), nullptr);
    // Category 5: the rails; its ramps, and one of them carried.
    const pl::GuiItem* cat = game.recorder.FindTexture(e.RampCatPics[4]->name);
    ASSERT_NE(cat, nullptr);
    // The categories lie in a scrolling list, so the click goes to the part of the picture that is
    // visible. It takes effect in the frames run after it.
    game.recorder.Click(cat->visibleRect);
    game.RunFrames(3);
    // A category's panel is its index plus 10, here 4 + 10. Back goes up one level at a time: from
    // 14 to the categories at 1, then to 0.
    EXPECT_EQ(e.NewStage, 14);
    const RampCats& rails = e.RampCategories[4];
    ASSERT_TRUE(game.PressPicture(rails.PicsInCat[1]));
    ASSERT_NE(e.InstRamp, nullptr);
    EXPECT_EQ(e.InstRamp->name, rails.RampsInCat[1]->name + "(Clone)");
    ASSERT_TRUE(game.PressPicture(e.BackIcon));
    EXPECT_EQ(e.NewStage, 1);
    ASSERT_TRUE(game.PressPicture(e.BackIcon));
    EXPECT_EQ(e.NewStage, 0);

    // Surroundings: the sky, terrain and light of the choice.
    ASSERT_TRUE(game.PressPicture(e.Menu1Icons[3]));
    EXPECT_EQ(e.NewStage, 4);
    // Opening another panel lets go of the carried ramp, but the object itself stays in the scene,
    // as the count by tag shows.
    EXPECT_EQ(e.InstRamp, nullptr);
    EXPECT_EQ(game.world.FindGameObjectsWithTag(kRampsTag).size(), 1u)
        << "a ramp that fits stays where it was put";
    ASSERT_TRUE(game.PressPicture(e.SurroundingsPics[2]));
    EXPECT_EQ(e.CurrentSur, 2);
    EXPECT_EQ(e.InstTerrain->name, e.Terrains[2]->name + "(Clone)");
    EXPECT_EQ(pl::RenderSettings::Ensure(game.world).skybox, e.SkyboxMaterials[2]);

    // Park base: a larger one.
    ASSERT_TRUE(game.PressPicture(e.Menu1Icons[4]));
    EXPECT_EQ(e.NewStage, 5);
    ASSERT_TRUE(game.PressPicture(e.ParkSizePics[2]));
    EXPECT_EQ(e.CurrentPark, 2);
    EXPECT_EQ(e.InstPark->name, e.Parks[2]->name + "(Clone)");

    // Ramp textures.
    ASSERT_TRUE(game.PressPicture(e.Menu1Icons[5]));
    EXPECT_EQ(e.NewStage, 6);
    ASSERT_TRUE(game.PressPicture(e.RampMaterialPics[1]));
    EXPECT_EQ(e.CurrentRampMat, 1);
    // Set n uses the textures 2n and 2n + 1, one for each ramp material, so set 1 takes 2 and 3.
    EXPECT_EQ(e.Ramp1Mat->mainTexture(), e.RampTextures[2]);
    EXPECT_EQ(e.Ramp2Mat->mainTexture(), e.RampTextures[3]);

    // Indoor: the hall of the same size.
    ASSERT_TRUE(game.PressPicture(e.Menu1Icons[2]));
    EXPECT_TRUE(e.ParkInside);
    EXPECT_EQ(e.NewStage, 0);
    // The base size chosen above, 2, also picks the hall from ParksIndoor, so the size survives
    // the switch indoors.
    EXPECT_EQ(e.InstPark->name, e.ParksIndoor[2]->name + "(Clone)");
}

TEST(ParkEditorPanels, TheScrollPositionIsSharedAndTheBarKeepsAFixedWidth) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    // The panel is set directly, so that no button press comes between the scroll position given
    // here and the frame that draws it.
    e.NewStage = 1;
    e.scrollPosition = {0.0f, 40.0f};
    game.RunFrames(1);
    EXPECT_FLOAT_EQ(e.CustomSkin->verticalScrollbar.fixedWidth, 0.06f * kH);
    EXPECT_FLOAT_EQ(e.CustomSkin->verticalScrollbarThumb.fixedWidth, 0.06f * kH);
    EXPECT_FLOAT_EQ(e.scrollPosition.y, 40.0f) << "seven categories scroll";
    e.NewStage = 10;
    game.RunFrames(1);
    // Checked as "at most", because a shorter list may pull the position back to what it can
    // scroll.
    EXPECT_LE(e.scrollPosition.y, 40.0f) << "not reset on a panel change";
    // A category of four is filled below with an empty box up to five tiles.
    e.scrollPosition = {};
    game.RunFrames(1);
    bool filler = false;
    // Looks for a box one tile high (0.15 of the height) in the fifth place: the list starts at
    // 0.24 and four tiles take 0.6. Half a pixel of difference is allowed, and one match among the
    // boxes is enough.
    for (const pl::GuiItem* box : game.recorder.FindAll(GuiControlKind::Box))
        filler |= std::abs(box->rect.height - 0.15f * kH) < 0.5f &&
                  std::abs(box->rect.y - (0.24f + 0.6f) * kH) < 0.5f;
    EXPECT_TRUE(filler);
}

TEST(ParkEditorExit, TheConfirmationCancelsOrLeavesTheParkUnsaved) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    // An accepted ramp gives the park a change that leaving has to throw away.
    e.DeleteAndSpawnRamp(0);
    game.RunFrames(2);
    e.AcceptRampSpot();
    ASSERT_TRUE(game.PressPicture(e.ExitIcon));
    EXPECT_TRUE(e.TriedToBackOut);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Are you sure you want to exit? Changes will not be saved"),
              nullptr);
    EXPECT_EQ(game.recorder.FindTexture(e.SaveIcon->name), nullptr) << "only the box is drawn";
    ASSERT_TRUE(game.Press("Cancel"));
    EXPECT_FALSE(e.TriedToBackOut);
    // In the editing screen the back key asks first, like the exit icon; it doesn't leave at once.
    game.Tap(pl::KeyCode::Escape);
    EXPECT_TRUE(e.TriedToBackOut) << "the back key opens it too";
    ASSERT_TRUE(game.Press("Exit"));
    // One more frame lets the removal of the park's objects finish before the scene is searched
    // for them.
    game.RunFrames(1);
    EXPECT_EQ(e.Stage, 4);
    EXPECT_EQ(e.NewStage, 0);
    EXPECT_TRUE(game.world.FindGameObjectsWithTag(kRampsTag).empty());
    EXPECT_EQ(game.world.Find(kStartMarkerName), nullptr);
    EXPECT_EQ(e.InstPark, nullptr);
    EXPECT_EQ(e.MapCount(), 0) << "nothing was saved";
    EXPECT_EQ(game.Camera().position(), e.StartPos);
    EXPECT_EQ(pl::RenderSettings::Ensure(game.world).skybox, e.MenuSkybox);
}

TEST(ParkEditorExit, TheMenuStageGetsItsRampTexturesBack) {
    EditorWorld game;
    CreateCostumMapScript& e = game.Open();
    // The stage wears the third set; the park is built with the first, then the second.
    e.ChangeRampMat(2);
    // The same two materials are used on the stage and in the park, and just their textures are
    // swapped. The pointers taken here are what leaving has to put back, the bump map included.
    const pl::TexturePtr main1 = e.Ramp1Mat->mainTexture(), main2 = e.Ramp2Mat->mainTexture();
    const pl::TexturePtr bump1 = e.Ramp1Mat->GetTexture("_BumpMap");
    ASSERT_TRUE(game.Press("Create New"));
    ASSERT_TRUE(game.Press("Yes"));
    ASSERT_EQ(e.Stage, 2);
    EXPECT_EQ(e.Ramp1Mat->mainTexture(), e.RampTextures[0]) << "a new park starts on the first set";
    // A second change inside the park shows that the look from before the park comes back, not the
    // one worn before the latest change.
    e.ChangeRampMat(1);
    ASSERT_TRUE(game.PressPicture(e.ExitIcon));
    ASSERT_TRUE(game.Press("Exit"));
    EXPECT_EQ(e.Stage, 4);
    EXPECT_EQ(e.Ramp1Mat->mainTexture(), main1);
    EXPECT_EQ(e.Ramp2Mat->mainTexture(), main2);
    EXPECT_EQ(e.Ramp1Mat->GetTexture("_BumpMap"), bump1);
}

TEST(ParkEditorClose, BackHandsOverToTheMenu) {
    EditorWorld game;
    CreateCostumMapScript& e = game.Open();
    // The menu and the editor sit on the same object and take turns: "Back" disables the editor
    // and shows the menu, and "Custom Maps" enables the editor again.
    auto* menu = e.gameObject().GetComponent<parkline::DevMenuPort>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(game.Press("Back"));
    EXPECT_FALSE(e.enabled);
    EXPECT_TRUE(menu->menuShown);
    // A disabled editor draws nothing, so its list is gone from the screen.
    EXPECT_EQ(game.Drawn(GuiControlKind::Button, "Create New"), nullptr);
    ASSERT_TRUE(game.Press("Custom Maps"));
    EXPECT_TRUE(e.enabled);
    EXPECT_NE(game.Drawn(GuiControlKind::Button, "Create New"), nullptr);
    // The back key closes the list too.
    game.Tap(pl::KeyCode::Escape);
    // On the list the back key closes the editor directly, with no question first.
    EXPECT_FALSE(e.enabled);
}

}  // namespace
}  // namespace editortest
