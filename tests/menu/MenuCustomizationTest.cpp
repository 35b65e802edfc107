// The rider and bike screens, the colour screens, the camera options and the
// HUD layout editor, driven headless by presses on what was drawn. The
// rider's materials are shared by the whole process, so each test compares
// with what it stored or read itself, never with a colour another left.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera/SmoothFollow.h"
#include "content/maps/TestPark.h"
#include "content/RiderLauncher.h"
#include "menu/MenuWorld.h"
#include "rider/PlayerScript.h"
#include "save/ColorString.h"
#include "save/HudLayoutString.h"
#include "menu/CustomizationRules.h"
#include "platform/MeshRenderer.h"
#include "rider/HudLayout.h"

namespace {

using menutest::MenuWorld;

pl::GameObject* Named(MenuWorld& game, const std::string& name) {
    for (pl::GameObject* o : game.world.SceneObjects())
        if (o->name == name && !o->pendingDestroy())
            return o;
    return nullptr;
}

// A press, and one more frame so the last pass shows its outcome.
bool Go(MenuWorld& game, const std::string& text) {
    if (!game.Press(text))
        return false;
    game.RunFrames(1);
    return true;
}

int WheelButtons(MenuWorld& game) {
    int n = 0;
    for (const pl::GuiItem* b : game.recorder.FindAll(pl::GuiControlKind::Button))
        n += b->textureName == "ColorWheel";
    return n;
}

TEST(MenuCustomization, StoredSetupPicksItemsAndTheModelWearsThem) {
    MenuWorld game;
    game.prefs->SetString(PrefKeys::CustomSetup, "31x5");
    MenuScript& menu = game.StartMenu();
    ASSERT_GE(menu.Items.groups[2].items.size(), 4u);
    ASSERT_LE(menu.Items.groups[2].items.size(), 5u);  // so '5' is out of range
    EXPECT_EQ(std::vector<int>(menu.Selected.begin(), menu.Selected.begin() + 5), (std::vector<int>{3, 1, 0, 0, 0}));
    for (int i = 0; i < 5; ++i)
        for (size_t j = 0; j < menu.Items.groups[static_cast<size_t>(i)].items.size(); ++j) {
            pl::GameObject* item = Named(game, menu.Items.groups[static_cast<size_t>(i)].items[j]);
            ASSERT_NE(item, nullptr) << menu.Items.groups[static_cast<size_t>(i)].items[j];
            EXPECT_EQ(item->activeSelf(), static_cast<int>(j) == menu.Selected[static_cast<size_t>(i)])
                << item->name;
        }
    // The shirt's surface detail follows the shirt item.
    ASSERT_NE(menu.CustomMats[1], nullptr);
    EXPECT_EQ(menu.CustomMats[1]->GetTexture("_BumpMap"), menu.ShirtsNormal[1]);
}

TEST(MenuCustomization, NewProfileStoresTheFrameColourAsSteerColour) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    ASSERT_NE(menu.MainMat, nullptr);
    EXPECT_EQ(game.prefs->GetString(PrefKeys::SteerCol), ColorToString(menu.MainMat->color()));
    EXPECT_EQ(ColorToString(menu.SteerMat->color()), ColorToString(menu.MainMat->color()));
    EXPECT_EQ(menu.CurDesign, 0);
}

TEST(MenuCustomization, SecondColourButtonsFollowTheItemIndex) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    menu.Showing = MenuScript::kRiderScreen;
    game.RunFrames(1);
    EXPECT_EQ(WheelButtons(game), 5);
    // Shirt items 4 and up and shoe items 2 and up take a second colour.
    for (int k = 0; k < 4; ++k) {
        game.recorder.Click(game.recorder.Find(">", 1)->rect);  // the shirt row's ">"
        game.RunFrames(2);
    }
    EXPECT_EQ(menu.Selected[1], 4);
    EXPECT_EQ(WheelButtons(game), 6);
    menu.ChangeItem(3, menu.Selected[3], 2);
    menu.Selected[3] = 2;
    game.RunFrames(1);
    EXPECT_EQ(WheelButtons(game), 7);
    menu.ChangeItem(1, 4, 3);
    menu.Selected[1] = 3;
    game.RunFrames(1);
    EXPECT_EQ(WheelButtons(game), 6);
}

