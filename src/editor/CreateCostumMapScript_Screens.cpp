// CreateCostumMapScript: the park list, the editing screen with its tool
// column, side panels, view column and carried-ramp row, and the two boxes.
#include <algorithm>

#include "editor/CreateCostumMapScript.h"
#include "editor/EditorRules.h"
#include "platform/Gui.h"
#include "platform/World.h"

namespace {

constexpr const char* kRespawnTag = "Respawn";

// A tile: a square of side 0.15h.
pl::Rect Tile(float x, float y, float h) {
    return {x, y, 0.15f * h, 0.15f * h};
}

// An index past the end gives an empty texture, so a button whose picture is missing is still laid
// out. The static lets the function return a reference that outlives the call.
const pl::TexturePtr& PicAt(const std::vector<pl::TexturePtr>& pics, size_t i) {
    static const pl::TexturePtr kNone;
    return i < pics.size() ? pics[i] : kNone;
}

}  // namespace

// ---------------------------------------------------------------------------
// Boxes
// ---------------------------------------------------------------------------

void CreateCostumMapScript::DrawExitConfirmation(pl::Gui& gui, float w, float h) {
    gui.Box({0.3f * w, 0.3f * h, 0.4f * w, 0.4f * h}, "");
    gui.Label({0.31f * w, 0.32f * h, 0.38f * w, 0.2f * h},
              "Are you sure you want to exit? Changes will not be saved");
    if (gui.Button({0.31f * w, 0.56f * h, 0.18f * w, 0.1f * h}, "Exit")) {
        ExitEditing();
        return;
    }
    if (gui.Button({0.51f * w, 0.56f * h, 0.18f * w, 0.1f * h}, "Cancel"))
        TriedToBackOut = false;
}

// The question's own text decides what Yes does: it is searched for "delete" and "create", so the
// wording set in DrawParkList is part of the logic. The two tests are independent, and a text
// holding both words would run both actions.
void CreateCostumMapScript::DrawYesNoBox(pl::Gui& gui, float w, float h) {
    const pl::Rect box{0.3f * w, 0.3f * h, 0.4f * w, 0.33f * h};
    // Twice on one place: the skin's boxes are see-through, one alone is too faint.
    gui.Box(box, "");
    gui.Box(box, "");
    gui.Label({0.31f * w, 0.33f * h, 0.38f * w, 0.2f * h}, YesNoSubject);
    if (gui.Button({0.31f * w, 0.5f * h, 0.18f * w, 0.1f * h}, "Yes")) {
        ShowYesNoBox = false;
        if (YesNoSubject.find("delete") != std::string::npos)
            DeletePark(PickedLoad);
        if (YesNoSubject.find("create") != std::string::npos)
            NewPark();
        return;
    }
    if (gui.Button({0.51f * w, 0.5f * h, 0.18f * w, 0.1f * h}, "No"))
        ShowYesNoBox = false;
}

// ---------------------------------------------------------------------------
// Park list
// ---------------------------------------------------------------------------

void CreateCostumMapScript::DrawParkList(pl::Gui& gui, float w, float h) {
    // While the box is up the list is greyed, so PickedLoad cannot change here between the
    // question and the answer, and Yes deletes the park that was named.
    const bool listEnabled = !ShowYesNoBox;
    const int shown = std::min(SavedCustoms, kParkSlotCountShown);
    for (int i = 0; i < shown; ++i) {
        gui.enabled = listEnabled && i != PickedLoad;
        if (gui.Button(editor::SlotButtonRect(i, w, h), "Park " + std::to_string(i)))
            PickedLoad = i;
    }
    const bool any = SavedCustoms > 0;
    gui.enabled = listEnabled && any;
    if (gui.Button({0.1f * w, 0.2f * h, 0.2f * w, 0.1f * h}, "Play Map")) {
        PlayPark();
        return;
    }
    // Creating stops once the saved parks fill the slots that have buttons; a further park could
    // not be picked.
    gui.enabled = listEnabled && SavedCustoms < kParkSlotCountShown;
    if (gui.Button({0.1f * w, 0.35f * h, 0.2f * w, 0.1f * h}, "Create New")) {
        ShowYesNoBox = true;
        YesNoSubject = "Are you sure you want to create a new map?";
    }
    gui.enabled = listEnabled && any;
    if (gui.Button({0.1f * w, 0.5f * h, 0.2f * w, 0.1f * h}, "Edit Map")) {
        EditPark();
        return;
    }
    gui.enabled = listEnabled && any;
    if (gui.Button({0.1f * w, 0.65f * h, 0.2f * w, 0.1f * h}, "Delete Map")) {
        ShowYesNoBox = true;
        YesNoSubject = "Are you sure you want to delete Park " + std::to_string(PickedLoad) + "?";
    }
    gui.enabled = listEnabled;
    if (gui.Button({0.1f * w, 0.8f * h, 0.2f * w, 0.1f * h}, "Back"))
        CloseEditor();
}

// ---------------------------------------------------------------------------
// Editing screen
// ---------------------------------------------------------------------------

