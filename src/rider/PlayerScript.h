#pragma once
// The rider controller. One instance sits on the root object of the rider
// (which also carries a rigid body and the collider that enters the rails',
// copings' and transitions' trigger volumes). It owns all rider state and
// runs the whole rider simulation from one per-frame update; the rider has
// no state enumeration, its mode follows from the flags the update tests in
// a fixed order (see PlayerScript_Update.cpp).
//
// Objects it expects around it: the children "SaltoObj" (flip pivot, the
// model hangs below it), "Sounds" (carrying SoundScript) and "BikeRail" (a
// box collider for grinds); the designer-set `Model` (with the Animator),
// `SlopeObj` (the wall-probe point at the front of the bike) and
// `EyeTransform` (first-person anchor); the camera tagged "MainCamera" with
// a SmoothFollow and the child "BalanceMeter"/"BalanceFront"; the run
// manager named "MenuToMapPfb(Clone)", when there is one.
//
// Callbacks:
//   Start   starts the two-step start sequence: step 1 at once (before the
//           first Update), step 2 one frame later after that frame's Update.
//           Until step 2 the update runs on the constructor's skill values
//           and without the balance meter.
//   Update  the per-frame update. It moves the root directly (the rigid body
//           only matters in the air), may start the fall sequence, and
//           touches the camera only through the first-person placement.
//   OnGUI   the touch controls and the trick-line counter.
// The trigger scripts of rails, copings, transitions and respawn volumes
// call Slide, StopSlide, VertAir, VertSlide, StartTranny and Fall from their
// own callbacks, between updates. The run manager switches the behaviour off
// and on, calls ResetPlayer and Fall and may set Speed.
//
// Event log: every fall started ("fallRequested", with its `rag` flag);
// every judged touch-down ("riderLanded": quality 0 perfect, 1 plain,
// 2 sketchy); every trick line closed ("trickLine": landed, points, tricks);
// and calls meant for the run manager ("runManagerMissing" with the call's
// name) when the scene has none.
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Rigidbody.h"
#include "platform/Texture.h"
#include "platform/Transform.h"
#include "rider/HudLayout.h"
#include "rider/RideBindings.h"
#include "rider/TrickStateIndex.h"

class RunReports;
class SoundScript;

class PlayerScript : public pl::Behaviour {
    PL_COMPONENT(PlayerScript)
public:
    // ---- class-wide constants ----
    static inline const float Acceleration = 15.0f;   // pedalling gain and coasting loss factor
    static inline const float Handling = 100.0f;      // steering, degrees per second at full input
    static inline const float Break = 50.0f;          // braking, units/s² at full brake input
    static inline const float RetOpILuftFart = 2.0f;  // self-righting rate in the air
    static inline const int FlyState = pl::Animator::StringToHash("Base Layer.Fly");
    static inline const int RegularState = pl::Animator::StringToHash("Base Layer.SitIdle");
    static inline const int Regular2State = pl::Animator::StringToHash("Base Layer.BikeIdle");
    static inline const int StateDropLeft = pl::Animator::StringToHash("Base Layer.DropDownLeft");
    static inline const int StateDropRight = pl::Animator::StringToHash("Base Layer.DropDownRight");
    static inline const pl::Vector3 CenterOfMass{0.0f, -0.67f, 0.0f};

    // Sizes the constructor gives the arrays.
    static constexpr int kTrickStateCount = rider::kTrickStateCount;
    static constexpr int kTrickTableEntries = 18;
    static constexpr int kHudElements = hud::kElementCount;
    static constexpr int kHudSizes = 15;

