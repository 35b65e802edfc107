/*
 * Scales the turn by frame time: 35 degrees per second over 0.02 s gives 0.7.
 */
#include "content/DemoSpinner.h"

#include "platform/GameObject.h"
#include "platform/World.h"

namespace parkline {

void DemoSpinner::Update() {
    transform().Rotate(pl::Vector3::up(), degreesPerSecond * world().time().deltaTime(), pl::Space::World);
}

}  // namespace parkline
