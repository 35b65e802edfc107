#include "content/SceneTable.h"

namespace parkline {

namespace {

void BuildMenuScene(pl::World&) {
    // The main menu arrives with its own issue; until then scene 0 is empty.
}

}  // namespace

void RegisterScenes(pl::World& world) { world.RegisterScene(0, BuildMenuScene); }

}  // namespace parkline
