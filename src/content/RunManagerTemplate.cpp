#include "content/RunManagerTemplate.h"

#include <cmath>
#include <functional>

#include "camera/SmoothFollow.h"
#include "content/RiderLauncher.h"
#include "content/RunPictures.h"
#include "content/TrickListPictures.h"
#include "content/maps/RampMaterials.h"
#include "content/maps/TrannyTemplate.h"
#include "content/rider/MainCamTemplate.h"
#include "content/rider/RiderItems.h"
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "run/MenuToMap.h"
#include "save/PrefKeys.h"

namespace parkline {

namespace {

constexpr int kHudElements = 16;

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

const std::vector<pl::Color>& HudTextColors() {
    static const std::vector<pl::Color> colors = {
        {1.0f, 1.0f, 1.0f, 1.0f},     // white
        {0.0f, 0.0f, 0.0f, 1.0f},     // black
        {1.0f, 0.92f, 0.016f, 1.0f},  // yellow
        {1.0f, 0.55f, 0.0f, 1.0f},    // orange
        {1.0f, 0.25f, 0.25f, 1.0f},   // light red
        {0.3f, 1.0f, 0.3f, 1.0f},     // light green
        {0.0f, 1.0f, 1.0f, 1.0f},     // cyan
        {0.35f, 0.55f, 1.0f, 1.0f},   // light blue
        {1.0f, 0.3f, 1.0f, 1.0f},     // magenta
        {0.6f, 0.6f, 0.6f, 1.0f},     // grey
    };
    return colors;
}

int ReadHudPositions(const std::string& stored, std::vector<pl::Vector2>& positions) {
    if (stored.empty())
        return 0;
    int read = 0;
    size_t index = 0, start = 0;
    while (start <= stored.size() && index < positions.size()) {
        size_t end = stored.find('-', start);
        if (end == std::string::npos)
            end = stored.size();
        const std::string part = stored.substr(start, end - start);
        const size_t semi = part.find(';');
        float x = 0.0f, y = 0.0f;
        if (semi != std::string::npos) {
            const size_t semi2 = part.find(';', semi + 1);
            const std::string ys =
                part.substr(semi + 1, semi2 == std::string::npos ? std::string::npos : semi2 - semi - 1);
            if (pl::ParseFloat(part.substr(0, semi), x) && pl::ParseFloat(ys, y)) {
                positions[index] = {x, y};
                ++read;
            }
        }
        ++index;
        start = end + 1;
    }
    if (read < static_cast<int>(index))
        pl::Log::Warn(pl::Str("the stored HUD layout has ", index - static_cast<size_t>(read),
                              " unreadable positions; those keep the default"));
    return read;
}

void FillRunHandOff(MenuToMap& manager, const pl::PrefsStore* prefs, int scene, int gameMode, float aspect) {
    // The dress: one digit per clothing group, then the bike's two parts.
    std::array<int, kClothingGroupCount> chosen{};
    const std::string setup = prefs ? prefs->GetString(PrefKeys::CustomSetup) : std::string();
    for (size_t i = 0; i < chosen.size() && i < setup.size(); ++i)
        chosen[i] = (setup[i] >= '0' && setup[i] <= '9') ? setup[i] - '0' : 0;
    const int body = prefs ? prefs->GetInt(PrefKeys::PartsBody) : 0;
    const int steer = prefs ? prefs->GetInt(PrefKeys::PartsSteer) : 0;
    manager.ItemNamesEnabled = ItemNamesFor(chosen, body, steer);

    manager.ChallengeBoard.assign(MenuToMap::kChallengeCount, 0);
    for (int k = 0; k < MenuToMap::kChallengeCount; ++k)
        manager.ChallengeBoard[static_cast<size_t>(k)] =
            prefs ? static_cast<int>(prefs->GetFloat(PrefKeys::Chal(k))) : 0;

    manager.GameMode = scene == MenuToMap::LastLevel ? 2 : gameMode;

    const bool buttonSteering = prefs && prefs->GetInt(PrefKeys::ControlWith) == 1;
    std::vector<pl::Vector2> positions, sizes;
    DefaultHudLayout(aspect, buttonSteering, positions, sizes);
    positions.resize(kHudElements);
    sizes.resize(kHudElements);
    if (prefs)
        ReadHudPositions(prefs->GetString(PrefKeys::GUIPositions), positions);
    manager.GUIPositions = positions;
    manager.GUISizes = sizes;

    const int colorIndex = prefs ? prefs->GetInt(PrefKeys::GUIColor) : 0;
    const auto& colors = HudTextColors();
    manager.GUIColor = (colorIndex >= 0 && colorIndex < static_cast<int>(colors.size()))
                           ? colors[static_cast<size_t>(colorIndex)]
                           : colors[0];
}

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
    const RunPictures& pictures = SharedRunPictures();
    manager->greytext = pictures.xpBarBack;
    manager->yeltext = pictures.xpBarFill;
    manager->blacktext = pictures.xpBarFrame;
    manager->PauseText = pictures.pauseButton;
    manager->PlayerPfb = rider.player;
    pl::GameObject* cam = BuildChaseCameraTemplate(world);
    manager->MainCamPfb = cam;
    manager->CustomSkin = MakeRunSkin();
    const TrickListPictures& lists = SharedTrickListPictures();
    manager->TrickListText = lists.trickList;
    manager->GrindListText = lists.grindList;
    manager->LevelUpIcon = pictures.levelUp;
    manager->ExitIcon = pictures.exitButton;

    for (pl::GameObject* o : {tpl, tranny, cam, rider.player.get(), rider.ragDoll.get(), rider.label.get()})
        KeepAcrossLoads(world, o);
    return tpl;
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
    FillRunHandOff(*manager, world.prefs(), launch.scene, launch.gameMode, h > 0.0f ? w / h : 1.0f);
    pl::Log::Info(pl::Str("run manager launched for scene ", launch.scene, " in mode ", manager->GameMode));
    return manager;
}

}  // namespace parkline
