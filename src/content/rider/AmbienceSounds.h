#pragma once
// The maps' surroundings: loops of several seconds, quiet and even, made to
// sit under the riding without drawing the ear (see RiderSounds.h).
#include "content/rider/RiderSounds.h"

namespace parkline {

pl::AudioClipPtr MakeAmbience(Ambience kind);

}  // namespace parkline
