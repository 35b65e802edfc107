#pragma once
// The rider's sounds and the maps' surroundings, synthesized once per run of
// the program (44.1 kHz mono) and shared by every rider: what SoundDesigns
// hands the rider's sound player (rider/SoundScript.h).
//
// What each clip is made of, in short:
// - freewheel: the hub's pawls ticking over the ratchet, 30 a second, each a
//   hard click with two steel rings and a little of the hub shell's body;
// - metal grind: steel pegs on a steel bar, a bright scrape whose grain and
//   bite wander, over the bar's own inharmonic ringing;
// - ledge slide: pegs or frame on waxed concrete, a duller, rougher hiss with
//   grit cracking in it and no ringing;
// - rolling (three loops): tyre tread on concrete, a low roar with the tread
//   knobs' hum, pitched and brightened for slow, middling and fast riding;
// - jump: the tyres unloading with a pop, the chain slapping, a whoosh;
// - landing: a heavy tyre-and-rider thud, the chain slapping the stay and
//   the frame ringing; the sound player sets its volume by the fall;
// - skid: the rear tyre scrubbing on concrete;
// - crash: body and bike hitting the ground, steel clattering, a scrape;
// - line landed (three sizes): a short rising run of notes, longer, higher
//   and brighter for a bigger line;
// - challenge: two struck bell notes a fifth apart;
// - surroundings (loops of several seconds): an open park (wind and birds),
//   a city (traffic roar, far horns), an indoor hall (room hum, far clanks)
//   and the seaside (waves and gulls).
#include <map>

#include "platform/AudioClip.h"

class SoundDesigns;

namespace parkline {

enum class Ambience { OpenPark, City, IndoorHall, Seaside };

// The surroundings each scene plays: the maps 1..10, the custom park (11)
// and the test park. A map's designer picks its entry here; scenes not in
// the table play the open park.
const std::map<int, Ambience>& AmbienceByScene();
Ambience AmbienceForScene(int scene);

struct RiderSoundClips {
    pl::AudioClipPtr freewheel, metalGrind, ledgeSlide, jump, landing, skid, challenge;
    pl::AudioClipPtr rollSlow, rollMiddling, rollFast;
    pl::AudioClipPtr crash;
    pl::AudioClipPtr lineSmall, lineBig, lineHuge;
    std::map<Ambience, pl::AudioClipPtr> ambience;
};

// Made on first use, then shared.
const RiderSoundClips& SharedRiderSoundClips();

// Every clip again, made fresh (for tests and the listening tool).
RiderSoundClips MakeRiderSoundClips();

// Fills a sound player's designs from the clips and the scene table.
void FillSoundDesigns(SoundDesigns& designs, const RiderSoundClips& clips);

}  // namespace parkline
