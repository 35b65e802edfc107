#include "content/RunManagerTemplate.h"

#include <cmath>
#include <functional>
#include <map>

#include "camera/SmoothFollow.h"
#include "content/RiderLauncher.h"
#include "content/maps/RampMaterials.h"
#include "content/maps/TrannyTemplate.h"
#include "content/rider/MainCamTemplate.h"
#include "content/rider/RiderItems.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "run/MenuToMap.h"
#include "run/RunHandOff.h"

namespace parkline {

namespace {

// ---- pictures ----

using Painter = std::function<pl::Color(float u, float v)>;

pl::TexturePtr Paint(std::string name, int size, const Painter& paint) {
    auto t = std::make_shared<pl::Texture>(std::move(name), size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel(x, y, paint((x + 0.5f) / size, (y + 0.5f) / size));
    t->repeat = false;
    return t;
}

pl::TexturePtr Solid(std::string name, pl::Color c) {
    return Paint(std::move(name), 4, [c](float, float) { return c; });
}

// A soft-edged disc of `fill` with `mark` drawn where `inMark` holds.
pl::TexturePtr Badge(std::string name, pl::Color fill, pl::Color mark,
                     const std::function<bool(float, float)>& inMark) {
    return Paint(std::move(name), 64, [=](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f);
        if (d > 0.48f)
            return pl::Color::clear();
        return inMark(u, v) ? mark : fill;
    });
}

pl::TexturePtr PauseBadge() {
    return Badge("PauseButton", {0.08f, 0.09f, 0.12f, 0.6f}, pl::Color::white(), [](float u, float v) {
        const bool rows = v > 0.28f && v < 0.72f;
        return rows && ((u > 0.32f && u < 0.44f) || (u > 0.56f && u < 0.68f));
    });
}

pl::TexturePtr ExitBadge() {
    return Badge("ExitButton", {0.75f, 0.12f, 0.10f, 0.9f}, pl::Color::white(), [](float u, float v) {
        const float a = std::fabs((u - 0.5f) - (v - 0.5f)), b = std::fabs((u - 0.5f) + (v - 0.5f));
        const bool inside = std::fabs(u - 0.5f) < 0.22f && std::fabs(v - 0.5f) < 0.22f;
        return inside && (a < 0.07f || b < 0.07f);
    });
}

pl::TexturePtr LevelUpBadge() {
    // An arrow pointing up: a triangle over a stem.
    return Badge("LevelUp", {0.98f, 0.78f, 0.12f, 1.0f}, pl::Color::white(), [](float u, float v) {
        const bool head = v > 0.2f && v < 0.5f && std::fabs(u - 0.5f) < (v - 0.2f);
        const bool stem = v >= 0.5f && v < 0.8f && std::fabs(u - 0.5f) < 0.1f;
        return head || stem;
    });
}

// ---- templates ----

pl::GameObject* BuildChaseCameraTemplate(pl::World& world) {
    MainCamTemplateParts cam = BuildMainCamTemplate(world);
    if (!cam.ok())
        return nullptr;
    cam.root->AddComponent<SmoothFollow>();
    return cam.root;
}

void KeepAcrossLoads(pl::World& world, pl::GameObject* o) {
    if (o)
        world.DontDestroyOnLoad(o);
}

}  // namespace

pl::GameObject* BuildRunManagerTemplate(pl::World& world) {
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
    manager->greytext = Solid("XPBarBack", {0.32f, 0.33f, 0.36f, 1.0f});
    manager->yeltext = Solid("XPBarFill", {1.0f, 0.82f, 0.1f, 1.0f});
    manager->blacktext = Solid("XPBarFrame", {0.02f, 0.02f, 0.03f, 1.0f});
    manager->PauseText = PauseBadge();
    manager->PlayerPfb = rider.player;
    pl::GameObject* cam = BuildChaseCameraTemplate(world);
    manager->MainCamPfb = cam;
    manager->CustomSkin = std::make_shared<pl::GuiSkin>();
    manager->CustomSkin->name = "RunSkin";
    manager->LevelUpIcon = LevelUpBadge();
    manager->ExitIcon = ExitBadge();

    for (pl::GameObject* o : {tpl, tranny, cam, rider.player.get(), rider.ragDoll.get(), rider.label.get()})
        KeepAcrossLoads(world, o);
    return tpl;
}

pl::GameObject* SharedRunManagerTemplate(pl::World& world) {
    // One entry per live world; an entry whose template is gone (its world
    // ended) reads as null and is built again.
    static std::map<const pl::World*, pl::Ref<pl::GameObject>> templates;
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
    run::FillRunHandOff(*manager, world.prefs(), RiderItemCatalogue(), launch.scene, launch.gameMode,
                        h > 0.0f ? w / h : 1.0f);
    pl::Log::Info(pl::Str("run manager launched for scene ", launch.scene, " in mode ", manager->GameMode));
    return manager;
}

}  // namespace parkline
