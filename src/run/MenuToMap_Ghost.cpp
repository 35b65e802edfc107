// MenuToMap: the best-run ghost beside the rider of a timed run.
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "run/GhostRider.h"
#include "run/MenuToMap.h"
#include "save/PrefKeys.h"

void MenuToMap::AddGhost(pl::Transform& riderModel) {
    pl::PrefsStore* prefs = world().prefs();
    pl::GameObject* holder = world().CreateGameObject(GhostRider::kObjectName);
    auto* ghost = holder->AddComponent<GhostRider>();
    ghost->manager = this;
    ghost->riderModel = &riderModel;
    ghost->map = world().activeScene();
    ghost->lowDetail = GhostDetail;
    // A profile kept only in memory has no folder: the run is raced by nothing and keeps nothing.
    if (prefs && !prefs->path().empty())
        ghost->dataDir = prefs->path().parent_path();
    ghost->showGhost = !(prefs && prefs->GetInt(PrefKeys::GhostOff) == 1);
}
