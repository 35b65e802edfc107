#include "content/maps/TestPark.h"

#include "content/maps/MapLoader.h"
#include "content/maps/TrannyTemplate.h"
#include "rider/CopingScript.h"

namespace parkline {

void BuildTestParkScene(pl::World& world) {
    const MapBuildResult built = LoadMap(world, MapFilePath(kTestParkFile));
    if (!built.ok)
        return;
    // The park is ridden without a run manager as often as with one: its
    // copings bring their own transition template for that case.
    pl::GameObject* tranny = CreateTrannyTemplate(world);
    for (pl::GameObject* o : world.SceneObjects())
        if (auto* coping = o->GetComponent<CopingScript>())
            coping->MapTrannyPfb = tranny;
}

}  // namespace parkline