    // ---- instance fields, in declaration order ----
    bool OnPC = false;
    float JumpPower = 250.0f;
    float TopSpeed = 18.0f;
    float SpinSpeed = 300.0f;
    float AcceptAngle = 45.0f;
    float Speed = 1.0f;
    float HorInp = 0.0f;
    float VerInp = 0.0f;
    int GroundMask = 0;
    bool Grounded = false;
    bool GroundLastFrame = true;
    pl::Ref<pl::GameObject> Model;
    pl::Ref<pl::Animator> Anim;
    pl::Ref<pl::Transform> SlopeObj;
    float SlopeOffset = 0.2f;
    bool FlipVer = false;
    bool PressTrick = false;
    int PressingTrick = 0;
    int PressingSpecial = 0;
    int CurrentTrick = 0;
    float CurrentTrickHeld = 0.0f;
    std::vector<std::string> TrickStateNames = std::vector<std::string>(kTrickTableEntries);
    std::vector<int> TrickStates = std::vector<int>(kTrickStateCount, 0);
    int TrickPointsThisFly = 0;
    std::vector<std::string> TrickNames = std::vector<std::string>(kTrickTableEntries);
    std::vector<int> TrickPoints = std::vector<int>(kTrickTableEntries, 0);
    std::vector<bool> IsGrab = std::vector<bool>(kTrickTableEntries, false);
    std::vector<pl::TexturePtr> TrickTextures = std::vector<pl::TexturePtr>(8);
    pl::TexturePtr SelectText;
    pl::TexturePtr JumpCircle1Text;
    pl::TexturePtr JumpCircle2Text;
    pl::TexturePtr JumpCircle3Text;
    pl::TexturePtr JumpCircle4Text;
    pl::TexturePtr JumpCircle5Text;
    std::vector<pl::TexturePtr> CircleHighLight = std::vector<pl::TexturePtr>(6);
    pl::TexturePtr FlipForwTexture;
    pl::TexturePtr FlipBackTexture;
    std::vector<int> LastDoneTricks = std::vector<int>(5, 0);
    int DoneTricksCount = 0;
    pl::Ref<pl::GameObject> MenToMap;
    pl::Ref<pl::GameObject> PointsLabel;
    pl::Ref<pl::GameObject> ptsPrefab;
    pl::Ref<pl::GameObject> CurrentPtsPrefab;
    float InAirSince = 0.0f;
    float FlippedThisJump = 0.0f;
    float FlippedTmp = 0.0f;
    std::string CurTrickName;
    pl::TexturePtr JumpTexture;
    pl::TexturePtr SpecialTexture;
    pl::TexturePtr SpecialSelect;
    pl::TexturePtr ForwText;
    pl::TexturePtr BackText;
    pl::TexturePtr LeftText;
    pl::TexturePtr RightText;
    pl::TexturePtr Man1Text;
    pl::TexturePtr Man2Text;
    int FingerOnSpeed = 0;
    int FingerOnTurn = 0;
    pl::TexturePtr DropDownText;
    pl::Vector3 VertPoint;
    pl::Vector3 LandPoint;
    bool HitVertPoint = false;
    int VertTurnTowards = 0;
    pl::Ref<pl::GameObject> Sliding;
    float LastY = 0.0f;
    float Balance = 0.0f;
    int BalanceDir = 1;
    float BalanceSpeed = 0.4f;
    int Doubler = 0;
    float LastVertTime = 0.0f;
    pl::Ref<pl::GameObject> BalanceMeter;
    pl::Ref<pl::GameObject> BalanceFront;
    bool Falling = false;
    int Manual = 0;
    std::vector<pl::Vector3> BalanceMeterPos = std::vector<pl::Vector3>(2);
    std::vector<pl::Vector3> BalanceMeterEul = std::vector<pl::Vector3>(2);
    bool StopManual = false;
    pl::Ref<SoundScript> Sounds;
    float LastLandSpeedAdd = 0.0f;
    bool RunningFakie = false;
    int ControlWith = 0;
    int TricksInLine = 0;
    float SlideTime = 0.0f;
    int LockForMove = 0;
    int LockWantedRot = 0;
    pl::Vector3 LockWantedPos;
    float SkillsVertAir = 3.0f;
    float SkillsBalance = 0.0f;
    pl::Ref<pl::Transform> _transform;
    pl::Ref<pl::Rigidbody> _rigidbody;
    float JumpTime = 0.0f;
    int GlitchCount = 0;
    int GlitchCount2 = 0;
    int JumpFrom = 0;
    pl::Ref<pl::GameObject> RagDollPfb;
    float LastTranny = 0.0f;
    pl::Ref<pl::GameObject> Trannying;
    float TrannyTurn = 0.0f;
    float ChallengeManualedFor = 0.0f;
    float ChallengeSlidedFor = 0.0f;
    float ChallengeGrabbedFor = 0.0f;
    float LastTrickPoints = 0.0f;
    pl::Vector3 SlidePos;
    float SlideDist = 0.0f;
    int SlideSide = 0;
    std::string SpeedText = "0";
    int LastSpeed = 50;
    std::string TricksInLineText;  // null in the data model; empty reads the same here
    float _ScreenWidth = 0.0f;
    float _ScreenHeight = 0.0f;
    bool RaycastFlag = false;
    bool RaycastFlag2 = false;
    pl::Ref<pl::Transform> SaltoObj;
    float SaltoSpeed = 350.0f;
    float SaltoRotated = 0.0f;
    float SaltoDir = 0.0f;
    bool SaltoDouble = false;
    int SaltoTimes = 0;
    bool PressingFlipForw = false;
    bool PressingFlipBack = false;
    float JumpCharge = 1.0f;
    std::vector<pl::Vector2> GUIPositions = std::vector<pl::Vector2>(kHudElements);
    pl::Color GUIColor = pl::Color::white();
    std::vector<pl::Vector2> GUISizes = std::vector<pl::Vector2>(kHudSizes);
    int ToFlyOut = 0;
    pl::Ref<pl::Transform> EyeTransform;
    bool FirstPerson = true;
    pl::Ref<pl::GameObject> MainCam;
    pl::Ref<pl::GameObject> RagEye;
    std::vector<pl::Ref<pl::GameObject>> UnHoodedShirts = std::vector<pl::Ref<pl::GameObject>>(2);
    float PrevHorInp = 0.0f;
    bool WallRiding = false;
    int WallRideSide = 0;
    pl::Vector3 FirstPersonPos{0.0f, 0.1f, -0.246f};
    pl::Vector3 FirstPersonEul{27.0f, 0.0f, 0.0f};
    pl::Vector3 FirstPersonFPos{-0.014f, 0.014f, -0.119f};
    pl::Vector3 FirstPersonFEul{37.0f, 260.0f, 330.0f};

