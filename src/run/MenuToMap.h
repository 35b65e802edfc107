#pragma once
// The run manager: carried from the main menu into a map as the object
// "MenuToMapPfb(Clone)", it spawns the rider and camera, runs the game
// mode's clock, takes the points of landed trick lines, checks challenges
// and turns a finished run into XP.
//
// Whoever launches a run (the menu, or the command-line launcher) spawns a
// copy of the template "MenuToMapPfb", keeps it across scene loads, writes
// the hand-off fields (ItemNamesEnabled, ChallengeBoard, GameMode,
// GUIPositions, GUIColor, GUISizes) and loads the map's scene.
//
// Callbacks:
//   Start   starts the start-up sequence, which waits one frame (so the map
//           scene is built) and then spawns the rider, points the camera at
//           him and dresses him.
//   Update  the Escape key, the clock of the timed run and the time counted
//           in the other modes; closes a timed run when time is up.
//   OnGUI   every screen of a run, one draw function per screen: the
//           loading screen, the challenge notice, the S-K-A-T-E letters,
//           window and results, the XP screen, the timed run's results, the
//           confirmation, the pause button, the pause menu, the trick and
//           grind lists and the HUD texts (MenuToMap_Gui.cpp dispatches).
// The rider reaches it through its object name and calls AddPoints,
// ChallengeTry (as a sequence the rider owns), TrickNameReleased and
// Fallen, and reads GameMode and TimeUp. The manager switches the rider's
// PlayerScript off and on (pause, end of a timed run) and writes the
// preference store at once when a result is known (records, challenge
// levels, XP, finished runs).
//
// Designer data (the pictures, the skin) arrives through the designer-set
// fields; whoever builds the template fills them.
//
// Event log: "runStarted" (the rider spawned), "runPaused", "challengeCompleted",
// "runFinished" (a timed or S-K-A-T-E run closed, with its result text),
// "xpAdded", "levelUp", "runNoted", "runLeft", "respawnSet", "respawnUsed",
// "skateTrickLanded", "skateLineMissed", "skateLetter", and "runOpPending"
// once per operation whose mechanics are not built yet.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/GuiSkin.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Sequence.h"
#include "platform/Texture.h"
#include "rider/RunReports.h"
#include "run/GhostRiderMesh.h"
#include "save/LevelCurve.h"

class SoundScript;
class PlayerScript;
class SkateParentScript;
namespace pl {
class Gui;
}

class MenuToMap : public pl::Behaviour, public RunReports {
    PL_COMPONENT(MenuToMap)
public:
    static constexpr int kChallengeCount = 5;
    static constexpr int kChallengeLevels = 5;
    static constexpr int kItemNameEntries = 10;
    static constexpr int kRampTextureEntries = 6;
    static constexpr int kMaxLevel = save::kMaxLevel;
    static constexpr float kRunSeconds = 150.0f;

    MenuToMap();

    // ---- fields, in declaration order ----
    pl::MaterialPtr Ramp1Mat;
    pl::MaterialPtr Ramp2Mat;
    std::vector<pl::TexturePtr> RampTextures = std::vector<pl::TexturePtr>(kRampTextureEntries);
    pl::Ref<pl::GameObject> TrannyPfb;
    pl::TexturePtr greytext;
    pl::TexturePtr yeltext;
    pl::TexturePtr blacktext;
    pl::TexturePtr PauseText;
    std::vector<std::string> ItemNamesEnabled = std::vector<std::string>(kItemNameEntries);
    pl::Ref<pl::GameObject> PlayerPfb;
    // The coarse rider the best-run ghost is drawn with (none: the rider's own meshes).
    ghostmesh::LowDetailSource GhostDetail;
    pl::Ref<pl::GameObject> MainCamPfb;
    bool RightPlace = false;
    bool ShowQuit = false;
    float TimeLeft = kRunSeconds;
    std::string TimeString;
    int PointsEarned = 0;
    bool TimeUp = false;
    pl::Ref<pl::GameObject> player;
    bool BeatRecord = false;
    std::string EndString;
    pl::Ref<SoundScript> Sounds;
    int QuitTo = 0;
    int HighestTrick = 0;
    int FallenDownTimes = 0;
    int BestTrickLine = 0;
    bool ShowAd = false;
    bool Exitting = false;
    bool EarnedSkillPoint = false;
    int HaveSkillPoints = 0;
    int AcumTotal = 0;
    static inline const std::array<std::string, kChallengeCount> ChallengeTexts = {
        "Manual for # seconds", "Slide/Grind for # seconds", "Land a # degree spin",
        "Hold a grab for # seconds", "Land a combo of # points"};
    static inline const std::array<std::array<float, kChallengeLevels>, kChallengeCount> ChallengeVals = {{
        {5.0f, 10.0f, 15.0f, 20.0f, 25.0f},
        {5.0f, 10.0f, 15.0f, 20.0f, 25.0f},
        {540.0f, 720.0f, 900.0f, 1080.0f, 1260.0f},
        {1.0f, 1.3f, 1.6f, 1.9f, 2.2f},
        {1000.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f},
    }};
    std::vector<int> ChallengeBoard = std::vector<int>(kChallengeCount, 0);
    std::string ChallengeCompleted;
    int ChallengePoints = 0;
    int ChallengePointsAll = 0;
    float ChallengeTime = 0.0f;
    int LastSecTime = 1000;
    std::string PointsEarnedText = "0";
    static inline const int LastLevel = 11;
    int GameMode = 0;
    float TimePlayed = 0.0f;
    pl::Ref<pl::GameObject> SkateParent;
    std::vector<std::string> SkateCurrentTrickArray = std::vector<std::string>(5);
    std::string SkateCurrentTrickText;
    int SkateCurrentSpotInt = 0;
    int SkateCurrentTrickInt = 0;
    float SkateGUIShow = 0.3f;
    std::string LastTricksText;
    int SkateLetters = 0;
    static inline const int SkateMaxSpots = 3;
    static inline const int SkateMaxTricks = 4;
    float SkateLetterTime = 0.0f;
    bool ShowTrickList = false;
    bool ShowGrindList = false;
    pl::TexturePtr TrickListText;
    pl::TexturePtr GrindListText;
    static inline const std::string ModelName = "SaltoObj/NewBMX3";
    static inline const std::array<int, 11> WantedTextPack = {0, 1, 0, 2, 0, 1, 2, 1, 0, 0, 0};
    std::vector<pl::Vector2> GUIPositions;
    pl::Color GUIColor = pl::Color::white();
    std::vector<pl::Vector2> GUISizes;
    bool DoneFlag = false;
    pl::GuiSkinPtr CustomSkin;
    int XPEarned = 0;
    int XPWas = 0;
    int XPCount = 0;
    int NextLevelXP = 0;
    float ShowLevelUpTime = 0.0f;
    pl::TexturePtr LevelUpIcon;
    pl::TexturePtr ExitIcon;
    // Designer-set beside RampTextures: the normal map painted with each of
    // them, so a texture pack changes a ramp's relief together with its picture.
    std::vector<pl::TexturePtr> RampNormalMaps = std::vector<pl::TexturePtr>(kRampTextureEntries);

