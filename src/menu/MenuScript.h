#pragma once
// The main menu's controller, on the menu scene's camera object "Main
// Camera" (tag "MainCamera"): it loads the player's profile and settings
// when the menu scene starts, draws every menu screen, and launches runs.
//
// Callbacks:
//   Start   starts the two-step start sequence (StartSteps): the profile,
//           the settings and the save-layout migration on the first frame,
//           the leftover run manager, the backup file and the rating
//           prompt one frame later.
//   Update  the back key (Escape) rules, the tap on the game mode title and
//           dragging the display model round.
//   OnGUI   one draw function per screen, chosen by `Showing` and the
//           layer flags (overlays, trick list, rating prompt, quit screen,
//           loading screen).
// It writes the preference store the moment the player confirms a choice.
// The park editor's controller shares the object (CustomMapController) and
// takes over after "Custom Maps"; only one of the two is enabled at a time.
//
// Designer-set fields (content fills them when it builds the menu scene):
// the pictures, texts, tips, skill names, the item catalogue, the run
// manager template, the click sound and the links. The code expects at
// least one tip and a picture for every index it draws; a missing picture
// draws nothing and a missing tip list shows an empty tip.
//
// Event log: "menuStarted" (step one done, with the migration marker),
// "runManagerRemoved", "mapLaunched" (scene, mode), "linkOpened" (which
// link), "menuQuit", "customMapsPending".
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/MenuPort.h"
#include "platform/AudioSource.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/GuiSkin.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Sequence.h"
#include "platform/Texture.h"
#include "rider/HudLayout.h"
#include "rider/ItemCatalogue.h"
#include "rider/RideBindings.h"
#include "rider/RunReports.h"
#include "run/ReplayPort.h"
#include "save/LevelCurve.h"
#include "save/SaveClass.h"

namespace pl {
class Gui;
class PrefsStore;
}  // namespace pl
class SmoothFollow;

class MenuScript : public pl::Behaviour, public MenuPort {
    PL_COMPONENT(MenuScript)
public:
    static constexpr int kMapCount = 10;
    static constexpr int kSkillCount = 6;
    static constexpr int kChallengeCount = 5;
    static constexpr int kSelectedEntries = 7;
    static constexpr int kHudElements = hud::kElementCount;
    static constexpr int kRightMenuButtons = 6;  // RightMenuTextures[1..6]
    static constexpr float kDeleteRunManagerDelay = 1.2f;
    static constexpr int kFirstStartVersion = 161;
    static constexpr int kCurrentVersion = 181;
    // The object the run manager's copy is named, in the map and back home.
    static constexpr const char* kRunManagerObjectName = ::kRunManagerObjectName;

    // Screen numbers (`Showing`).
    enum Screen : int {
        kMainScreen = 0,
        kRiderScreen = 1,
        kBikeScreen = 2,
        kOptionsScreen = 4,
        kCameraPreviewScreen = 5,
        kSkillsScreen = 7,
        kChallengesScreen = 8,
        kCameraOptionsScreen = 45,
        kControlsScreen = 46,  // the riding controls (MenuScript_Controls.cpp)
        kGraphicsScreen = 66,
        kHudEditorScreen = 105,
        kReplaysScreen = 77,
    };

    // ---- profile ----
    SaveClass SavedData;
    int AccumulatedPoints = 0;
    int SkillPointsEarned = 0;
    int FreeSkillPoints = 0;
    int StartAcum = 0;
    int EndAcum = 0;
    std::array<int, kSkillCount> Skills{};
    std::vector<int> ChallengeBoard = std::vector<int>(kChallengeCount, 0);
    int ChallengesCompleted = 0;

    // ---- screens ----
    int Showing = kMainScreen;
    int ShownMap = 0;
    int CurrentGameMode = 0;
    bool ShowQuit = false;
    bool ShowLoad = false;
    bool ShowTrickList = false;
    bool ShowGrindList = false;
    bool ShowGameModeExpl = false;
    bool ShowAskRating = false;
    int ShowOverlayMenu = 0;  // 0 none, 1 help, 2 settings
    int RandomTip = 0;
    std::string HighScoreText = "Highscore: ";
    std::string VerCode = "1.15";
    std::array<int, kMapCount> MapUnlockedAtLevel = {0, 2, 5, 8, 11, 14, 17, 20, 23, 25};

