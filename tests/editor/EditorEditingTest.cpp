// Editing, headless with pointer scripts: panning by drag and its bounds,
// where a new ramp goes, turning, zooming with a carried ramp, the
// placement check, and carrying the start marker.
#include <gtest/gtest.h>

#include "EditorWorld.h"
#include "editor/TriggerColRamp.h"
#include "platform/Camera.h"
#include "platform/Collider.h"

namespace editortest {
namespace {

using pl::Vector2;
using pl::Vector3;

// Panning moves the camera against the drag, as if the park were pulled along under the pointer.
// These drags move it 0.1 m per pixel, so 100 pixels to the right take x down by 10 m and leave y
// and z alone.
TEST(ParkEditorPan, AHundredPixelDragRightMovesTheCameraTenMetresLeft) {
    EditorWorld game;
    game.OpenNewPark();
    const Vector3 before = game.Camera().position();
    game.DragPointer({600, 400}, {700, 400}, 10);
    const Vector3 after = game.Camera().position();
    EXPECT_NEAR(after.x, before.x - 10.0f, 1e-3f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);

    // Down the screen moves it ahead.
    game.DragPointer({600, 500}, {600, 300}, 20);
    // 200 pixels give 20 m. The z from before the first drag still serves as the reference, since
    // that drag changed x alone.
    EXPECT_NEAR(game.Camera().position().z, before.z + 20.0f, 1e-3f);
    // Far to the right: the limit stops it within one step past.
    game.DragPointer({300, 400}, {1100, 400}, 80);
    // Each of these drags asks for 80 m, so the pair asks for 160 m to reach the limit.
    game.DragPointer({300, 400}, {1100, 400}, 80);
    // The limit is an offset from the position of ShowParkTrans, not a world coordinate.
    const float limit = game.editor->ShowParkTrans->transform().position().x - game.editor->ParkLimitsX[0];
    EXPECT_LE(game.Camera().position().x, limit);
    // 800 pixels in 80 moves make 10 pixels, or 1 m, per move. The camera may therefore come to
    // rest up to 1 m past the limit, and the extra 0.01 allows for rounding.
    EXPECT_GT(game.Camera().position().x, limit - 1.01f);
}

TEST(ParkEditorPan, TheBottomBandNeverPans) {
    EditorWorld game;
    game.OpenNewPark();
    const Vector3 before = game.Camera().position();
    // One drag runs across the band at 15 percent of the screen height and the other runs up
    // inside it from 11 to 19 percent, so both directions are covered. The comparison is exact
    // because the camera must not move at all.
    game.DragPointer({0.35f * kW, 0.15f * kH}, {0.65f * kW, 0.15f * kH}, 12);
    game.DragPointer({0.5f * kW, 0.11f * kH}, {0.5f * kW, 0.19f * kH}, 6);
    EXPECT_EQ(game.Camera().position(), before);
}

TEST(ParkEditorPan, AnOpenSidePanelMovesTheLeftBound) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    const Vector3 before = game.Camera().position();
    e.NewStage = 1;
    // The start point's x is given as a share of the screen height, not the width. The same drag
    // is made twice: with NewStage at 1 it does nothing, and with 0 its 50 pixels move the camera
    // 5 m. The difference can then come from the panel alone.
    game.DragPointer({0.3f * kH, 400}, {0.3f * kH + 50, 400}, 5);
    EXPECT_EQ(game.Camera().position(), before) << "starting beside the open panel";
    e.NewStage = 0;
    game.DragPointer({0.3f * kH, 400}, {0.3f * kH + 50, 400}, 5);
    EXPECT_NEAR(game.Camera().position().x, before.x - 5.0f, 1e-3f);
}

TEST(ParkEditorRamps, ANewRampWithNothingUnderTheViewGoesSeventyMetresAhead) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    game.Camera().SetEulerAngles({-20.0f, 0.0f, 0.0f});  // looking up at the sky
    e.DeleteAndSpawnRamp(1);
    ASSERT_NE(e.InstRamp, nullptr);
    const Vector3 cam = game.Camera().position();
    const Vector3 at = e.InstRamp->transform().position();
    EXPECT_NEAR(at.x, cam.x, 1e-4f);
    // With no yaw the camera's heading is along z, so 70 m ahead is added to z while x stays the
    // same. The height is not taken from the upward view but set close to the floor.
    EXPECT_NEAR(at.z, cam.z + 70.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.1f, 1e-4f);
    // The new ramp hangs on the camera, so that panning carries it along.
    EXPECT_EQ(e.InstRamp->transform().parent(), &game.Camera());
    EXPECT_TRUE(e.AcceptedPlace);

