#include "content/SceneTable.h"

#include "content/RiderLauncher.h"
#include "content/editor/ParkEditorScene.h"
#include "content/maps/GameMaps.h"
#include "content/maps/TestPark.h"
#include "content/menu/MapPictures.h"
#include "content/menu/MenuScene.h"

namespace parkline {

void RegisterScenes(pl::World& world) {
    world.RegisterScene(0, BuildMenuScene);
    // A map loaded without a run manager gets its rider from the scene builder.
    for (const GameMap& map : kGameMaps) {
        const int scene = map.scene;
        world.RegisterScene(scene, WithRiderAtSpawn([scene](pl::World& w) { BuildGameMapScene(w, scene); }));
    }
    world.RegisterScene(kCustomParkScene,
                        WithRiderAtSpawn([](pl::World& w) { BuildGameMapScene(w, kCustomParkScene); }));
    world.RegisterScene(kTestParkScene, WithRiderAtSpawn(BuildTestParkScene));
    // The park editor on a camera, until the main menu carries it.
    world.RegisterScene(kParkEditorScene, BuildParkEditorScene);
    RegisterMapPictureScenes(world);
}

}  // namespace parkline