    // ---- settings ----
    int GraphicsQuality = 0;
    int Mute = 0;
    int ToFlyOut = 0;
    int ControlWith = 0;
    int IsCamFirstPerson = 0;

    // ---- camera options ----
    float CamTargetX = 0.0f;
    float CamDistance = 0.0f;
    float CamHeight = 0.0f;
    float CamDamping = 0.0f;
    pl::Vector3 CamStartPos;
    pl::Vector3 CamStartRot;
    pl::Ref<pl::GameObject> followobj;
    pl::Ref<pl::GameObject> CircleTrans;

    // ---- customization ----
    std::array<int, kSelectedEntries> Selected{};
    pl::Ref<pl::GameObject> Model;
    int ActivePartsBody = 0;
    int ActivePartsSteer = 0;
    pl::Rect ColorPanelRect{50.0f, 50.0f, 200.0f, 200.0f};
    pl::Vector2 LastMousePos;
    int CurDesign = 0;
    // Designer-set: the clothing (0 hat, 1 shirt, 2 pants, 3 shoes, 4 shirt
    // second colour, 5 shoes second colour), skin, accessory, design and bike
    // materials the rider in the maps is built from as well.
    std::array<pl::MaterialPtr, 6> CustomMats;
    std::vector<pl::TexturePtr> ShirtsNormal;  // one per shirt item
    std::vector<pl::TexturePtr> PantsNormal;   // one per pants item
    pl::MaterialPtr DesignMat;
    std::vector<pl::TexturePtr> DesignTextures;
    std::array<pl::MaterialPtr, 2> SkinMats;
    std::vector<pl::Color> SkinColors;
    std::vector<pl::TexturePtr> SkinTexts;
    std::array<pl::MaterialPtr, 3> AccMaterial;
    pl::MaterialPtr MainMat, SteerMat, PegsMat, RimsMat, CrankMat, TireMat, HandleMat, SeatMat;
    std::vector<pl::TexturePtr> BikePartIcons = std::vector<pl::TexturePtr>(8);
    pl::TexturePtr colorPicker;
    pl::TexturePtr colorSelecter;

    // ---- HUD layout ----
    std::vector<pl::Vector2> PlayGUIPositions = std::vector<pl::Vector2>(kHudElements);
    std::vector<pl::Vector2> PlayGUISizes = std::vector<pl::Vector2>(kHudElements);
    std::vector<pl::Vector2> PlayGUIStandardPos = std::vector<pl::Vector2>(kHudElements);
    std::array<bool, kHudElements> ShownWhileGrounded = hud::ShownWhileGroundedDefault(false);
    std::array<bool, kHudElements> ShownWhileInAir = hud::ShownWhileInAirDefault(false);
    bool GUIGrounded = true;
    bool ShowGUIOptions = true;
    int ActiveGUIColor = 0;
    int DragTexture = 0;
    pl::Vector2 DragOffset;
    float ShowMoveLabelTime = 0.0f;
    pl::Vector2 DragLastPos;  // the editor's drag state (its LastMousePos)
    std::vector<pl::TexturePtr> PlayGUITextures = std::vector<pl::TexturePtr>(10);
    std::vector<pl::Color> GUIColors = hud::TextColors();

