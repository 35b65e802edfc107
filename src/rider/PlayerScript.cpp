// PlayerScript: its fields, the start sequence, the skill-derived values,
// the animation-state tests and the sound hook.
#include "rider/PlayerScript.h"

#include "camera/SmoothFollow.h"
#include "platform/Audio.h"
#include "platform/Gamepad.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "rider/RunReports.h"
#include "rider/SoundScript.h"
#include "save/FloatPref.h"
#include "save/PrefKeys.h"

namespace {

constexpr const char* kMainCameraTag = "MainCamera";

}  // namespace

// ---------------------------------------------------------------------------
// Start sequence
// ---------------------------------------------------------------------------

void PlayerScript::Start() {
    StartSequence(StartSteps());
}

// A coroutine that suspends once. Step 1 fills the references and settings that step 2 builds on,
// so a lookup moved below the wait would still be null in the first update.
pl::Sequence PlayerScript::StartSteps() {
    // Step 1: everything the first update needs.
    if (Model)
        Anim = Model->GetComponent<pl::Animator>();
    // PrefInt gives 0 when there is no store, so the field's initial true then becomes false and
    // the chase camera is used.
    FirstPerson = PrefInt(PrefKeys::IsCamFirstPerson) > 0;
    RefreshScreenSize();
    _transform = &transform();
    _rigidbody = gameObject().GetComponent<pl::Rigidbody>();
    SaltoObj = transform().Find("SaltoObj");

    // TrickStates keeps its size and surplus names are dropped with a warning, so the loop below
    // is bounded by both lengths.
    if (TrickStateNames.size() > TrickStates.size())
        pl::Log::Warn(pl::Str("PlayerScript: ", TrickStateNames.size(), " trick state names, only the first ",
                              TrickStates.size(), " are used"));
    // The layer prefix makes this the hash of the full state path, the form that IsState compares
    // with. An empty name still stores the hash of the bare prefix, not the initial 0.
    for (size_t i = 0; i < TrickStateNames.size() && i < TrickStates.size(); ++i)
        TrickStates[i] = pl::Animator::StringToHash("Base Layer." + TrickStateNames[i]);

    // Without this child, or without the script on it, Sounds stays null and HandleSound does
    // nothing.
    if (pl::Transform* sounds = transform().Find("Sounds"))
        Sounds = sounds->gameObject().GetComponent<SoundScript>();
    // The constant puts the centre of mass 0.67 below the body's origin, in the body's own space.
    if (_rigidbody)
        _rigidbody->SetCenterOfMass(CenterOfMass);
    // This may find nothing, as when the rider is used without a run. RunManager and RunGameMode
    // both cope with the null.
    MenToMap = world().Find(kRunManagerObjectName);
    ControlWith = PrefInt(PrefKeys::ControlWith);
    ToFlyOut = PrefInt(PrefKeys::ToFlyOut);
    // The Controls screen's choices; the pad and the axes follow them too.
    m_controls = rider::LoadRideBindings(world().prefs());
    rider::ApplyRideBindings(world().input(), m_controls);
    // Without a camera of this tag, step 2 leaves out the balance meter and the follow settings
    // but still does the rest.
    MainCam = world().FindWithTag(kMainCameraTag);

    // Updates can run before the code below has, so whatever uses the balance meter must accept
    // null, as HideBalanceMeter does.
    co_await pl::NextFrame{};

    // Step 2, after the second frame's update: the camera and the skills.
    if (MainCam) {
        // The meter hangs below the camera, not below the rider, so it is looked up there. It
        // starts hidden.
        if (pl::Transform* meter = MainCam->transform().Find("BalanceMeter")) {
            BalanceMeter = &meter->gameObject();
            if (pl::Transform* front = meter->Find("BalanceFront"))
                BalanceFront = &front->gameObject();
            BalanceMeter->SetActive(false);
        }
    }

    // The two views exclude each other: first person hides whatever would block the eyes, while
    // the chase view needs a pivot and the stored follow settings.
    if (FirstPerson) {
        FirstPersonCamSetup();
        if (Model) {
            // The head would fill the view from inside; its shadow stays.
            if (pl::Transform* head = Model->transform().Find("Head"))
                for (pl::MeshRenderer* r : head->gameObject().GetComponentsInChildren<pl::MeshRenderer>(true))
                    r->shadowCastingMode = pl::ShadowCastingMode::ShadowsOnly;
        }
        // This searches the whole world, not just the model, so hats with the tag are hidden
        // wherever they hang.
        for (pl::GameObject* hat : world().FindGameObjectsWithTag("HatTag"))
            hat->SetActive(false);
        if (Model) {
            // A hood would hang in front of the eyes.
            const char* hooded[2] = {"Chest-Hood", "Chest-NewHoodie"};
            // The index pairs each hooded shirt with its replacement in UnHoodedShirts: 0 for
            // "Chest-Hood", 1 for "Chest-NewHoodie". A shirt that is inactive is not being worn,
            // so neither it nor its replacement is touched.
            for (int i = 0; i < 2; ++i) {
                pl::Transform* shirt = Model->transform().Find(hooded[i]);
                if (!shirt || !shirt->gameObject().activeSelf())
                    continue;
                shirt->gameObject().SetActive(false);
                // The list is a field that can be set from outside, so its length and its entry
                // are both checked. With no replacement, the hooded shirt is still switched off.
                if (i < static_cast<int>(UnHoodedShirts.size()) && UnHoodedShirts[i])
                    UnHoodedShirts[i]->SetActive(true);
            }
        }
    } else {
        // The chase camera aims at a pivot on the rider, shifted sideways
        // in the rider's own axes so the shift turns with him.
        pl::GameObject* pivot = world().CreateGameObject("CamPivot", &transform());
        // The pivot is first laid exactly on the rider, then moved along his right axis in world
        // space. A CamTargetX of 0.5 puts it half a unit to his right, a negative value to his
        // left. Being his child, it keeps that offset as he moves.
        pivot->transform().SetPosition(transform().position());
        pivot->transform().SetRotation(transform().rotation());
        pivot->transform().Translate(transform().right() * PrefFloat(PrefKeys::CamTargetX), pl::Space::World);
        if (MainCam) {
            if (auto* follow = MainCam->GetComponent<SmoothFollow>()) {
                follow->target = &pivot->transform();
                follow->distance = PrefFloat(PrefKeys::CamDistance);
                follow->height = PrefFloat(PrefKeys::CamHeight);
                // One stored damping value serves both height and rotation, so the two cannot be
                // set apart from here.
                const float damping = PrefFloat(PrefKeys::CamDamping);
                follow->heightDamping = damping;
                follow->rotationDamping = damping;
            }
        }
    }

    // This replaces the constructor's values even when all skills are 0: TopSpeed goes from 18 to
    // 16 and JumpPower from 250 to 290.
    GetExtraSkills();

    // Only a stored 1 mutes; any other value, or no store at all, gives full volume. It is the
    // master volume, so it covers more than the rider's own sounds.
    if (auto* audio = world().service<pl::AudioSystem>())
        audio->SetMasterVolume(PrefInt(PrefKeys::Mute) == 1 ? 0.0f : 1.0f);
}

