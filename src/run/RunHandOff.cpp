/*
 * Collects the choices a run starts with and copies them into the run manager. StoredRunChoices
 * reads the profile, with a fallback for each value when there is no store, and the first
 * FillRunHandOff writes the result into the manager's fields. The second overload chains the two,
 * so a launcher that already holds its choices can skip the reading.
 */
#include "run/RunHandOff.h"

#include "rider/HudLayout.h"
#include "run/MenuToMap.h"
#include "save/FloatPref.h"
#include "save/HudLayoutString.h"
#include "save/PrefKeys.h"

namespace run {

void FillRunHandOff(MenuToMap& manager, const RunChoices& choices) {
    manager.ItemNamesEnabled = choices.itemNames;
    // Pads with empty names or cuts off the excess, so the manager gets a list of fixed length
    // whatever the caller supplied. The challenge board is treated likewise, with missing levels
    // starting at 0.
    manager.ItemNamesEnabled.resize(MenuToMap::kItemNameEntries);
    manager.ChallengeBoard = choices.challengeBoard;
    manager.ChallengeBoard.resize(MenuToMap::kChallengeCount, 0);
    manager.GameMode = choices.scene == MenuToMap::LastLevel ? 2 : choices.gameMode;
    manager.GUIPositions = choices.guiPositions;
    manager.GUISizes = choices.guiSizes;
    manager.GUIColor = choices.guiColor;
}

RunChoices StoredRunChoices(const pl::PrefsStore* prefs, const rider::ItemCatalogue& items, int scene,
                            int gameMode, float aspect) {
    RunChoices c;
    const std::string setup = prefs ? prefs->GetString(PrefKeys::CustomSetup) : std::string();
    const int body = prefs ? prefs->GetInt(PrefKeys::PartsBody) : 0;
    const int steer = prefs ? prefs->GetInt(PrefKeys::PartsSteer) : 0;
    c.itemNames = items.ItemNamesFor(rider::ChosenItemsFromSetup(setup), body, steer);

    c.challengeBoard.assign(MenuToMap::kChallengeCount, 0);
    // ChallengeTry stores the levels as floats, so they are read as floats and cut to whole
    // numbers.
    for (int k = 0; k < MenuToMap::kChallengeCount; ++k)
        c.challengeBoard[static_cast<size_t>(k)] =
            prefs ? static_cast<int>(ReadFloatPref(*prefs, PrefKeys::Chal(k))) : 0;

    c.scene = scene;
    c.gameMode = gameMode;
    const bool buttonSteering = prefs && prefs->GetInt(PrefKeys::ControlWith) == 1;
    // Has to run first: it fills both arrays, and the stored positions are then laid over the
    // first one. The sizes are not read from the store.
    hud::DefaultLayout(aspect, buttonSteering, c.guiPositions, c.guiSizes);
    if (prefs)
        save::ReadHudPositions(prefs->GetString(PrefKeys::GUIPositions), c.guiPositions);
    c.guiColor = hud::TextColor(prefs ? prefs->GetInt(PrefKeys::GUIColor) : 0);
    return c;
}

void FillRunHandOff(MenuToMap& manager, const pl::PrefsStore* prefs, const rider::ItemCatalogue& items,
                    int scene, int gameMode, float aspect) {
    FillRunHandOff(manager, StoredRunChoices(prefs, items, scene, gameMode, aspect));
}

}  // namespace run
