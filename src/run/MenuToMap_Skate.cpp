// MenuToMap: the S-K-A-T-E mode's operations. The spots, the trick texts,
// the window and the letters arrive with the S-K-A-T-E issue; until then
// each of them reports once that a run reached it, and the mode runs on its
// clock alone.
#include "platform/World.h"
#include "run/MenuToMap.h"

void MenuToMap::TrickNameReleased(const std::string& txt) {
    if (GameMode != 1)
        return;
    // The labels released since the last test, one per line.
    LastTricksText = LastTricksText.empty() ? txt : LastTricksText + "\r\n" + txt;
}

void MenuToMap::SkateRecord() {
    // arrives with the S-K-A-T-E issue
    Pending("SkateRecord");
}

pl::Sequence MenuToMap::ExpandWindow() {
    // arrives with the S-K-A-T-E issue
    Pending("ExpandWindow");
    co_return;
}

pl::Sequence MenuToMap::ContractWindow() {
    // arrives with the S-K-A-T-E issue
    Pending("ContractWindow");
    co_return;
}

void MenuToMap::LoadSkateSpot() {
    LoadSkatePlayerPos();
    LoadSkateTrickText();
}

void MenuToMap::LoadSkatePlayerPos() {
    // arrives with the S-K-A-T-E issue
    Pending("LoadSkatePlayerPos");
}

void MenuToMap::LoadSkateTrickText() {
    // arrives with the S-K-A-T-E issue
    Pending("LoadSkateTrickText");
}