    // ---- designer-set content ----
    std::vector<pl::TexturePtr> MapTextures = std::vector<pl::TexturePtr>(kMapCount);
    // The title a map's scene goes by in lists (the maps name themselves; empty: "Map N").
    std::function<std::string(int scene)> MapTitle;
    pl::TexturePtr MapLockedTexture;
    pl::TexturePtr MapComingSoonTexture;  // over a map whose scene is not in this build
    std::vector<std::string> GameModeTitles;
    std::vector<std::string> GameModeText;
    std::vector<std::string> AllTips;
    std::vector<pl::TexturePtr> RightMenuTextures = std::vector<pl::TexturePtr>(kRightMenuButtons + 1);
    pl::TexturePtr TrickListText;
    pl::TexturePtr GrindListText;
    // Drawn as text in the list's place while its picture is not made yet:
    // one line a trick ("Name  keys  points").
    std::vector<std::string> TrickListLines;
    std::vector<std::string> GrindListLines;
    pl::TexturePtr greytext;  // also the dimming layer
    pl::TexturePtr yellowtext;
    pl::TexturePtr bluetext;
    pl::TexturePtr BlackText;
    pl::TexturePtr FiveStars;
    pl::GuiSkinPtr CustomSkin;
    pl::Ref<pl::GameObject> MenuToMapPfb;
    pl::Ref<pl::AudioSource> click;
    std::array<std::string, kSkillCount> SkillNames;
    rider::ItemCatalogue Items;  // the display model's items, the run's dress
    std::string HowToLink;
    std::string PrivacyLink;
    std::string RatingLink;
    // Called with the riding controls in force at the menu's start and after
    // every change on the Controls screen, so that content can show them
    // (the trick list pictures, the how-to page). May be empty.
    std::function<void(MenuScript&, const rider::RideBindings&)> RideBindingsShown;
    // Makes the how-to page for the controls in force and returns its link;
    // empty: HowToLink as it is.
    std::function<std::string(const rider::RideBindings&)> HowToPageMaker;
    // The park editor's controller on this object, enabled by "Custom Maps"
    // once the editor exists; null until then.
    pl::Ref<pl::Behaviour> CustomMapController;

    // The challenge tables, the same as the run manager's.
    static const std::array<std::string, kChallengeCount>& ChallengeTexts();
    static const std::array<std::array<float, 5>, kChallengeCount>& ChallengeVals();

    // ---- start-up (MenuScript_Startup.cpp) ----
    virtual pl::Sequence StartSteps();
    virtual pl::Sequence DeleteMTM(pl::Ref<pl::GameObject> mtm);
    virtual void NewLastLoaded();
    virtual void LastLoadedVersionCheck();
    virtual void MakeSurCamSet();
    virtual void SetCamDefault();
    virtual void LoadCustomization();
    virtual void EnableDisable();
    virtual void BackupCheckForData();
    virtual void SaveData();

    // ---- HUD layout store (MenuScript_Startup.cpp) ----
    virtual void LoadGUISizes();
    virtual void LoadDefaultGUI();
    virtual void SaveGUI();
    virtual void LoadGUI();

    // ---- customization (MenuScript_Customization.cpp) ----
    virtual void SaveCustomization();
    virtual void ChangeItem(int i, int from, int to);
    void ShowCustomRow(pl::Gui& gui, float height, int i);
    void CharacterCustomization(pl::Gui& gui);
    void BikeCustomization(pl::Gui& gui);
    // The materials colour screen `screen` (21..28, 30..36) paints; empty for others.
    std::vector<pl::Material*> ColorScreenMaterials(int screen) const;

    // ---- camera options (MenuScript_CameraOptions.cpp) ----
    virtual void StartCamOptions();
    virtual void StopCamOptions(bool save);
    void CameraOptions(pl::Gui& gui);

    // ---- HUD layout editor (MenuScript_HudEditor.cpp) ----
    void GUISetupOptions(pl::Gui& gui);
    pl::Vector2 GetDelta();
    pl::Vector2 GetDeltaPercent();

    // ---- progress (MenuScript_Progress.cpp) ----
    virtual void LoadStats();
    virtual void SaveStats();
    virtual void CheckForHighScores();
    virtual void LoadHighScoreText();