TEST(MenuCustomization, PickedColourAcceptedOnItsScreenIsUndoneByCancel) {
    MenuWorld game;
    const std::string stored = "RGBA(0.200, 0.300, 0.400, 1.000)";
    game.prefs->SetString(PrefKeys::ShirtCol, stored);
    MenuScript& menu = game.StartMenu();
    ASSERT_EQ(ColorToString(menu.CustomMats[1]->color()), stored);
    menu.Showing = 31;
    game.RunFrames(1);
    // The wheel's centre is white.
    game.recorder.HoldAt(menu.ColorPanelRect.center(), 3);
    game.RunFrames(3);
    EXPECT_NE(game.recorder.FindTexture("ColorMarker"), nullptr);
    game.RunFrames(2);
    const pl::Color c = menu.CustomMats[1]->color();
    EXPECT_GT(std::min({c.r, c.g, c.b}), 0.98f) << ColorToString(c);
    ASSERT_TRUE(Go(game, "Accept"));
    EXPECT_EQ(menu.Showing, MenuScript::kRiderScreen);
    EXPECT_EQ(game.prefs->GetString(PrefKeys::ShirtCol), stored);  // the rider screen stores it, not this one
    game.RunFrames(1);
    ASSERT_TRUE(Go(game, "Cancel"));
    EXPECT_EQ(menu.Showing, MenuScript::kMainScreen);
    EXPECT_EQ(ColorToString(menu.CustomMats[1]->color()), stored);
}

TEST(MenuCustomization, WheelPixelUnderTheFingerIsTheColourPicked) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    menu.Showing = 36;  // the accessory: all three materials
    game.RunFrames(1);
    const pl::Rect r = menu.ColorPanelRect;
    const pl::Vector2 at{r.x + 0.1f * r.width, r.y + 0.93f * r.height};  // a grey corner, low down: dark
    game.recorder.HoldAt(at, 2);
    game.RunFrames(4);
    const pl::Texture& wheel = *menu.colorPicker;
    const menu::Texel t = menu::ColorWheelTexel(r, at, wheel.width(), wheel.height());
    EXPECT_LT(t.v, wheel.height() / 10);  // rows from the bottom
    const pl::Color want = wheel.GetPixel(t.u, wheel.height() - 1 - t.v);
    EXPECT_LT(want.r, 0.1f);
    EXPECT_FLOAT_EQ(want.r, want.b);
    for (const pl::MaterialPtr& m : menu.AccMaterial)
        EXPECT_EQ(ColorToString(m->color()), ColorToString(want));
}

TEST(MenuCustomization, BikeColourIsStoredOnItsAcceptAndPartsOnTheBikeAccept) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    menu.Showing = MenuScript::kBikeScreen;
    game.RunFrames(1);
    const pl::GuiItem* frame = game.recorder.FindTexture("BikePartIcon-Frame");
    ASSERT_NE(frame, nullptr);
    game.recorder.Click(frame->rect);
    game.RunFrames(2);
    EXPECT_EQ(menu.Showing, 21);
    const pl::Rect r = menu.ColorPanelRect;
    game.recorder.HoldAt({r.x + 0.5f * r.width, r.y + 0.2f * r.height}, 2);  // up the wheel from the centre
    game.RunFrames(4);
    const std::string picked = ColorToString(menu.MainMat->color());
    EXPECT_NE(picked, "RGBA(1.000, 1.000, 1.000, 1.000)");
    ASSERT_TRUE(Go(game, "Accept"));
    EXPECT_EQ(menu.Showing, MenuScript::kBikeScreen);
    EXPECT_EQ(game.prefs->GetString(PrefKeys::MainCol), picked);
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(2);
    EXPECT_EQ(menu.Showing, MenuScript::kMainScreen);
    EXPECT_EQ(game.prefs->GetString(PrefKeys::MainCol), picked);

    // Body parts: the arrows stop at the ends, "Accept" stores the parts.
    menu.Showing = MenuScript::kBikeScreen;
    game.RunFrames(1);
    EXPECT_FALSE(game.recorder.Find("<", 0)->enabled);
    for (int k = 0; k < 2; ++k) {
        game.recorder.Click(game.recorder.Find(">", 0)->rect);
        game.RunFrames(2);
    }
    EXPECT_EQ(menu.ActivePartsBody, 2);
    game.RunFrames(1);
    EXPECT_FALSE(game.recorder.Find(">", 0)->enabled);
    EXPECT_TRUE(Named(game, menu.Items.bodyParts[2])->activeSelf());
    EXPECT_FALSE(Named(game, menu.Items.bodyParts[0])->activeSelf());
    ASSERT_TRUE(Go(game, "Accept"));
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::PartsBody), 2);
}