    // ---- operations ----
    // The start sequence (Start starts it).
    pl::Sequence StartSteps();
    void FirstPersonCamSetup();
    void SetCamFirstPerson();
    void SetCamRagDoll();
    void GetExtraSkills();
    void DoRagDoll();
    pl::Sequence Fall(bool rag);
    void VertSlide(pl::GameObject* from, bool fromramp, float angle);
    void VertAir(pl::GameObject* from);
    void GetHorAndVerInp();
    void ExtraJumpForBank();
    void CheckForJump();
    void FlipHorAndFlipVer();
    void SpeedWhenFlying();
    void GetOrLooseSpeed();
    void SpeedFromAngle();
    void SwitchDir(bool ground);
    void ResetBikeRail();
    pl::Quaternion GetModelRot();
    void MoveOnVert();
    void BalanceCalc();
    pl::Sequence StopMan();
    bool MoveTowards();
    void StartTranny(pl::GameObject* tranny);
    void HandleSound();
    void RetOp();
    void ResetSalto();
    void Land();
    void ChallengeCheck();
    void ChallengeReset();
    void AllignWithGround();
    void SuperAllignWithGround();
    void SetTrickVar(int val);
    void EndTrickLine(bool landed, bool perfect, int PerfLanding);
    void PointsLabelUpdate();
    void NewPoints();
    void ReleasePoints(pl::Color col);
    void CheckForTricks();
    void NewLastDoneTrick(int trick);
    bool IsGrounded();
    bool IsSlopeVert();
    bool IsSlope();
    bool IsState(int state);
    bool IsStateSlide();
    bool DoingTrick();
    void DropDown();
    void FallOffSlide(int dir);
    void Slide(pl::GameObject* trans, float railwidth, bool rightonly);
    void ForceStopSlide();
    void StopSlide(pl::GameObject* trans);
    void ResetVariety();
    void PointsForTrick();
    void ShowTrickName(const std::string& name);
    void SpawnTrickName(const std::string& trickname);
    void ChangeTrickName(int doubler, const std::string& trickname);
    void ReleaseTrickName();
    std::string GetStringForDouble(int val);
    void ResetPlayer();
    // +1 if up · (fwd × targetDir) is positive, −1 if negative, 0 if zero.
    static float AngleDir(pl::Vector3 fwd, pl::Vector3 targetDir, pl::Vector3 up);

    // Starts the fall sequence on the rider (a start while falling is ignored by it).
    void StartFall(bool rag);

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }
    // The riding controls he reads (loaded from the store at his start).
    const rider::RideBindings& controls() const { return m_controls; }

private:
    // Per-frame steps that the update calls in its fixed order.
    void LockInStep(bool& endFrame);
    void GrindStep();
    void ManualEndStep();
    void TransitionStep();
    void WallRideStep();
    void GroundSteering();
    void FlipAdvance();
    void AirStep(bool& endFrame);

    // Rectangle of HUD element k in GUI pixels (empty when the layout lacks it).
    pl::Rect HudRect(int k) const;
    void RefreshScreenSize();
    int PrefInt(const std::string& key) const;
    float PrefFloat(const std::string& key) const;
    void HideBalanceMeter();
    void SetModelShown(bool shown);
    // Rotates the root by `deg` about its own up axis.
    void TurnRoot(float deg);
    // The root's transform: the cached one, or its own before the start sequence ran.
    pl::Transform& Root();
    pl::Rigidbody* Body() const { return _rigidbody.get(); }
    // The wall probe's origin point and the next side, toggling SlopeOffset.
    pl::Vector3 NextWallProbeOrigin();
    void SetAnimFloat(const char* name, float v);
    void SetAnimInt(const char* name, int v);
    void SetAnimBool(const char* name, bool v);
    void PlayAnim(const char* state);
    int AnimInt(const char* name) const;
    void SetModelLocalYaw(float yaw);
    // Riding backwards or forwards: the rider's flag and the animation's
    // "Switch" always change together.
    void SetStance(bool fakie);
    // The same, with the model turned to match (yaw 180 backwards, 0 forwards).
    void FaceStance(bool fakie);
    // A rumble of the game pad in use, unless the player switched it off
    // ("NoRumble"); nothing without a pad.
    void RumblePad(float strength, float seconds);
    float ModelLocalYaw() const;
    // The run manager's behaviour for `call`, or null (the call logged as
    // "runManagerMissing") when the scene has none.
    RunReports* RunManager(const char* call);
    // The run manager's game mode; 0 (a timed run) when the scene has none.
    int RunGameMode() const;
    pl::Sequence ResetBikeRailLater();

    // The riding controls in force, read from the store when he starts.
    rider::RideBindings m_controls = rider::DefaultRideBindings();
};
