#include "content/RiderLauncher.h"

#include "camera/SmoothFollow.h"
#include "content/rider/HudPictures.h"
#include "content/rider/MainCamTemplate.h"
#include "content/rider/PlayerTemplate.h"
#include "content/rider/RagDollTemplate.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderSkeleton.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SoundSynth.h"
#include "rider/GuiTextScript.h"
#include "rider/PlayerScript.h"
#include "rider/SoundScript.h"
#include "save/FloatPref.h"
#include "save/PrefKeys.h"

namespace parkline {

namespace {

constexpr const char* kSpawnName = "SpawnPos";
constexpr const char* kLabelTemplateName = "ptsPrefab";

// Synthesized once per run of the program: every rider shares the clips.
const pl::SoundSynth::Sounds& RiderSounds() {
    static const pl::SoundSynth::Sounds sounds = pl::SoundSynth::MakeAll();
    return sounds;
}

// The sound player on the template, so every copy has its sources wired.
void AddSoundPlayer(const PlayerTemplateParts& parts) {
    if (!parts.sounds)
        return;
    auto* sounds = parts.sounds->AddComponent<SoundScript>();
    sounds->ClickSound = parts.soundSources[static_cast<size_t>(RiderSound::Click)].get();
    sounds->SlideSound = parts.soundSources[static_cast<size_t>(RiderSound::Slide)].get();
    sounds->JumpSound = parts.soundSources[static_cast<size_t>(RiderSound::Jump)].get();
    sounds->LandSound = parts.soundSources[static_cast<size_t>(RiderSound::Land)].get();
    sounds->SkidSound = parts.soundSources[static_cast<size_t>(RiderSound::Skid)].get();
    sounds->ChallengeSound = parts.soundSources[static_cast<size_t>(RiderSound::Challenge)].get();
    sounds->UseClips(RiderSounds());
}

pl::GameObject* BuildLabelTemplate(pl::World& world) {
    pl::GameObject* label = world.CreateTemplate(kLabelTemplateName);
    label->AddComponent<GuiTextScript>();
    return label;
}

// The scene's own camera, or a copy of the camera template at the spawn point.
// The rider's balance meter rides on the camera: a map's own camera gets one too.
pl::GameObject* CameraFor(pl::World& world, const pl::Transform& spawn) {
    if (pl::GameObject* cam = world.FindWithTag(kMainCameraTag)) {
        if (!cam->transform().Find(kBalanceMeterName))
            BuildBalanceMeter(world, cam->transform())->SetActive(false);
        return cam;
    }
    MainCamTemplateParts camTemplate = BuildMainCamTemplate(world);
    if (!camTemplate.ok())
        return nullptr;
    return world.Instantiate(*camTemplate.root, spawn.position(), spawn.rotation());
}

}  // namespace

// The main menu gives the camera settings their defaults the first time it
// starts; a map launched without it does the same, so the chase camera
// never starts at distance 0.
void MakeSureCameraSettings(pl::World& world) {
    pl::PrefsStore* prefs = world.prefs();
    // An unusable stored distance reads as never set, so it gets the defaults.
    if (!prefs || ReadFloatPref(*prefs, PrefKeys::CamDistance) != 0.0f)
        return;
    prefs->SetFloat(PrefKeys::CamTargetX, 0.0f);
    prefs->SetFloat(PrefKeys::CamDistance, 2.9f);
    prefs->SetFloat(PrefKeys::CamHeight, 0.96f);
    prefs->SetFloat(PrefKeys::CamDamping, 3.0f);
}

namespace {

void WireRider(PlayerScript& rider, const PlayerTemplateParts& parts, pl::GameObject& riderCopy,
               pl::GameObject* ragDollTemplate, pl::GameObject* labelTemplate, const pl::World& world) {
    // The copy's own children, found by the paths the template gives them.
    pl::Transform& root = riderCopy.transform();
    pl::Transform* model = root.Find(kModelPath);
    pl::Transform* slope = root.Find(kSlopeObjName);
    rider.Model = model ? &model->gameObject() : nullptr;
    rider.SlopeObj = slope;
    // The first-person anchor sits ahead of the face, so the camera offsets land at the eyes.
    rider.EyeTransform = model ? model->Find(kFirstPersonEyePath) : nullptr;
    for (size_t i = 0; i < rider.UnHoodedShirts.size() && i < UnHoodedShirtNames().size(); ++i) {
        pl::Transform* shirt = model ? model->Find(UnHoodedShirtNames()[i]) : nullptr;
        rider.UnHoodedShirts[i] = shirt ? &shirt->gameObject() : nullptr;
    }
    rider.GroundMask = parts.groundMask;
    rider.RagDollPfb = ragDollTemplate;
    rider.ptsPrefab = labelTemplate;

    rider.TrickStateNames = parts.trickTable.TrickStateNames;
    rider.TrickNames = parts.trickTable.TrickNames;
    rider.TrickPoints = parts.trickTable.TrickPoints;
    rider.IsGrab = parts.trickTable.IsGrab;

    const BalanceMeterPlacements meter = DefaultBalanceMeterPlacements();
    rider.BalanceMeterPos.assign(meter.pos.begin(), meter.pos.end());
    rider.BalanceMeterEul.assign(meter.eul.begin(), meter.eul.end());

    const auto* launch = world.service<LaunchSettings>();
    rider.OnPC = !(launch && launch->touch);

    const pl::Gui* gui = world.service<pl::Gui>();
    const float w = gui ? gui->screenWidth() : pl::Gui::kDefaultWidth;
    const float h = gui ? gui->screenHeight() : pl::Gui::kDefaultHeight;
    const pl::PrefsStore* prefs = world.prefs();
    const bool buttonSteering = prefs && prefs->GetInt(PrefKeys::ControlWith) == 1;
    hud::DefaultLayout(h > 0.0f ? w / h : 1.0f, buttonSteering, rider.GUIPositions, rider.GUISizes);
    AssignHudPictures(rider);
}

}  // namespace

RiderLaunch LaunchRiderAtSpawn(pl::World& world) {
    RiderLaunch launch;
    pl::GameObject* spawn = world.Find(kSpawnName);
    if (!spawn) {
        pl::Log::Info(pl::Str("scene ", world.activeScene(), " has no SpawnPos; no rider placed"));
        return launch;
    }

    PlayerTemplateOptions options;
    options.sounds = &RiderSounds();
    PlayerTemplateParts parts = BuildPlayerTemplate(world, options);
    if (!parts.ok()) {
        pl::Log::Error("the rider could not be built; the map runs without him");
        return launch;
    }
    AddSoundPlayer(parts);
    ConfigureRiderLayers(world);
    RagDollTemplateParts ragDoll = BuildRagDollTemplate(world);
    pl::GameObject* label = BuildLabelTemplate(world);

    const pl::Transform& at = spawn->transform();
    pl::GameObject* rider = world.Instantiate(*parts.root, at.position(), at.rotation());
    if (pl::Transform* model = rider->transform().Find(kModelPath))
        DressModel(*model, DefaultItemNamesEnabled());
    auto* script = rider->AddComponent<PlayerScript>();
    WireRider(*script, parts, *rider, ragDoll.root.get(), label, world);

    MakeSureCameraSettings(world);
    pl::GameObject* cam = CameraFor(world, at);
    if (cam) {
        auto* follow = cam->GetComponent<SmoothFollow>();
        if (!follow)
            follow = cam->AddComponent<SmoothFollow>();
        follow->target = &rider->transform();
    }

    launch.rider = rider;
    launch.camera = cam;
    launch.script = script;
    return launch;
}

RiderTemplates BuildRiderTemplates(pl::World& world) {
    RiderTemplates out;
    PlayerTemplateOptions options;
    options.sounds = &RiderSounds();
    PlayerTemplateParts parts = BuildPlayerTemplate(world, options);
    if (!parts.ok()) {
        pl::Log::Error("the rider could not be built; runs go on without him");
        return out;
    }
    AddSoundPlayer(parts);
    ConfigureRiderLayers(world);
    RagDollTemplateParts ragDoll = BuildRagDollTemplate(world);
    pl::GameObject* label = BuildLabelTemplate(world);
    // On the template, wired to the template's own children: every copy gets
    // its references pointed at its own.
    auto* script = parts.root->AddComponent<PlayerScript>();
    WireRider(*script, parts, *parts.root, ragDoll.root.get(), label, world);

    out.player = parts.root;
    out.ragDoll = ragDoll.root;
    out.label = label;
    return out;
}

pl::GameObject* PrepareSceneCamera(pl::World& world) {
    pl::GameObject* cam = world.FindWithTag(kMainCameraTag);
    if (!cam)
        return nullptr;
    if (!cam->transform().Find(kBalanceMeterName))
        BuildBalanceMeter(world, cam->transform())->SetActive(false);
    if (!cam->GetComponent<SmoothFollow>())
        cam->AddComponent<SmoothFollow>();
    return cam;
}

pl::World::SceneBuilder WithRiderAtSpawn(pl::World::SceneBuilder map) {
    return [map = std::move(map)](pl::World& world) {
        if (map)
            map(world);
        // A run manager spawns the rider itself, one frame later.
        if (world.Find(kRunManagerObjectName)) {
            PrepareSceneCamera(world);
            return;
        }
        LaunchRiderAtSpawn(world);
    };
}

}  // namespace parkline
