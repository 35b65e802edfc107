#pragma once
// The park editor: ten park slots in the preference store, a park list, and
// an editing screen on which the player looks down on a park base from the
// menu's camera, drags to pan, zooms, carries ramps with the view, turns
// them in 45 degree steps and drops them where they fit. It sits on "Main
// Camera" beside the menu, disabled until the menu's "Custom Maps" enables
// it; it hands back through MenuPort.h. A copy on the object "CustomMap",
// kept across the scene load, builds the chosen park in the custom park
// scene (Playable, started by the run manager).
//
// Callbacks (only while `rightplace`):
//   Start   the camera's home (StartPos, StartEul) and SavedCustoms.
//   Update  the back key, drag panning, tap selection in select mode.
//   OnGUI   dispatches on Stage to the park list or the editing screen, then
//           the yes/no box and the saved notice.
// It spawns and destroys the park base, the terrain, the ramps and the start
// marker, moves its own camera, and writes the park keys of the preference
// store when the player saves or deletes.
//
// Operations live by concern: _Storage.cpp (park records, loading and the
// small scene-building steps), _Editing.cpp (update, carrying, zoom, the
// hand-off to the custom park scene), _Screens.cpp (every screen).
#include <string>
#include <vector>

#include "editor/RampCats.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/GuiSkin.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Sequence.h"
#include "platform/Texture.h"

namespace pl {
class Gui;
class PrefsStore;
}  // namespace pl

// Collision layers the editor's content relies on.
inline constexpr int kRideableParkLayer = 13;
inline constexpr int kParkEditorObjectLayer = 14;
inline constexpr const char* kRampsTag = "Ramps";
inline constexpr const char* kStartMarkerName = "StartPosPfb(Clone)";
inline constexpr const char* kCustomMapObjectName = "CustomMap";
inline constexpr int kCustomParkScene = 11;

class CreateCostumMapScript : public pl::Behaviour {
    PL_COMPONENT(CreateCostumMapScript)
public:
    // ---- park state (storage) ----
    int IDPark = 0;
    int SavedCustoms = 0;
    int PickedLoad = 0;
    int CurrentPark = 0;
    int CurrentSur = 0;
    int CurrentRampMat = 0;
    bool ParkInside = false;
    pl::Ref<pl::GameObject> InstPark;
    pl::Ref<pl::GameObject> InstTerrain;
    pl::Ref<pl::GameObject> InstRamp;

    // ---- designer-set content ----
    std::vector<pl::Ref<pl::GameObject>> Parks;
    std::vector<pl::Ref<pl::GameObject>> ParksIndoor;
    std::vector<pl::Ref<pl::GameObject>> Terrains;
    std::vector<pl::MaterialPtr> SkyboxMaterials;
    std::vector<pl::Color> LightColors;
    std::vector<pl::Ref<pl::GameObject>> Ramps;
    pl::MaterialPtr Ramp1Mat;
    pl::MaterialPtr Ramp2Mat;
    std::vector<pl::TexturePtr> RampTextures;
    // Beside RampTextures: the normal map painted with each, so a texture set
    // changes a ramp's relief together with its picture.
    std::vector<pl::TexturePtr> RampNormalMaps;
    pl::Ref<pl::GameObject> StartPosObj;
    pl::MaterialPtr MenuSkybox;

    // ---- editing state ----
    pl::Ref<pl::GameObject> ShowParkTrans;
    pl::Vector3 StartPos;
    pl::Vector3 StartEul;
    int Stage = 4;
    bool AcceptedPlace = true;
    int Raycastmask = 1 << kParkEditorObjectLayer;
    int LoadForPlay = 0;
    bool rightplace = true;
    std::vector<int> ParkLimitsX;
    std::vector<int> ParkLimitsZ;
    bool TriedToBackOut = false;
    bool ChangeRamp = false;
    pl::Vector2 LastMousePos;
    int NewStage = 0;

    // ---- GUI ----
    pl::GuiSkinPtr CustomSkin;
    bool ShowYesNoBox = false;
    std::string YesNoSubject;
    pl::Vector2 scrollPosition;
    float ShowSaved = 0.0f;
    std::vector<RampCats> RampCategories;
    std::vector<pl::TexturePtr> Menu1Icons;
    std::vector<pl::TexturePtr> RampCatPics;
    std::vector<pl::TexturePtr> SurroundingsPics;
    std::vector<pl::TexturePtr> ParkSizePics;
    std::vector<pl::TexturePtr> RampMaterialPics;
    pl::TexturePtr ZoomInTexture, ZoomOutTexture, RedRingTexture, SaveIcon, ExitIcon, BackIcon, AcceptIcon,
        RotateIcon, DeleteIcon;

    // ---- storage and scene building (_Storage.cpp) ----
    void SavePark();
    void DeletePark(int val);
    void LoadParkForPlay(int val);
    void LoadParkForEdit(int val);
    int MapCount();
    static constexpr int kParkSlotCountShown = 10;
    int NameToKind(const std::string& name) const;
    int GetRampID(const pl::GameObject* ramp) const;
    void DeleteAndSpawnPark(int val, bool inside);
    void DeleteAndSpawnTerrain(int val);
    void ChangeSkybox(int val);
    void ChangeLightColor(int val);
    void ChangeRampMat(int i);
    void DestroyAll();
    void SpawnFirst();

    // ---- editing (_Editing.cpp) ----
    void RampSet(bool val) { AcceptedPlace = val; }
    void DeleteAndSpawnRamp(int kind);
    void ReselectRamp(pl::GameObject* ramp);
    void RotRamp();
    void AcceptRampSpot();
    void DeleteRamp();
    void DontEditRamps();
    // sign +1 in, -1 out; one step of the held zoom button.
    void ZoomStep(int sign);
    pl::Sequence Playable();

    // Composite actions of the screens.
    void GoToEditingViewpoint();
    void CameraHome();
    void EditPark();
    void NewPark();
    void ExitEditing();
    void CloseEditor();
    void PlayPark();

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }

private:
    // ---- screens (_Screens.cpp) ----
    void DrawExitConfirmation(pl::Gui& gui, float w, float h);
    void DrawParkList(pl::Gui& gui, float w, float h);
    void DrawYesNoBox(pl::Gui& gui, float w, float h);
    void DrawEditing(pl::Gui& gui, float w, float h);
    void DrawToolColumn(pl::Gui& gui, float h);
    void DrawSidePanel(pl::Gui& gui, float h);
    void DrawTileList(pl::Gui& gui, float h, const std::vector<pl::TexturePtr>& pics, int fillTo,
                      int& pressed);
    void DrawThreeTiles(pl::Gui& gui, float h, const std::vector<pl::TexturePtr>& pics, int& pressed);
    void DrawViewColumn(pl::Gui& gui, float w, float h);
    void DrawCarriedRow(pl::Gui& gui, float w, float h);
    void DrawSelectControls(pl::Gui& gui, float w, float h);

    // ---- helpers ----
    void UpdateEditing();
    void TapSelect();
    // The ramp made editable: editor layer, trigger box, pick box, kinematic body.
    void MakeEditable(pl::GameObject& ramp);
    pl::PrefsStore* Prefs() const;
    pl::GameObject* SpawnStartMarker(pl::Vector3 position, pl::Vector3 euler);
    // The two ramp materials are shared with the menu's own stage: what
    // they wore before editing is put back when editing ends, so the list
    // is seen over the stage as it was.
    void KeepStageRampLook();
    void RestoreStageRampLook();
    std::vector<pl::TexturePtr> m_stageRampLook;
};
