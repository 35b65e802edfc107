#include "content/SceneTable.h"

#include "content/maps/TestPark.h"

namespace parkline {

namespace {

void BuildMenuScene(pl::World&) {
    // The main menu arrives with its own issue; until then scene 0 is empty.
}

}  // namespace

void RegisterScenes(pl::World& world) {
    world.RegisterScene(0, BuildMenuScene);
    world.RegisterScene(kTestParkScene, BuildTestParkScene);
}

}  // namespace parkline