// Computes each value afresh as a base plus a step per skill level, so repeated calls do not add
// up. Level 5 in all six gives JumpPower 340, SkillsVertAir 2.45, SpinSpeed 375, SkillsBalance
// 1.75, TopSpeed 20.5 and SaltoSpeed 450. Nothing is clamped here.
void PlayerScript::GetExtraSkills() {
    int s[6];
    for (int k = 0; k < 6; ++k)
        s[k] = PrefInt(PrefKeys::Skills(k));
    JumpPower = 290.0f + 10.0f * static_cast<float>(s[0]);
    // This and SkillsBalance shrink as the skill grows, while the other four rise. SkillsBalance
    // stays positive up to level 16, where it is 0.1.
    SkillsVertAir = 3.0f - 0.11f * static_cast<float>(s[1]);
    SpinSpeed = 300.0f + 15.0f * static_cast<float>(s[2]);
    SkillsBalance = 2.5f - 0.15f * static_cast<float>(s[3]);
    TopSpeed = 16.0f + 0.9f * static_cast<float>(s[4]);
    SaltoSpeed = 350.0f + 20.0f * static_cast<float>(s[5]);
}

// ---------------------------------------------------------------------------
// State tests and the sound hook
// ---------------------------------------------------------------------------

bool PlayerScript::IsState(int state) {
    // An animator that is missing or switched off counts as being in no state, so callers need no
    // check of their own.
    if (!Anim || !Anim->gameObject().activeInHierarchy())
        return false;
    // The argument must be a full-path hash on layer 0, such as FlyState or an entry of
    // TrickStates; the hash of a short state name would not match.
    return Anim->GetCurrentAnimatorStateInfo(0).fullPathHash == state;
}

