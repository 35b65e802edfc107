/*
 * Turns a scene number into a map file name, loads that file into the world, and then gives the
 * copings found there one shared transition template.
 */
#include "content/maps/GameMaps.h"

#include <string>

#include "content/maps/MapLoader.h"
#include "content/maps/TrannyTemplate.h"
#include "platform/Log.h"
#include "rider/CopingScript.h"

namespace parkline {

std::string_view MapFileOfScene(int scene) {
    if (scene == kCustomParkScene)
        return kCustomParkFile;
    for (const GameMap& m : kGameMaps)
        if (m.scene == scene)
            return m.file;
    // An empty view is what BuildGameMapScene takes as "no such scene", for example for scene 0 or
    // 12.
    return {};
}

bool BuildMapScene(pl::World& world, std::string_view file) {
    const MapBuildResult built = LoadMap(world, MapFilePath(file));
    if (!built.ok)
        return false;
    pl::GameObject* tranny = nullptr;
    for (pl::GameObject* o : world.SceneObjects())
        if (auto* coping = o->GetComponent<CopingScript>()) {
            // Made at the first coping and reused for the rest, so a map without copings gets no
            // template object.
            if (!tranny)
                tranny = CreateTrannyTemplate(world);
            coping->MapTrannyPfb = tranny;
        }
    return true;
}

void BuildGameMapScene(pl::World& world, int scene) {
    const std::string_view file = MapFileOfScene(scene);
    if (file.empty()) {
        pl::Log::Error(pl::Str("scene ", scene, " has no map file"));
        return;
    }
    BuildMapScene(world, file);
}

}  // namespace parkline