    // Looking at the park, it goes where the view meets the floor.
    game.editor->GoToEditingViewpoint();
    pl::RaycastHit hit;
    // The test casts its own ray along the view before the second ramp is made, and the spot it
    // hits is where that ramp should land.
    ASSERT_TRUE(
        pl::Physics::Raycast(game.world, game.Camera().position(), game.Camera().forward(), hit, 200.0f));
    e.DeleteAndSpawnRamp(1);
    EXPECT_NEAR(e.InstRamp->transform().position().x, hit.point.x, 1e-3f);
    EXPECT_NEAR(e.InstRamp->transform().position().z, hit.point.z, 1e-3f);
    // The frame has to run before counting, because the ramp that was replaced leaves the world
    // during a frame and not at the call.
    game.RunFrames(1);
    EXPECT_EQ(game.world.FindGameObjectsWithTag(kRampsTag).size(), 1u) << "the first one went";
}

TEST(ParkEditorRamps, FourTurnsMakeHalfATurnAndEightAWholeOne) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    e.DeleteAndSpawnRamp(0);
    const pl::Quaternion start = e.InstRamp->transform().rotation();
    // The model's own z axis points up. Comparing where that axis ends up after each turn shows
    // whether the ramp has tilted.
    const Vector3 up = e.InstRamp->transform().rotation() * Vector3{0, 0, 1};
    for (int i = 1; i <= 8; ++i) {
        e.RotRamp();
        const pl::Quaternion now = e.InstRamp->transform().rotation();
        // The angle between two rotations does not go above 180 degrees, so the expected value
        // climbs for four turns and then falls. After five turns the ramp has gone 225 degrees,
        // which reads as 45 * (8 - 5) = 135, and after eight it reads 0.
        EXPECT_NEAR(pl::Quaternion::Angle(start, now), i <= 4 ? 45.0f * i : 45.0f * (8 - i), 0.01f) << i;
        // It turns about the vertical: the model stays upright.
        EXPECT_LT(Vector3::Distance(now * Vector3{0, 0, 1}, up), 1e-4f);
    }
}

TEST(ParkEditorZoom, StopsAtSixAndSeventyMetresAndTheCarriedRampStaysPut) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    e.DeleteAndSpawnRamp(3);
    // A frame has to be drawn before the recorder can find the zoom buttons.
    game.RunFrames(1);
    const Vector3 ramp = e.InstRamp->transform().position();
    const pl::GuiItem* zoomIn = game.recorder.FindTexture(e.ZoomInTexture->name);
    ASSERT_NE(zoomIn, nullptr);
    game.recorder.HoldAt(zoomIn->visibleRect.center(), 200);
    // Five frames more than the hold, so that it has ended before the height is read.
    game.RunFrames(205);
    const float low = game.Camera().position().y;
    // The height ends at or just below 6 m, by less than half a metre: zooming stops once a step
    // has reached the limit.
    EXPECT_LE(low, 6.0f);
    EXPECT_GT(low, 6.0f - 0.5f);
    // Hundreds of steps out at 300 m from the origin: float rounding only.
    EXPECT_LT(Vector3::Distance(e.InstRamp->transform().position(), ramp), 5e-3f);

    const pl::GuiItem* zoomOut = game.recorder.FindTexture(e.ZoomOutTexture->name);
    ASSERT_NE(zoomOut, nullptr);
    game.recorder.HoldAt(zoomOut->visibleRect.center(), 400);
    game.RunFrames(405);
    const float high = game.Camera().position().y;
    EXPECT_GE(high, 70.0f);
    EXPECT_LT(high, 70.5f);
    // The carried ramp hangs on the camera and would rise and sink with it, so zooming has to keep
    // it at its place in the park. This is checked after both directions.
    EXPECT_LT(Vector3::Distance(e.InstRamp->transform().position(), ramp), 5e-3f);
}