// Goes by the state's tag instead of its path, so a new slide animation counts as soon as it is
// tagged "Slide".
bool PlayerScript::IsStateSlide() {
    if (!Anim || !Anim->gameObject().activeInHierarchy())
        return false;
    // Being static, the hash is computed on the first call only and shared by all riders.
    static const int kSlideTag = pl::Animator::StringToHash("Slide");
    return Anim->GetCurrentAnimatorStateInfo(0).tagHash == kSlideTag;
}

// Matches by tag as IsStateSlide does, so it tells that some trick is playing but not which one.
bool PlayerScript::DoingTrick() {
    if (!Anim)
        return false;
    static const int kTrickTag = pl::Animator::StringToHash("Trick");
    return Anim->GetCurrentAnimatorStateInfo(0).tagHash == kTrickTag;
}

void PlayerScript::HandleSound() {
    if (!Sounds)
        return;
    // The volume is the share of top speed: 8 of 16 gives 0.5. TopSpeed is the divisor and must
    // not be 0; GetExtraSkills gives at least 16 for skills of 0 or more.
    Sounds->ClickSoundVol(Speed / TopSpeed);
    // Pedalling on the ground drives the hub: no freewheel click.
    Sounds->ClickLoop(!(VerInp == 1.0f && Grounded));
}

