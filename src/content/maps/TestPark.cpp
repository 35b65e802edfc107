#include "content/maps/TestPark.h"

#include "content/maps/MapLoader.h"

namespace parkline {

void BuildTestParkScene(pl::World& world) {
    LoadMap(world, MapFilePath(kTestParkFile));
}

}  // namespace parkline
