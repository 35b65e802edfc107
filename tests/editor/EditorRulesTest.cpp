// The editor's pure rules: the drag step, the pan limits, zoom heights,
// which taps select, and the park list's slot places.
#include <gtest/gtest.h>

#include "editor/EditorRules.h"

namespace {

using editor::Drag;
using editor::DragState;
using pl::Vector2;
using pl::Vector3;

// The pixel values in the cases below are worked out for this screen size and have to change with
// it.
constexpr float kW = 1280.0f, kH = 720.0f;

// A pointer held at `at` that was at `last` on the step before. A `last` of zero stands for a drag
// that has just begun.
DragState Held(Vector2 at, Vector2 last) {
    DragState s;
    s.pointerHeld = true;
    s.pointer = at;
    s.lastMousePos = last;
    return s;
}

TEST(EditorDrag, StepsMoveTheCameraAgainstTheFinger) {
    // A pixel is worth 0.1 m, so 10 px right gives dx -1. Over the side columns and beside an open
    // panel the last position is cleared, and a drag coming back from there starts anew. In the
    // ramp button band the camera stands still too, but the position is still recorded: 640
    // replaces 630, so leaving the band causes no jump.
    const struct {
        const char* what;
        DragState state;
        bool panel;
        float dx, dz;
        Vector2 last;
    } cases[] = {
        {"a new drag starts with no move", Held({600, 400}, {}), false, 0, 0, {600, 400}},
        {"10 px right: 1 m left", Held({610, 400}, {600, 400}), false, -1.0f, 0, {610, 400}},
        {"20 px up: 2 m back", Held({600, 420}, {600, 400}), false, 0, -2.0f, {600, 420}},
        {"left of the tool column", Held({100, 400}, {90, 400}), false, 0, 0, {}},
        {"over the view column", Held({1200, 400}, {1190, 400}), false, 0, 0, {}},
        {"beside an open panel", Held({216, 400}, {206, 400}), true, 0, 0, {}},
        {"the same place without a panel", Held({216, 400}, {206, 400}), false, -1.0f, 0, {216, 400}},
        {"in the ramp button band", Held({640, 108}, {630, 108}), false, 0, 0, {640, 108}},
        {"just above the band", Held({640, 150}, {630, 150}), false, -1.0f, 0, {640, 150}},
        {"released",
         [] {
             // On the release step the last 10 px still move the camera by -1, and the stored
             // position is then cleared so that the next press starts without a move.
             DragState s = Held({640, 400}, {630, 400});
             s.pointerReleased = true;
             return s;
         }(),
         false,
         -1.0f,
         0,
         {}},
        {"not held", DragState{false, false, {640, 400}, {630, 400}}, false, 0, 0, {630, 400}},
    };
    for (const auto& c : cases) {
        const editor::DragStep step = Drag(c.state, kW, kH, c.panel);
        EXPECT_FLOAT_EQ(step.dx, c.dx) << c.what;
        EXPECT_FLOAT_EQ(step.dz, c.dz) << c.what;
        // The stored position is checked along with the step, because the next step is measured
        // from it.
        EXPECT_EQ(step.lastMousePos, c.last) << c.what;
    }
}

TEST(EditorPan, EachAxisIsTestedAgainstItsLimitBeforeTheStep) {
    // With both limits at 24, x runs from 276 to 324 and z from 282 to 330 (266 + 40 = 306, plus
    // or minus 24). The position before the step decides, so 276.5 still moves to 275.5, while 276
    // stays. At a limit just the outward direction is blocked: z 282 can go to 283. The last case
    // is a corner where both axes are blocked.
    const Vector3 p{300, 26, 266};  // the z limits are centred on 306
    const struct {
        Vector3 camera;
        float dx, dz;
        Vector3 expected;
    } cases[] = {
        {{300, 26, 300}, -1, 0, {299, 26, 300}},
        {{276, 26, 300}, -1, 0, {276, 26, 300}},        // at x - L: no further
        {{276.5f, 26, 300}, -1, 0, {275.5f, 26, 300}},  // one step past it
        {{324, 26, 300}, 1, 0, {324, 26, 300}},
        {{300, 26, 330}, 0, 1, {300, 26, 330}},   // at z + 40 + M
        {{300, 26, 282}, 0, -1, {300, 26, 282}},  // at z + 40 - M
        {{300, 26, 282}, 0, 1, {300, 26, 283}},
        {{324, 26, 282}, 1, -1, {324, 26, 282}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor::ApplyPan(c.camera, c.dx, c.dz, p, 24, 24), c.expected)
            << c.camera.x << ", " << c.camera.z << " by " << c.dx << ", " << c.dz;
}

TEST(EditorZoom, InAboveSixOutBelowSeventy) {
    // Sign 1 zooms in and -1 zooms out. Both limits are themselves refused: 6.01 may still go in
    // and 6 may not, 69.9 may still go out and 70 may not.
    const struct {
        int sign;
        float y;
        bool allowed;
    } cases[] = {{1, 26, true},  {1, 6.01f, true},  {1, 6, false},   {1, 3, false},
                 {-1, 26, true}, {-1, 69.9f, true}, {-1, 70, false}, {-1, 90, false}};
    for (const auto& c : cases)
        EXPECT_EQ(editor::ZoomAllowed(c.sign, c.y), c.allowed) << c.sign << " at " << c.y;
}

TEST(EditorTaps, OnlyTheMiddleSelectsAndNeverTheBaseOrTerrain) {
    // The selectable middle runs from 0.2 to 0.8 of the width, both ends included: 256 and 1024 of
    // 1280.
    EXPECT_FALSE(editor::TapMaySelect(200, kW));
    EXPECT_TRUE(editor::TapMaySelect(256, kW));
    EXPECT_TRUE(editor::TapMaySelect(1024, kW));
    EXPECT_FALSE(editor::TapMaySelect(1030, kW));
    EXPECT_TRUE(editor::IsUnpickableName("ParkSmall(Clone)"));
    EXPECT_TRUE(editor::IsUnpickableName("ParkFloor"));
    EXPECT_TRUE(editor::IsUnpickableName("TerrainMeadow(Clone)"));
    EXPECT_FALSE(editor::IsUnpickableName("Kicker(Clone)"));
    EXPECT_FALSE(editor::IsUnpickableName("StartPosPfb(Clone)"));
}

TEST(EditorParkList, TwoColumnsOfFive) {
    // Places are fractions of the screen: columns at 0.4 and 0.7 of the width, the first row at
    // 0.2 of the height and each further row 0.15 lower. Slot 4 is at 144 + 4 * 108 = 576, and
    // slot 5 goes back to 144 in the second column.
    const struct {
        int slot;
        pl::Rect rect;
    } cases[] = {{0, {512, 144, 256, 72}},
                 {1, {512, 252, 256, 72}},
                 {4, {512, 576, 256, 72}},
                 {5, {896, 144, 256, 72}},
                 {9, {896, 576, 256, 72}}};
    for (const auto& c : cases) {
        // Compared with a tolerance, since fractions of the screen size in floats need not land on
        // whole pixels.
        const pl::Rect r = editor::SlotButtonRect(c.slot, kW, kH);
        EXPECT_NEAR(r.x, c.rect.x, 1e-3f) << c.slot;
        EXPECT_NEAR(r.y, c.rect.y, 1e-3f) << c.slot;
        EXPECT_NEAR(r.width, c.rect.width, 1e-3f) << c.slot;
        EXPECT_NEAR(r.height, c.rect.height, 1e-3f) << c.slot;
    }
}

}  // namespace
