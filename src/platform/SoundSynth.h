#pragma once
// The game's sounds, synthesized at start-up in memory (44.1 kHz, mono,
// 16 bits) from noise, filters and damped resonances. The same seed gives
// the same samples every run. Loops are seamless: the click loop is whole
// clicks that die out inside their slot, the slide loop is cross-faded into
// its own start.
#include <vector>

#include "platform/AudioClip.h"

namespace pl::SoundSynth {

// Lengths in seconds.
inline constexpr double kFreewheelClickLength = 1.0;  // loop: 24 ratchet ticks
inline constexpr double kRailSlideLength = 2.0;       // loop
inline constexpr double kJumpLength = 0.45;
inline constexpr double kLandingLength = 0.55;
inline constexpr double kSkidLength = 0.7;
inline constexpr double kChallengeChimeLength = 1.6;
inline constexpr double kMenuClickLength = 0.06;
// Peak level of every clip, as a fraction of full scale.
inline constexpr double kPeak = 0.85;

AudioClipPtr FreewheelClick();  // "FreewheelClick": freehub ratchet ticks, loop
AudioClipPtr RailSlide();       // "RailSlide": metallic grind, loop
AudioClipPtr Jump();            // "Jump": tyre pop and a whoosh
AudioClipPtr Landing();         // "Landing": thud, frame rattle, tyre squeak
AudioClipPtr Skid();            // "Skid": tyre scrub on concrete
AudioClipPtr ChallengeChime();  // "ChallengeChime": two bell notes, a fifth apart
AudioClipPtr MenuClick();       // "MenuClick": a short soft tock

struct Sounds {
    AudioClipPtr freewheelClick, railSlide, jump, landing, skid, challengeChime, menuClick;
    std::vector<AudioClipPtr> all() const {
        return {freewheelClick, railSlide, jump, landing, skid, challengeChime, menuClick};
    }
};
Sounds MakeAll();

}  // namespace pl::SoundSynth