TEST(MenuCameraOptions, FirstPersonResetAndTheOffsetSnap) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    menu.Showing = MenuScript::kCameraOptionsScreen;
    game.RunFrames(1);
    ASSERT_TRUE(Go(game, "First Person"));
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::IsCamFirstPerson), 1);
    EXPECT_FALSE(game.Enabled("First Person"));
    EXPECT_FALSE(game.Enabled("Third Person Camera Options"));
    EXPECT_TRUE(game.Enabled("Third Person"));
    ASSERT_TRUE(Go(game, "Third Person"));
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::IsCamFirstPerson), 0);

    game.prefs->SetFloat(PrefKeys::CamDistance, 4.0f);
    ASSERT_TRUE(Go(game, "Third Person Camera Options"));
    EXPECT_EQ(menu.Showing, MenuScript::kCameraPreviewScreen);
    auto* follow = game.Menu().gameObject().GetComponent<SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->enabled);
    EXPECT_FLOAT_EQ(follow->distance, 4.0f);
    ASSERT_NE(follow->target.get(), nullptr);
    EXPECT_EQ(follow->target->gameObject().name, "CamPos");

    ASSERT_TRUE(Go(game, "Reset To Default"));
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamDistance), 2.9f);
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamHeight), 0.96f);
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamDamping), 3.0f);
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamTargetX), 0.0f);

    // Drag the offset slider's thumb a little right of the middle: it snaps to 0.
    const pl::GuiItem* slider = nullptr;
    for (const pl::GuiItem* s : game.recorder.FindAll(pl::GuiControlKind::HorizontalSlider))
        if (!slider)
            slider = s;
    ASSERT_NE(slider, nullptr);
    const pl::Vector2 mid = slider->rect.center();
    game.recorder.Drag(mid, {mid.x + 0.02f * slider->rect.width, mid.y}, 3);
    game.RunFrames(6);
    EXPECT_FLOAT_EQ(menu.CamTargetX, 0.0f);
    game.recorder.Drag(mid, {mid.x + 0.3f * slider->rect.width, mid.y}, 3);
    game.RunFrames(6);
    EXPECT_GT(menu.CamTargetX, 0.3f);
    ASSERT_TRUE(Go(game, "Accept"));
    EXPECT_EQ(menu.Showing, MenuScript::kCameraOptionsScreen);
    EXPECT_FALSE(follow->enabled);
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamTargetX), menu.CamTargetX);
}

TEST(MenuCameraOptions, TheBackKeyEndsThePreviewWithoutSaving) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    const pl::Vector3 home = menu.gameObject().transform().position();
    menu.Showing = MenuScript::kCameraOptionsScreen;
    game.RunFrames(1);
    ASSERT_TRUE(Go(game, "Third Person Camera Options"));
    game.RunFrames(30);  // the camera swings round behind the model
    menu.CamDistance = 4.5f;
    game.Tap(pl::KeyCode::Escape);
    game.RunFrames(2);
    EXPECT_EQ(menu.Showing, MenuScript::kMainScreen);
    EXPECT_FALSE(menu.gameObject().GetComponent<SmoothFollow>()->enabled);
    EXPECT_LT((menu.gameObject().transform().position() - home).magnitude(), 1e-4f);
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamDistance), 2.9f);
}