void CreateCostumMapScript::DrawEditing(pl::Gui& gui, float w, float h) {
    // The tool column runs first, so a stage or mode it changes is already used by what is drawn
    // after it in the same call. The carried row and the select controls can both show, and their
    // tiles meet edge to edge: delete at 0.5w - 0.3h, accept at 0.5w - 0.15h, rotate at 0.5w, back
    // at 0.5w + 0.15h.
    DrawToolColumn(gui, h);
    if (NewStage > 0)
        DrawSidePanel(gui, h);
    DrawViewColumn(gui, w, h);
    if (InstRamp)
        DrawCarriedRow(gui, w, h);
    if (ChangeRamp)
        DrawSelectControls(gui, w, h);
}

// NewStage tells which side panel is open: 0 none, 1 ramp categories, 4 surroundings, 5 park
// sizes, 6 ramp materials, and 10 to 20 the ramps of category NewStage - 10. Opening a panel also
// calls DontEditRamps, while the second tool turns selecting on and closes the panel.
void CreateCostumMapScript::DrawToolColumn(pl::Gui& gui, float h) {
    gui.Box({0.0f, 0.09f * h, 0.15f * h, 0.9f * h}, "");
    if (gui.Button(Tile(0.0f, 0.09f * h, h), PicAt(Menu1Icons, 0))) {
        NewStage = 1;
        DontEditRamps();
    }
    if (gui.Button(Tile(0.0f, 0.24f * h, h), PicAt(Menu1Icons, 1))) {
        ChangeRamp = true;
        NewStage = 0;
    }
    if (gui.Button(Tile(0.0f, 0.39f * h, h), PicAt(Menu1Icons, 2))) {
        // CurrentPark stays as it is: the same index is looked up in the other list, indoor or
        // outdoor. A ramp still being carried is settled before the view is reset, kept if
        // AcceptedPlace is set and deleted otherwise.
        ParkInside = !ParkInside;
        DeleteAndSpawnPark(CurrentPark, ParkInside);
        if (InstRamp) {
            if (AcceptedPlace)
                AcceptRampSpot();
            else
                DeleteRamp();
        }
        NewStage = 0;
        GoToEditingViewpoint();
        DontEditRamps();
    }
    if (gui.Button(Tile(0.0f, 0.54f * h, h), PicAt(Menu1Icons, 3))) {
        NewStage = 4;
        DontEditRamps();
    }
    if (gui.Button(Tile(0.0f, 0.69f * h, h), PicAt(Menu1Icons, 4))) {
        NewStage = 5;
        DontEditRamps();
    }
    if (gui.Button(Tile(0.0f, 0.84f * h, h), PicAt(Menu1Icons, 5))) {
        NewStage = 6;
        DontEditRamps();
    }
}

void CreateCostumMapScript::DrawSidePanel(pl::Gui& gui, float h) {
    const float x = 0.15f * h;
    gui.Box({x, 0.09f * h, 0.15f * h, 0.9f * h}, "");
    if (gui.Button(Tile(x, 0.09f * h, h), BackIcon)) {
        // Back from a category's ramps goes up to the category list; from the other panels it
        // closes the side panel. Returning keeps the old stage's tiles from being drawn, and
        // pressed, after the change.
        NewStage = (NewStage >= 10 && NewStage <= 20) ? 1 : 0;
        return;
    }
    // -1 means no tile was pressed. The drawing helpers write to it only on a press, so it must
    // start out negative.
    int pressed = -1;
    if (NewStage == 1) {
        DrawTileList(gui, h, RampCatPics, 0, pressed);
        if (pressed >= 0)
            NewStage = 10 + pressed;
    } else if (NewStage >= 10 && NewStage <= 20) {
        // Stage 13 is category 3; a stage past the last category shows just the back tile.
        const size_t k = static_cast<size_t>(NewStage - 10);
        if (k >= RampCategories.size())
            return;
        const RampCats& cat = RampCategories[k];
        DrawTileList(gui, h, cat.PicsInCat, 5, pressed);
        // Pictures and ramps are separate lists matched by index, so a picture with no ramp behind
        // it does nothing. GetRampID turns the category's pointer into an index into Ramps.
        if (pressed >= 0 && static_cast<size_t>(pressed) < cat.RampsInCat.size())
            DeleteAndSpawnRamp(GetRampID(cat.RampsInCat[pressed].get()));
    } else if (NewStage == 4) {
        DrawTileList(gui, h, SurroundingsPics, 0, pressed);
        if (pressed >= 0) {
            CurrentSur = pressed;
            ChangeSkybox(pressed);
            DeleteAndSpawnTerrain(pressed);
            ChangeLightColor(pressed);
        }
    } else if (NewStage == 5) {
        DrawThreeTiles(gui, h, ParkSizePics, pressed);
        if (pressed >= 0) {
            CurrentPark = pressed;
            DeleteAndSpawnPark(pressed, ParkInside);
        }
    } else if (NewStage == 6) {
        DrawThreeTiles(gui, h, RampMaterialPics, pressed);
        if (pressed >= 0) {
            CurrentRampMat = pressed;
            ChangeRampMat(pressed);
        }
    }
}