// Tells on which side of fwd the target lies, seen along up. With fwd (0,0,1), up (0,1,0) and
// target (1,0,0) the cross product is (0,1,0) and the result is 1, the right side; target (-1,0,0)
// gives -1. A target straight ahead or straight behind gives 0.
float PlayerScript::AngleDir(pl::Vector3 fwd, pl::Vector3 targetDir, pl::Vector3 up) {
    const float d = pl::Vector3::Dot(up, pl::Vector3::Cross(fwd, targetDir));
    if (d > 0.0f)
        return 1.0f;
    if (d < 0.0f)
        return -1.0f;
    return 0.0f;
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

pl::Transform& PlayerScript::Root() {
    return _transform ? *_transform : transform();
}

// Caches the size in the rider's own fields, so a changed screen is noticed only when this is
// called again. Without a GUI service the defaults replace the initial 0.
void PlayerScript::RefreshScreenSize() {
    if (const pl::Gui* gui = world().service<pl::Gui>()) {
        _ScreenWidth = gui->screenWidth();
        _ScreenHeight = gui->screenHeight();
    } else {
        _ScreenWidth = pl::Gui::kDefaultWidth;
        _ScreenHeight = pl::Gui::kDefaultHeight;
    }
}

// A missing store reads as 0, so 0 has to be a sensible setting for each key read here, as it is
// for Mute (sound on) and IsCamFirstPerson (chase view).
int PlayerScript::PrefInt(const std::string& key) const {
    const pl::PrefsStore* prefs = world().prefs();
    return prefs ? prefs->GetInt(key) : 0;
}

// Float settings go through ReadFloatPref instead of a direct read of the store; keep to it for
// new keys.
float PlayerScript::PrefFloat(const std::string& key) const {
    const pl::PrefsStore* prefs = world().prefs();
    return prefs ? ReadFloatPref(*prefs, key) : 0.0f;
}

void PlayerScript::HideBalanceMeter() {
    if (BalanceMeter)
        BalanceMeter->SetActive(false);
}

// The argument true takes in inactive children as well, so a piece switched on later already has
// the right setting. Only `enabled` changes, so a head set to cast shadows only is still so when
// the model is shown again.
void PlayerScript::SetModelShown(bool shown) {
    if (!Model)
        return;
    for (pl::MeshRenderer* r : Model->GetComponentsInChildren<pl::MeshRenderer>(true))
        r->enabled = shown;
}

// Self space makes the turn follow the rider's tilt: on a ramp he turns within the ramp's surface,
// not about the world's vertical.
void PlayerScript::TurnRoot(float deg) {
    Root().Rotate(pl::Vector3::up(), deg, pl::Space::Self);
}

// Anim stays null without a model or an animator on it. This and the wrappers below then do
// nothing, so the riding code can call them unchecked.
void PlayerScript::SetAnimFloat(const char* name, float v) {
    if (Anim)
        Anim->SetFloat(name, v);
}
void PlayerScript::SetAnimInt(const char* name, int v) {
    if (Anim)
        Anim->SetInteger(name, v);
}
void PlayerScript::SetAnimBool(const char* name, bool v) {
    if (Anim)
        Anim->SetBool(name, v);
}
void PlayerScript::PlayAnim(const char* state) {
    if (Anim)
        Anim->Play(state);
}
// A result of 0 can also mean that there is no animator.
int PlayerScript::AnimInt(const char* name) const {
    return Anim ? Anim->GetInteger(name) : 0;
}

// Sets all three local angles, so any pitch or roll the model had is reset to 0 along with the new
// yaw.
void PlayerScript::SetModelLocalYaw(float yaw) {
    if (Model)
        Model->transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
}

// Leaves the model's yaw alone; use FaceStance when the model must turn as well.
void PlayerScript::SetStance(bool fakie) {
    RunningFakie = fakie;
    SetAnimBool("Switch", fakie);
}

// Only a stored 1 switches rumble off, so without a store the pad still rumbles.
void PlayerScript::RumblePad(float strength, float seconds) {
    pl::PadRumble* pad = world().service<pl::PadRumble>();
    const pl::PrefsStore* prefs = world().prefs();
    if (pad && !(prefs && prefs->GetInt(PrefKeys::NoRumble) == 1))
        pad->Rumble(strength, seconds);
}

// Turns the model below the root, not the root itself, so the root's heading is unchanged.
void PlayerScript::FaceStance(bool fakie) {
    SetModelLocalYaw(fakie ? 180.0f : 0.0f);
    SetStance(fakie);
}

// Without a model the answer is 0, the same as facing forwards.
float PlayerScript::ModelLocalYaw() const {
    return Model ? Model->transform().localEulerAngles().y : 0.0f;
}

// Stays silent when there is no run manager, unlike RunManager, so asking for the mode adds
// nothing to the event log.
int PlayerScript::RunGameMode() const {
    const RunReports* run = RunReportsOn(MenToMap.get());
    return run ? run->ReportedGameMode() : 0;
}

// The caller must test the result for null. Each failed call adds its own event, with `call`
// telling which report was lost.
RunReports* PlayerScript::RunManager(const char* call) {
    RunReports* run = RunReportsOn(MenToMap.get());
    if (!run)
        world().events().Add("runManagerMissing", {{"call", call}});
    return run;
}

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

void PlayerScript::Reflect(pl::FieldVisitor& v) {
    // The class-wide constants are listed for the dump; writing them has no effect.
    float acceleration = Acceleration, handling = Handling, brk = Break, retOp = RetOpILuftFart;
    // The visitor is handed local copies because the constants themselves cannot be bound for
    // writing.
    int fly = FlyState, regular = RegularState, regular2 = Regular2State, dropLeft = StateDropLeft,
        dropRight = StateDropRight;
    pl::Vector3 centerOfMass = CenterOfMass;
    v.Field("Acceleration", acceleration);
    v.Field("Handling", handling);
    v.Field("Break", brk);
    v.Field("RetOpILuftFart", retOp);
    v.Field("FlyState", fly);
    v.Field("RegularState", regular);
    v.Field("Regular2State", regular2);
    v.Field("StateDropLeft", dropLeft);
    v.Field("StateDropRight", dropRight);
    v.Field("CenterOfMass", centerOfMass);

    // From here on the visitor gets the members themselves, so a value it writes changes the live
    // rider.
    v.Field("OnPC", OnPC);
    // This and the other skill-derived values last only until GetExtraSkills runs, which the start
    // sequence does in step 2.
    v.Field("JumpPower", JumpPower);
    v.Field("TopSpeed", TopSpeed);
    v.Field("SpinSpeed", SpinSpeed);
    v.Field("AcceptAngle", AcceptAngle);
    v.Field("Speed", Speed);
    v.Field("HorInp", HorInp);
    v.Field("VerInp", VerInp);
    v.Field("GroundMask", GroundMask);
    v.Field("Grounded", Grounded);
    v.Field("GroundLastFrame", GroundLastFrame);
    v.Field("Model", Model);
    v.Field("Anim", Anim);
    v.Field("SlopeObj", SlopeObj);
    v.Field("SlopeOffset", SlopeOffset);
    v.Field("FlipVer", FlipVer);
    v.Field("PressTrick", PressTrick);
    v.Field("PressingTrick", PressingTrick);
    v.Field("PressingSpecial", PressingSpecial);
    v.Field("CurrentTrick", CurrentTrick);
    v.Field("CurrentTrickHeld", CurrentTrickHeld);
    // Names must be set before the start sequence, which hashes them once into TrickStates; a
    // later change here does not reach the hashes.
    v.Field("TrickStateNames", TrickStateNames);
    v.Field("TrickStates", TrickStates);
    v.Field("TrickPointsThisFly", TrickPointsThisFly);
    v.Field("TrickNames", TrickNames);
    v.Field("TrickPoints", TrickPoints);
    v.Field("IsGrab", IsGrab);
    pl::NameField(v, "TrickTextures", TrickTextures);
    pl::NameField(v, "SelectText", SelectText);
    pl::NameField(v, "JumpCircle1Text", JumpCircle1Text);
    pl::NameField(v, "JumpCircle2Text", JumpCircle2Text);
    pl::NameField(v, "JumpCircle3Text", JumpCircle3Text);
    pl::NameField(v, "JumpCircle4Text", JumpCircle4Text);
    pl::NameField(v, "JumpCircle5Text", JumpCircle5Text);
    pl::NameField(v, "CircleHighLight", CircleHighLight);
    pl::NameField(v, "FlipForwTexture", FlipForwTexture);
    pl::NameField(v, "FlipBackTexture", FlipBackTexture);
    v.Field("LastDoneTricks", LastDoneTricks);
    v.Field("DoneTricksCount", DoneTricksCount);
    v.Field("MenToMap", MenToMap);
    v.Field("PointsLabel", PointsLabel);
    v.Field("ptsPrefab", ptsPrefab);
    v.Field("CurrentPtsPrefab", CurrentPtsPrefab);
    v.Field("InAirSince", InAirSince);
    v.Field("FlippedThisJump", FlippedThisJump);
    v.Field("FlippedTmp", FlippedTmp);
    v.Field("CurTrickName", CurTrickName);
    pl::NameField(v, "JumpTexture", JumpTexture);
    pl::NameField(v, "SpecialTexture", SpecialTexture);
    pl::NameField(v, "SpecialSelect", SpecialSelect);
    pl::NameField(v, "ForwText", ForwText);
    pl::NameField(v, "BackText", BackText);
    pl::NameField(v, "LeftText", LeftText);
    pl::NameField(v, "RightText", RightText);
    pl::NameField(v, "Man1Text", Man1Text);
    pl::NameField(v, "Man2Text", Man2Text);
    v.Field("FingerOnSpeed", FingerOnSpeed);
    v.Field("FingerOnTurn", FingerOnTurn);
    pl::NameField(v, "DropDownText", DropDownText);
    v.Field("VertPoint", VertPoint);
    v.Field("LandPoint", LandPoint);
    v.Field("HitVertPoint", HitVertPoint);
    v.Field("VertTurnTowards", VertTurnTowards);
    v.Field("Sliding", Sliding);
    v.Field("LastY", LastY);
    v.Field("Balance", Balance);
    v.Field("BalanceDir", BalanceDir);
    v.Field("BalanceSpeed", BalanceSpeed);
    v.Field("Doubler", Doubler);
    v.Field("LastVertTime", LastVertTime);
    v.Field("BalanceMeter", BalanceMeter);
    v.Field("BalanceFront", BalanceFront);
    v.Field("Falling", Falling);
    v.Field("Manual", Manual);
    v.Field("BalanceMeterPos", BalanceMeterPos);
    v.Field("BalanceMeterEul", BalanceMeterEul);
    v.Field("StopManual", StopManual);
    v.Field("Sounds", Sounds);
    v.Field("LastLandSpeedAdd", LastLandSpeedAdd);
    v.Field("RunningFakie", RunningFakie);
    // Step 1 overwrites this from the store, as it does ToFlyOut and FirstPerson, so a value set
    // before the start is lost.
    v.Field("ControlWith", ControlWith);
    v.Field("TricksInLine", TricksInLine);
    v.Field("SlideTime", SlideTime);
    v.Field("LockForMove", LockForMove);
    v.Field("LockWantedRot", LockWantedRot);
    v.Field("LockWantedPos", LockWantedPos);
    v.Field("SkillsVertAir", SkillsVertAir);
    v.Field("SkillsBalance", SkillsBalance);
    v.Field("_transform", _transform);
    v.Field("_rigidbody", _rigidbody);
    v.Field("JumpTime", JumpTime);
    v.Field("GlitchCount", GlitchCount);
    v.Field("GlitchCount2", GlitchCount2);
    v.Field("JumpFrom", JumpFrom);
    v.Field("RagDollPfb", RagDollPfb);
    v.Field("LastTranny", LastTranny);
    v.Field("Trannying", Trannying);
    v.Field("TrannyTurn", TrannyTurn);
    v.Field("ChallengeManualedFor", ChallengeManualedFor);
    v.Field("ChallengeSlidedFor", ChallengeSlidedFor);
    v.Field("ChallengeGrabbedFor", ChallengeGrabbedFor);
    v.Field("LastTrickPoints", LastTrickPoints);
    v.Field("SlidePos", SlidePos);
    v.Field("SlideDist", SlideDist);
    v.Field("SlideSide", SlideSide);
    v.Field("SpeedText", SpeedText);
    v.Field("LastSpeed", LastSpeed);
    v.Field("TricksInLineText", TricksInLineText);
    v.Field("_ScreenWidth", _ScreenWidth);
    v.Field("_ScreenHeight", _ScreenHeight);
    v.Field("RaycastFlag", RaycastFlag);
    v.Field("RaycastFlag2", RaycastFlag2);
    v.Field("SaltoObj", SaltoObj);
    v.Field("SaltoSpeed", SaltoSpeed);
    v.Field("SaltoRotated", SaltoRotated);
    v.Field("SaltoDir", SaltoDir);
    v.Field("SaltoDouble", SaltoDouble);
    v.Field("SaltoTimes", SaltoTimes);
    v.Field("PressingFlipForw", PressingFlipForw);
    v.Field("PressingFlipBack", PressingFlipBack);
    v.Field("JumpCharge", JumpCharge);
    v.Field("GUIPositions", GUIPositions);
    v.Field("GUIColor", GUIColor);
    v.Field("GUISizes", GUISizes);
    v.Field("ToFlyOut", ToFlyOut);
    v.Field("EyeTransform", EyeTransform);
    v.Field("FirstPerson", FirstPerson);
    v.Field("MainCam", MainCam);
    v.Field("RagEye", RagEye);
    // The order matters: entry 0 replaces "Chest-Hood" and entry 1 "Chest-NewHoodie".
    v.Field("UnHoodedShirts", UnHoodedShirts);
    v.Field("PrevHorInp", PrevHorInp);
    v.Field("WallRiding", WallRiding);
    v.Field("WallRideSide", WallRideSide);
    v.Field("FirstPersonPos", FirstPersonPos);
    v.Field("FirstPersonEul", FirstPersonEul);
    v.Field("FirstPersonFPos", FirstPersonFPos);
    v.Field("FirstPersonFEul", FirstPersonFEul);
}