    // ---- launch and system (MenuScript_Launch.cpp) ----
    void LoadMap(int val) override;
    // The park editor has closed: the menu takes over again.
    void ShowMenuAgain() override;
    pl::Sequence LoadAfterLoadingScreen(int scene);
    virtual void SpawnMenuToMap();
    virtual void QuitGame();
    virtual void ShowHowToVideo();
    virtual void ChangeToCustom();
    // Whether map index `map` can be launched in this build (its scene exists).
    bool MapExists(int map) const;
    bool MapLocked(int map) const;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }

private:
    // Screens (MenuScript_Screens.cpp, MenuScript_Options.cpp, MenuScript_Progress.cpp).
    void DrawMainScreen(pl::Gui& gui);
    void DrawRightColumn(pl::Gui& gui, bool& screenChanged);
    void DrawMapPanel(pl::Gui& gui, bool locked);
    void DrawGameModeExplanation(pl::Gui& gui);
    void DrawXpBar(pl::Gui& gui);
    void DrawHelpOverlay(pl::Gui& gui);
    // True when a button ended this GUI pass.
    bool DrawSettingsOverlay(pl::Gui& gui);
    void DrawTrickList(pl::Gui& gui);
    void DrawListLines(pl::Gui& gui, const pl::Rect& area, const std::vector<std::string>& lines);
    void AskRating(pl::Gui& gui);
    void DrawQuitScreen(pl::Gui& gui);
    void DrawLoadingScreen(pl::Gui& gui);
    void OptionsOverMenu(pl::Gui& gui);
    void DrawGraphicsOptions(pl::Gui& gui);
    void DrawChallenges(pl::Gui& gui);
    void DrawSkills(pl::Gui& gui);
    void DrawLayers(pl::Gui& gui);
    // The kept replays (MenuScript_Replays.cpp).
    void DrawReplaysButton(pl::Gui& gui);
    void DrawReplays(pl::Gui& gui);
    std::string MapTitleOf(int scene) const;
    // The Controls screen (MenuScript_Controls.cpp).
    void DrawControls(pl::Gui& gui);
    void LoadControls();
    void PickControl(int action);
    // While an action waits for its new control: true when this frame's
    // input went to it (the back key included).
    bool ControlsCapture();
    bool ControlsCaptureStep();
    void ControlsBound(rider::RideAction action, const rider::BindResult& result, const std::string& what, bool isKey);
    void ControlsChanged();

    // Per-frame input (MenuScript_Launch.cpp).
    bool BackKeyRules();  // true: the rest of this frame's update is skipped
    void PointerRules();
    void CamPreviewSpin();  // MenuScript_CameraOptions.cpp
    void HudEditorDrag();   // MenuScript_HudEditor.cpp
    void ColorScreen(pl::Gui& gui);
    void DrawHudSamples(pl::Gui& gui, const std::array<bool, kHudElements>& shown);
    void ChooseSteering(int c);
    SmoothFollow* MenuFollow() const;
    pl::Transform* FindModelPart(const std::string& name) const;
    void SetPartActive(const std::vector<std::string>& parts, int index, bool on);

    void Click();
    void ApplyGraphicsQuality(int value);
    void OpenLink(const std::string& which, const std::string& url);
    pl::PrefsStore* Prefs() const;
    float ScreenWidth() const;
    float ScreenHeight() const;

    std::vector<run::ReplayListing> m_replays;  // read when the list opens
    pl::Vector2 m_replayScroll;
    // The riding controls as the Controls screen shows and edits them.
    rider::RideBindings m_controls = rider::DefaultRideBindings();
    int m_controlsPicked = -1;     // the action waiting for a key or pad control
    int m_controlsPickFrame = -1;  // ... since this frame (its own press is no binding)
    pl::PadState m_controlsPad;    // the pad as last seen while waiting
    std::string m_controlsNotice;  // what the last binding did
    int m_controlsClash = -1;      // the action a control was taken from, marked
    bool m_controlsClashKey = true;  // ... in its key column, else its pad column
    int m_controlsInputFrame = -1;   // the frame the wait took its input: its presses press nothing

    bool m_dragInside = false;
    bool m_modelRestKept = false;
    pl::Quaternion m_modelRestRotation;
};
