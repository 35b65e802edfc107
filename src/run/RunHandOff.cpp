#include "run/RunHandOff.h"

#include "rider/HudLayout.h"
#include "run/MenuToMap.h"
#include "save/FloatPref.h"
#include "save/HudLayoutString.h"
#include "save/PrefKeys.h"

namespace run {

void FillRunHandOff(MenuToMap& manager, const pl::PrefsStore* prefs, const rider::ItemCatalogue& items,
                    int scene, int gameMode, float aspect) {
    const std::string setup = prefs ? prefs->GetString(PrefKeys::CustomSetup) : std::string();
    const int body = prefs ? prefs->GetInt(PrefKeys::PartsBody) : 0;
    const int steer = prefs ? prefs->GetInt(PrefKeys::PartsSteer) : 0;
    manager.ItemNamesEnabled = items.ItemNamesFor(rider::ChosenItemsFromSetup(setup), body, steer);

    manager.ChallengeBoard.assign(MenuToMap::kChallengeCount, 0);
    for (int k = 0; k < MenuToMap::kChallengeCount; ++k)
        manager.ChallengeBoard[static_cast<size_t>(k)] =
            prefs ? static_cast<int>(ReadFloatPref(*prefs, PrefKeys::Chal(k))) : 0;

    manager.GameMode = scene == MenuToMap::LastLevel ? 2 : gameMode;

    const bool buttonSteering = prefs && prefs->GetInt(PrefKeys::ControlWith) == 1;
    std::vector<pl::Vector2> positions, sizes;
    hud::DefaultLayout(aspect, buttonSteering, positions, sizes);
    if (prefs)
        save::ReadHudPositions(prefs->GetString(PrefKeys::GUIPositions), positions);
    manager.GUIPositions = positions;
    manager.GUISizes = sizes;

    manager.GUIColor = hud::TextColor(prefs ? prefs->GetInt(PrefKeys::GUIColor) : 0);
}

}  // namespace run