TEST(ParkEditorPlacement, TwoCollidersInAndOneOutKeepThePlaceBlocked) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    e.DeleteAndSpawnRamp(0);
    game.RunFrames(2);
    ASSERT_TRUE(e.AcceptedPlace);
    auto* check = e.InstRamp->GetComponent<TriggerColRamp>();
    ASSERT_NE(check, nullptr);
    pl::GameObject* a = game.world.CreateGameObject("A");
    pl::GameObject* b = game.world.CreateGameObject("B");
    auto* ca = a->AddComponent<pl::BoxCollider>();
    auto* cb = b->AddComponent<pl::BoxCollider>();
    // The trigger calls are made by hand, so no physics step is needed. InMe counts the colliders
    // inside: it goes to 1, then 2, back to 1 when the first leaves, and to 0 when the second
    // does. The place is free again only at 0, so a simple flag cleared by the first exit would
    // fail here.
    check->OnTriggerEnter(*ca);
    EXPECT_FALSE(e.AcceptedPlace);
    check->OnTriggerEnter(*cb);
    check->OnTriggerExit(*ca);
    EXPECT_FALSE(e.AcceptedPlace) << "one is still inside";
    EXPECT_EQ(check->InMe, 1);
    check->OnTriggerExit(*cb);
    EXPECT_TRUE(e.AcceptedPlace);
}

TEST(ParkEditorPlacement, ARampDroppedOnAnotherIsBlockedUntilMovedClear) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    e.DeleteAndSpawnRamp(1);
    game.RunFrames(2);
    ASSERT_TRUE(e.AcceptedPlace) << "a ramp on the empty floor fits";
    e.AcceptRampSpot();
    game.RunFrames(1);
    e.DeleteAndSpawnRamp(1);  // where the view meets the first one
    game.RunFrames(2);
    EXPECT_FALSE(e.AcceptedPlace);
    EXPECT_NE(game.recorder.FindTexture(e.RedRingTexture->name), nullptr) << "the red ring shows";
    const pl::GuiItem* accept = game.recorder.FindTexture(e.AcceptIcon->name);
    ASSERT_NE(accept, nullptr);
    // A blocked ramp cannot be accepted, but it can still be turned, since another angle may make
    // it fit.
    EXPECT_FALSE(accept->enabled);
    const pl::GuiItem* rotate = game.recorder.FindTexture(e.RotateIcon->name);
    ASSERT_NE(rotate, nullptr);
    EXPECT_TRUE(rotate->enabled);

    // Panned clear, it fits again.
    game.DragPointer({600, 400}, {400, 400}, 10);
    // The drag of 200 pixels to the left takes the camera, and the ramp with it, 20 m to the
    // right. The frames after it let the placement check notice that the ramp has left the other
    // one.
    game.RunFrames(2);
    EXPECT_TRUE(e.AcceptedPlace);
    EXPECT_EQ(game.recorder.FindTexture(e.RedRingTexture->name), nullptr);

    // Left blocked and another tool chosen, it is gone.
    game.DragPointer({400, 400}, {600, 400}, 10);
    game.RunFrames(2);
    ASSERT_FALSE(e.AcceptedPlace);
    e.DontEditRamps();
    game.RunFrames(1);
    // One ramp remains, the one accepted earlier. The blocked one was dropped when the tool was
    // changed.
    EXPECT_EQ(game.world.FindGameObjectsWithTag(kRampsTag).size(), 1u);
}

