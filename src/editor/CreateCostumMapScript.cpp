// CreateCostumMapScript: start, the GUI pass's dispatch and the fields.
#include "editor/CreateCostumMapScript.h"

#include "platform/FieldVisitor.h"
#include "platform/Gui.h"
#include "platform/World.h"

// The home pose must be taken before any editing moves the camera, as CameraHome returns to
// exactly these values. NewPark later uses SavedCustoms as the new park's IDPark.
void CreateCostumMapScript::Start() {
    StartPos = transform().position();
    StartEul = transform().eulerAngles();
    SavedCustoms = MapCount();
}

void CreateCostumMapScript::OnGUI() {
    if (!rightplace)
        return;
    pl::Gui* gui = world().service<pl::Gui>();
    if (!gui)
        return;
    const float w = gui->screenWidth(), h = gui->screenHeight();
    if (CustomSkin)
        gui->SetSkin(CustomSkin);
    // The open exit question replaces everything else, so no other control can be pressed beneath
    // it.
    if (TriedToBackOut) {
        DrawExitConfirmation(*gui, w, h);
        return;
    }
    if (Stage == 4) {
        DrawParkList(*gui, w, h);
        // Whatever the list left greyed out must not carry over to the controls drawn after it.
        gui->enabled = true;
    }
    // Stage is read afresh here: if the list has just switched it to 2, the editing screen is
    // drawn in this same pass.
    if (Stage == 2)
        DrawEditing(*gui, w, h);
    if (ShowYesNoBox)
        DrawYesNoBox(*gui, w, h);
    // ShowSaved is the game time at which the notice ends, so its default of 0 shows nothing.
    if (world().time().time() < ShowSaved)
        gui->Box(pl::Rect{0.3f * w, 0.9f * h, 0.4f * w, 0.2f * h}, "Saved as park " + std::to_string(IDPark));
}

// Only what is listed here reaches a visitor; materials, textures, the skin and the light colours
// are not, and a new field needs its own line.
void CreateCostumMapScript::Reflect(pl::FieldVisitor& v) {
    v.Field("IDPark", IDPark);
    v.Field("SavedCustoms", SavedCustoms);
    v.Field("PickedLoad", PickedLoad);
    v.Field("CurrentPark", CurrentPark);
    v.Field("CurrentSur", CurrentSur);
    v.Field("CurrentRampMat", CurrentRampMat);
    v.Field("ParkInside", ParkInside);
    v.Field("InstPark", InstPark);
    v.Field("InstTerrain", InstTerrain);
    v.Field("InstRamp", InstRamp);
    v.Field("Parks", Parks);
    v.Field("ParksIndoor", ParksIndoor);
    v.Field("Terrains", Terrains);
    v.Field("Ramps", Ramps);
    v.Field("StartPosObj", StartPosObj);
    v.Field("ShowParkTrans", ShowParkTrans);
    v.Field("StartPos", StartPos);
    v.Field("StartEul", StartEul);
    v.Field("Stage", Stage);
    v.Field("AcceptedPlace", AcceptedPlace);
    v.Field("Raycastmask", Raycastmask);
    v.Field("LoadForPlay", LoadForPlay);
    v.Field("rightplace", rightplace);
    v.Field("ParkLimitsX", ParkLimitsX);
    v.Field("ParkLimitsZ", ParkLimitsZ);
    v.Field("TriedToBackOut", TriedToBackOut);
    v.Field("ChangeRamp", ChangeRamp);
    v.Field("LastMousePos", LastMousePos);
    v.Field("NewStage", NewStage);
    v.Field("ShowYesNoBox", ShowYesNoBox);
    v.Field("YesNoSubject", YesNoSubject);
    v.Field("scrollPosition", scrollPosition);
    v.Field("ShowSaved", ShowSaved);
}
