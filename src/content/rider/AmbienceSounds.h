#pragma once
// The maps' surroundings: loops of several seconds, quiet and even, made to
// sit under the riding without drawing the ear (see RiderSounds.h).
#include "content/rider/RiderSounds.h"

namespace parkline {

pl::AudioClipPtr MakeAmbience(Ambience kind);
// Every surroundings loop lasts this long.
inline constexpr double kAmbienceLoopSeconds = 8.0;

}  // namespace parkline