TEST(MenuHudEditor, ButtonsStoreAtOnceAndDraggingStopsAtTheEdge) {
    MenuWorld game;
    game.SetScreen(1920.0f, 1080.0f);
    MenuScript& menu = game.StartMenu();
    menu.Showing = MenuScript::kHudEditorScreen;
    game.RunFrames(1);
    EXPECT_FALSE(game.Enabled("On Ground"));
    EXPECT_FALSE(game.Enabled("Tilt"));
    ASSERT_TRUE(Go(game, "Buttons"));
    EXPECT_EQ(menu.ControlWith, 1);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::ControlWith), 1);
    EXPECT_EQ(game.prefs->GetString(PrefKeys::GUIPositions),
              save::WriteHudPositions(hud::DefaultPositions(1920.0f / 1080.0f, true)));
    EXPECT_TRUE(menu.ShownWhileGrounded[hud::kTurnLeft]);

    // ">" stops at the last colour, "<" at the first.
    EXPECT_FALSE(game.Enabled("<"));
    for (size_t k = 0; k + 1 < menu.GUIColors.size(); ++k)
        ASSERT_TRUE(Go(game, ">"));
    EXPECT_EQ(menu.ActiveGUIColor, static_cast<int>(menu.GUIColors.size()) - 1);
    EXPECT_FALSE(game.Enabled(">"));

    ASSERT_TRUE(Go(game, "Move GUI Objects"));
    EXPECT_NE(game.Drawn(pl::GuiControlKind::Label, "Drag GUI elements to move them"), nullptr);
    const pl::Vector2 p0 = menu.PlayGUIPositions[hud::kTrickPad];
    const pl::Vector2 grab{1920.0f * p0.x + 50.0f, 1080.0f * p0.y + 50.0f};
    game.recorder.Drag(grab, {grab.x - 400.0f, grab.y + 600.0f}, 4);
    game.RunFrames(7);
    EXPECT_FLOAT_EQ(menu.PlayGUIPositions[hud::kTrickPad].x, 0.0f);
    EXPECT_NEAR(menu.PlayGUIPositions[hud::kTrickPad].y, 1.0f - 0.3f * 1920.0f / 1080.0f, 1e-5f);
    EXPECT_EQ(menu.DragTexture, 0);
    // Dragging stores nothing until "Save And Exit".
    EXPECT_EQ(game.prefs->GetString(PrefKeys::GUIPositions),
              save::WriteHudPositions(hud::DefaultPositions(1920.0f / 1080.0f, true)));
}

TEST(MenuCustomization, TheNextRunWearsTheLookAndUsesTheCamera) {
    MenuWorld game;
    game.world.RegisterScene(1, parkline::WithRiderAtSpawn(parkline::BuildTestParkScene));
    game.prefs->SetString(PrefKeys::CustomSetup, "24312");
    game.prefs->SetInt(PrefKeys::PartsSteer, 1);
    game.prefs->SetInt(PrefKeys::LastPlayedMap, 0);
    MenuScript& menu = game.StartMenu();
    game.prefs->SetFloat(PrefKeys::CamDistance, 3.7f);
    game.prefs->SetFloat(PrefKeys::CamHeight, 1.3f);
    menu.CustomMats[0]->SetColor({0.1f, 0.9f, 0.2f, 1.0f});
    const std::vector<std::string> wanted = menu.Items.ItemNamesFor({2, 4, 3, 1, 2}, 0, 1);
    // The menu is gone once the map loads: what the checks need of it, kept.
    const pl::MaterialPtr hat = menu.CustomMats[0];
    const std::string firstShirt = menu.Items.groups[1].items[0];
    game.RunFrames(1);
    ASSERT_TRUE(Go(game, "Play Map"));
    game.RunFrames(6);
    ASSERT_EQ(game.world.activeScene(), 1);
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    for (const std::string& name : wanted) {
        if (name.empty())
            continue;
        pl::Transform* item = rider->transform().root().Find(name);
        if (!item)
            for (pl::GameObject* o : game.world.SceneObjects())
                if (o->name == name && &o->transform().root() == &rider->transform().root())
                    item = &o->transform();
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->gameObject().activeInHierarchy()) << name;
    }
    // An item not chosen stays off.
    for (pl::GameObject* o : game.world.SceneObjects())
        if (o->name == firstShirt && &o->transform().root() == &rider->transform().root()) {
            EXPECT_FALSE(o->activeSelf());
        }
    // A shown piece of the rider wears the menu's own hat material, so the colour the menu showed.
    bool hatColour = false;
    for (auto* r : rider->transform().root().gameObject().GetComponentsInChildren<pl::MeshRenderer>(false))
        hatColour |= r->material == hat;
    EXPECT_TRUE(hatColour);
    EXPECT_EQ(ColorToString(hat->color()), "RGBA(0.100, 0.900, 0.200, 1.000)");
    pl::GameObject* cam = game.world.FindWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    auto* follow = cam->GetComponent<SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_FLOAT_EQ(follow->distance, 3.7f);
    EXPECT_FLOAT_EQ(follow->height, 1.3f);
}

}  // namespace
