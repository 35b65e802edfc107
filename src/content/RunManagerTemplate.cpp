/*
 * Builds the run manager as a template with its pictures, materials and templates already set,
 * then hands out either the template or a copy ready to run. BuildRunManagerTemplate does the
 * assembling for both other entry points and gives null when the rider cannot be built.
 * SharedRunManagerTemplate keeps its result per world, while LaunchRunManager builds a new
 * template on each call, copies it and fills the copy from the stored profile and the launch
 * settings.
 */
#include "content/RunManagerTemplate.h"

#include <cmath>
#include <functional>
#include <map>

#include "camera/SmoothFollow.h"
#include "content/RiderLauncher.h"
#include "content/RunPictures.h"
#include "content/TrickListPictures.h"
#include "content/maps/RampMaterials.h"
#include "content/maps/TrannyTemplate.h"
#include "content/rider/MainCamTemplate.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderLowDetail.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "run/MenuToMap.h"
#include "run/RunHandOff.h"

namespace parkline {

namespace {

// ---- templates ----

pl::GameObject* BuildChaseCameraTemplate(pl::World& world) {
    MainCamTemplateParts cam = BuildMainCamTemplate(world);
    if (!cam.ok())
        return nullptr;
    // On the template, so a camera copied from it already carries the component; no target is set
    // here.
    cam.root->AddComponent<SmoothFollow>();
    return cam.root;
}

void KeepAcrossLoads(pl::World& world, pl::GameObject* o) {
    if (o)
        world.DontDestroyOnLoad(o);
}

}  // namespace

pl::GameObject* BuildRunManagerTemplate(pl::World& world) {
    // Built first, so a rider that fails to load leaves no half-filled manager template behind.
    RiderTemplates rider = BuildRiderTemplates(world);
    if (!rider.ok())
        return nullptr;
    pl::GameObject* tpl = world.CreateTemplate(kRunManagerTemplateName);
    auto* manager = tpl->AddComponent<MenuToMap>();

    RampMaterials& ramps = RampMaterials::Of(world);
    manager->Ramp1Mat = ramps.Ramp1Mat;
    manager->Ramp2Mat = ramps.Ramp2Mat;
    manager->RampTextures = ramps.RampTextures;
    manager->RampNormalMaps = ramps.RampNormalMaps;
    pl::GameObject* tranny = CreateTrannyTemplate(world);
    manager->TrannyPfb = tranny;
    const RunPictures& pictures = SharedRunPictures();
    manager->greytext = pictures.xpBarBack;
    manager->yeltext = pictures.xpBarFill;
    manager->blacktext = pictures.xpBarFrame;
    manager->PauseText = pictures.pauseButton;
    manager->PlayerPfb = rider.player;
    manager->GhostDetail = LowDetailRiderMeshes;
    pl::GameObject* cam = BuildChaseCameraTemplate(world);
    manager->MainCamPfb = cam;
    manager->CustomSkin = MakeRunSkin();
    // The lists name the riding keys in force; the menu's Controls screen
    // gives the template new ones when they change.
    const TrickListPictures& lists = SharedTrickListPictures(rider::LoadRideBindings(world.prefs()));
    manager->TrickListText = lists.trickList;
    manager->GrindListText = lists.grindList;
    manager->LevelUpIcon = pictures.levelUp;
    manager->ExitIcon = pictures.exitButton;

    // The rag-doll and label are not fields of the manager, but the rider's PlayerScript points at
    // them, so they have to outlive a scene load too. A camera that could not be built is null
    // here and gets skipped.
    for (pl::GameObject* o : {tpl, tranny, cam, rider.player.get(), rider.ragDoll.get(), rider.label.get()})
        KeepAcrossLoads(world, o);
    return tpl;
}

pl::GameObject* SharedRunManagerTemplate(pl::World& world) {
    // One entry per live world; an entry whose template is gone (its world
    // ended) reads as null and is built again.
    static std::map<const pl::World*, pl::Ref<pl::GameObject>> templates;
    // The first use inserts a null entry. A failed build leaves it null, so the next call tries
    // again.
    pl::Ref<pl::GameObject>& slot = templates[&world];
    if (!slot)
        slot = BuildRunManagerTemplate(world);
    return slot.get();
}

MenuToMap* LaunchRunManager(pl::World& world, const LaunchSettings& launch) {
    pl::GameObject* tpl = BuildRunManagerTemplate(world);
    if (!tpl)
        return nullptr;
    MakeSureCameraSettings(world);
    pl::GameObject* copy = world.Instantiate(*tpl);
    world.DontDestroyOnLoad(copy);
    auto* manager = copy->GetComponent<MenuToMap>();
    if (!manager)
        return nullptr;
    const pl::Gui* gui = world.service<pl::Gui>();
    const float w = gui ? gui->screenWidth() : pl::Gui::kDefaultWidth;
    const float h = gui ? gui->screenHeight() : pl::Gui::kDefaultHeight;
    // Fills the copy and not the template, which stays as built. A screen height of zero gives an
    // aspect of 1 in place of a division by zero.
    run::FillRunHandOff(*manager, world.prefs(), RiderItemCatalogue(), launch.scene, launch.gameMode,
                        h > 0.0f ? w / h : 1.0f);
    pl::Log::Info(pl::Str("run manager launched for scene ", launch.scene, " in mode ", manager->GameMode));
    return manager;
}

}  // namespace parkline