TEST(ParkEditorSelect, TheStartMarkerCanBePickedMovedAndTurnedButNotDeleted) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    pl::GameObject* marker = game.world.Find(kStartMarkerName);
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(game.PressPicture(e.Menu1Icons[1]));
    EXPECT_TRUE(e.ChangeRamp);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "Select Ramp"), nullptr);

    pl::Camera* cam = pl::Camera::main(game.world);
    ASSERT_NE(cam, nullptr);
    // The tap has to hit the marker where it is drawn, so its world position is turned into screen
    // coordinates first.
    const Vector3 onScreen = cam->WorldToScreenPoint(marker->transform().position());
    game.Tap({onScreen.x, onScreen.y});
    ASSERT_EQ(e.InstRamp.get(), marker);

    const pl::GuiItem* del = game.recorder.FindTexture(e.DeleteIcon->name);
    ASSERT_NE(del, nullptr);
    // The delete button is drawn but switched off, because the marker must stay in the park.
    EXPECT_FALSE(del->enabled);

    const Vector3 before = marker->transform().position();
    game.DragPointer({600, 400}, {700, 400}, 10);
    EXPECT_NEAR(marker->transform().position().x, before.x - 10.0f, 1e-3f);
    const float yaw = marker->transform().eulerAngles().y;
    e.RotRamp();
    // Adding 360 before taking the remainder keeps the difference positive when the angle wraps. A
    // turn from 330 to 15 degrees gives 15 - 330 + 360 = 45.
    EXPECT_NEAR(std::fmod(marker->transform().eulerAngles().y - yaw + 360.0f, 360.0f), 45.0f, 1e-3f);
    game.RunFrames(2);
    ASSERT_TRUE(e.AcceptedPlace);
    ASSERT_TRUE(game.PressPicture(e.AcceptIcon));
    EXPECT_EQ(e.InstRamp, nullptr);
    // Once accepted, the marker is let go: it no longer hangs on the camera, it is not destroyed,
    // and its placement check is removed.
    EXPECT_EQ(marker->transform().parent(), nullptr);
    EXPECT_FALSE(marker->pendingDestroy());
    EXPECT_EQ(marker->GetComponent<TriggerColRamp>(), nullptr);

    // Saved, the start is where it was left.
    e.SavePark();
    EXPECT_LT(Vector3::Distance(ReadParkRecord(*game.prefs, 0).SpawnPos, marker->transform().position()),
              1e-4f);
}

TEST(ParkEditorSelect, TapsOnTheFloorOrAtTheSidesPickNothing) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    e.ChangeRamp = true;
    game.Tap({640, 200});  // the empty floor
    EXPECT_EQ(e.InstRamp, nullptr);
    pl::GameObject* marker = game.world.Find(kStartMarkerName);
    Vector3 side;
    // Moves the camera 1 m to the left at a time, which shifts the marker to the right on the
    // screen, until it passes 82 percent of the width. The loop gives up after 60 steps, and the
    // check behind it then fails in place of tapping the wrong spot.
    for (int i = 0; i < 60; ++i) {
        side = pl::Camera::main(game.world)->WorldToScreenPoint(marker->transform().position());
        if (side.x > 0.82f * kW)
            break;
        game.Camera().SetPosition(game.Camera().position() + Vector3{-1.0f, 0, 0});
    }
    ASSERT_GT(side.x, 0.82f * kW) << "the marker is now at the right edge";
    // The marker must still be on the screen, otherwise the tap would miss it for that reason and
    // prove nothing about the side area.
    ASSERT_LT(side.x, kW);
    game.Tap({side.x, side.y});
    EXPECT_EQ(e.InstRamp, nullptr);
    // The same marker in the middle is picked.
    game.editor->GoToEditingViewpoint();
    // Picking is still switched on and the marker has not moved, so a successful tap here shows
    // that its place at the edge was what prevented the earlier one.
    const Vector3 mid = pl::Camera::main(game.world)->WorldToScreenPoint(marker->transform().position());
    game.Tap({mid.x, mid.y});
    EXPECT_EQ(e.InstRamp.get(), marker);
}

}  // namespace
}  // namespace editortest
