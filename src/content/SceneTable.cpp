#include "content/SceneTable.h"

#include "content/RiderLauncher.h"
#include "content/maps/TestPark.h"
#include "content/menu/MapPictures.h"
#include "content/menu/MenuScene.h"
#include "platform/Log.h"

namespace parkline {

void RegisterScenes(pl::World& world) {
    world.RegisterScene(0, BuildMenuScene);
    // A map loaded without a run manager gets its rider from the scene builder.
    world.RegisterScene(kTestParkScene, WithRiderAtSpawn(BuildTestParkScene));
    // Until map 1 has a scene of its own, the menu's first map is the test
    // park, so a run can be started from the menu.
    if (!world.HasScene(1)) {
        pl::Log::Info("map 1 is not in this build: the menu's first map is the test park");
        world.RegisterScene(1, WithRiderAtSpawn(BuildTestParkScene));
    }
    RegisterMapPictureScenes(world);
}

}  // namespace parkline