    // ---- operations, in their declared order ----
    // The start-up sequence (Start starts it).
    virtual pl::Sequence StartSteps();
    // Counts a run whose results the player left with "Continue".
    virtual void NoteRunFinished();
    // Puts the run back to its starting state.
    virtual void InitializeThis();
    virtual void SkateRecord();
    // The rider fell off into a rag doll.
    void Fallen() override;
    // Opens the "Trick Landed!" window 0.3 s after a landing.
    virtual pl::Sequence ExpandWindow();
    virtual void ContractWindow();
    // A landed trick line of `val` points and `trickline` trick labels.
    void AddPoints(int val, int trickline) override;
    // Tests the five challenges against one clean landing's measurements.
    pl::Sequence ChallengeTry(float man, float slide, float flip, float grab, float combo) override;
    void Update() override;
    // Reads the saved XP and the number of level thresholds it has passed.
    virtual void LoadProgress();
    virtual void LoadSkateSpot();
    virtual void LoadSkatePlayerPos();
    virtual void LoadSkateTrickText();
    // The text of a trick-name label the rider released.
    void TrickNameReleased(const std::string& txt) override;
    // The run's XP: stored at once, then counted up on the results screen.
    virtual void CalculateWinningsEtc();
    virtual pl::Sequence CountUpXP();
    void OnGUI() override;
    virtual void ShowExitScreen();

    // Escape and the pause button: pause on, or pause off.
    virtual void PauseToggle();
    // The pause menu's "Resume" and the end of a confirmed respawn: the game goes on.
    void ResumeGame();
    // "Yes" of the confirmation for the pending QuitTo.
    void ConfirmQuitTo();

    // The text of challenge k at `level` (0-based): "#" replaced by the threshold.
    static std::string ChallengeText(int k, int level);
    // The XP total at which level threshold n (1..30) is reached (the level curve).
    static int LevelThreshold(int n);

    // What the rider reads back: GameMode and TrannyPfb.
    int ReportedGameMode() const override { return GameMode; }
    pl::GameObject* TransitionTemplate() const override { return TrannyPfb.get(); }

    void Start() override;
    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }

private:
    // ---- screens (MenuToMap_Gui.cpp, _Pause.cpp, _SkateScreens.cpp) ----
    void DrawLoadingScreen(pl::Gui& gui);
    void DrawChallengeNotice(pl::Gui& gui);
    // True when the S-K-A-T-E results were all there was to draw.
    bool DrawSkateScreens(pl::Gui& gui);
    void DrawSkateResults(pl::Gui& gui);
    void DrawSkateWindow(pl::Gui& gui);
    // The five letters at `y` (a fraction of H), at `opacity`.
    void DrawSkateLetters(pl::Gui& gui, float y, float opacity);
    void DrawTimedResults(pl::Gui& gui);
    // The recorded runs (MenuToMap_Replay.cpp): the end of a scored run goes
    // to the replay port, and its results screens offer to watch the run.
    void ReportRunFinished();
    void DrawWatchReplay(pl::Gui& gui);
    void DrawConfirmation(pl::Gui& gui);
    void DrawPauseButton(pl::Gui& gui);
    // False when the trick list was drawn: nothing else is drawn then.
    bool DrawPauseMenu(pl::Gui& gui);
    void DrawTrickList(pl::Gui& gui);
    void DrawHudTexts(pl::Gui& gui, pl::Color savedColor);
    // Leaves for the main menu (no results are drawn from here on).
    void LeaveForMenu();

    // ---- S-K-A-T-E (MenuToMap_Skate.cpp) ----
    SkateParentScript* SkateSpots() const;
    // The mode-1 branch of AddPoints: the landed line against the asked trick.
    void SkateLineLanded();
    // The mode-1 branch of Fallen: a letter, perhaps back to the spot.
    void SkateLetter();
    void SkateGameOver();

    // Mode 0 with no time left: closes the run once no trick line is open.
    void EndOfTimedRun();
    // The clock text for `TimeLeft`.
    void UpdateTimeString();
    PlayerScript* Rider() const;
    // The best-run ghost of a timed run on a map with records (MenuToMap_Ghost.cpp).
    void AddGhost(pl::Transform& riderModel);
    // Reports an operation whose mechanics are not built yet, once per operation.
    void Pending(const char* op);

    std::set<std::string> m_pendingReported;
};
