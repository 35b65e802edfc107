#pragma once
// What whoever launches a run hands the run manager before the map loads:
// the rider's items, the challenge board, the game mode, the HUD layout and
// the HUD text colour, all from the stored profile. The menu's "Play Map"
// and the command-line launcher both hand over through this one function,
// so a run started either way is the same run.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/PrefsStore.h"
#include "rider/ItemCatalogue.h"

class MenuToMap;

namespace run {

// The player's choices a run is started with, as the menu holds them.
struct RunChoices {
    std::vector<std::string> itemNames;  // the run's ItemNamesEnabled (ItemCatalogue::ItemNamesFor)
    std::vector<int> challengeBoard;     // five levels
    int scene = 1;
    int gameMode = 0;
    std::vector<pl::Vector2> guiPositions;
    std::vector<pl::Vector2> guiSizes;
    pl::Color guiColor = pl::Color::white();
};

// Writes the hand-off fields of `manager` from `choices`; the custom park
// always runs in free mode. Both launchers end here.
void FillRunHandOff(MenuToMap& manager, const RunChoices& choices);

// The choices a stored profile holds, as the menu would hold them after its
// start (a null store gives a new profile's).
RunChoices StoredRunChoices(const pl::PrefsStore* prefs, const rider::ItemCatalogue& items, int scene,
                            int gameMode, float aspect);

// Writes the hand-off fields of `manager`: the dress from "CustomSetup",
// "PartsBody" and "PartsSteer" through `items`; the challenge board from
// "Chal0".."Chal4"; the game mode (free mode on the custom park); the HUD
// layout from "GUIPositions" over the default one for a screen of
// `aspect`, the fixed sizes and the colour chosen by "GUIColor". A null
// store gives a new profile's hand-off.
void FillRunHandOff(MenuToMap& manager, const pl::PrefsStore* prefs, const rider::ItemCatalogue& items,
                    int scene, int gameMode, float aspect);

}  // namespace run