void CreateCostumMapScript::DrawTileList(pl::Gui& gui, float h, const std::vector<pl::TexturePtr>& pics,
                                         int fillTo, int& pressed) {
    const float tile = 0.15f * h;
    const int n = static_cast<int>(pics.size());
    // A fixed, finger-wide scroll bar; the change stays on the skin.
    gui.skin().verticalScrollbar.fixedWidth = 0.06f * h;
    gui.skin().verticalScrollbarThumb.fixedWidth = 0.06f * h;
    // Positions inside the scroll view count from the content's corner, which is why the tiles
    // start at 0. The view is 0.75h high, room for five tiles; more make it scroll.
    scrollPosition = gui.BeginScrollView({tile, 0.24f * h, 0.22f * h, 0.75f * h}, scrollPosition,
                                         {0.0f, 0.0f, tile, tile * static_cast<float>(n)});
    for (int i = 0; i < n; ++i)
        if (gui.Button(Tile(0.0f, tile * static_cast<float>(i), h), pics[i]))
            pressed = i;
    // Short lists get a plain box under the last tile to fill the column: with n = 3 and fillTo =
    // 5 it starts at 0.45h and is 0.3h high. The n <= 4 test keeps that height above zero for a
    // fillTo of 5.
    if (fillTo > 0 && n <= 4)
        gui.Box({0.0f, tile * static_cast<float>(n), tile, tile * static_cast<float>(fillTo - n)}, "");
    gui.EndScrollView();
}

// The three tiles stand where the first three rows of a list would, and the box covers the two
// rows below, down to 0.99h.
void CreateCostumMapScript::DrawThreeTiles(pl::Gui& gui, float h, const std::vector<pl::TexturePtr>& pics,
                                           int& pressed) {
    const float x = 0.15f * h;
    const float ys[3] = {0.24f * h, 0.39f * h, 0.54f * h};
    for (int i = 0; i < 3; ++i)
        if (gui.Button(Tile(x, ys[i], h), PicAt(pics, static_cast<size_t>(i))))
            pressed = i;
    gui.Box({x, 0.69f * h, 0.15f * h, 0.3f * h}, "");
}

void CreateCostumMapScript::DrawViewColumn(pl::Gui& gui, float w, float h) {
    const float x = w - 0.15f * h;
    gui.Box({x, 0.24f * h, 0.15f * h, 0.6f * h}, "");
    // Zooming uses repeat buttons so that holding a tile goes on zooming; saving and leaving
    // should happen once per press.
    if (gui.RepeatButton(Tile(x, 0.24f * h, h), ZoomInTexture))
        ZoomStep(+1);
    if (gui.RepeatButton(Tile(x, 0.39f * h, h), ZoomOutTexture))
        ZoomStep(-1);
    if (gui.Button(Tile(x, 0.54f * h, h), SaveIcon)) {
        SavePark();
        // Counted again after the write, since saving a new park makes the list longer.
        SavedCustoms = MapCount();
        ShowSaved = world().time().time() + 2.0f;
    }
    if (gui.Button(Tile(x, 0.69f * h, h), ExitIcon))
        TriedToBackOut = true;
}

void CreateCostumMapScript::DrawCarriedRow(pl::Gui& gui, float w, float h) {
    // The incoming gui.enabled is kept and put back, so that greying accept neither spreads to the
    // rotate tile nor overrides a caller that disabled the whole screen.
    const bool wasEnabled = gui.enabled;
    if (!AcceptedPlace)
        gui.DrawTexture({0.4f * w, 0.3f * h, 0.2f * w, 0.2f * w}, RedRingTexture);
    const pl::Rect accept = Tile(0.5f * w - 0.15f * h, 0.84f * h, h);
    gui.Box(accept, "");
    gui.enabled = wasEnabled && AcceptedPlace;
    if (gui.Button(accept, AcceptIcon))
        AcceptRampSpot();
    gui.enabled = wasEnabled;
    const pl::Rect rotate = Tile(0.5f * w, 0.84f * h, h);
    gui.Box(rotate, "");
    if (gui.Button(rotate, RotateIcon))
        RotRamp();
}

void CreateCostumMapScript::DrawSelectControls(pl::Gui& gui, float w, float h) {
    const bool wasEnabled = gui.enabled;
    if (InstRamp) {
        const pl::Rect del = Tile(0.5f * w - 0.3f * h, 0.84f * h, h);
        gui.Box(del, "");
        // An object tagged Respawn can be selected but not deleted from here, so the delete tile
        // is greyed for it.
        gui.enabled = wasEnabled && !InstRamp->CompareTag(kRespawnTag);
        if (gui.Button(del, DeleteIcon))
            DeleteRamp();
        gui.enabled = wasEnabled;
    } else {
        gui.Label({0.4f * w, 0.75f * h, 0.2f * w, 0.1f * h}, "Select Ramp");
    }
    const pl::Rect back = Tile(0.5f * w + 0.15f * h, 0.84f * h, h);
    gui.Box(back, "");
    if (gui.Button(back, BackIcon))
        DontEditRamps();
}
