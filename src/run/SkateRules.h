#pragma once
// The rules of the S-K-A-T-E mode that need no world: how a trick to do
// reads, how released labels pile up, the score, the record text and the
// fall distance that sends the rider back to his spot.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace skate {

inline constexpr int kSpots = 4;
inline constexpr int kTricksPerSpot = 5;
inline constexpr int kLettersToLose = 5;
// A fall farther than this from the spot marker puts the rider back on it.
inline constexpr float kBackToSpotDistance = 18.0f;

// The asked trick as the labels must read: entry 0, then each further
// non-empty entry on its own line ("\r\n" between).
std::string TrickText(const std::vector<std::string>& texts);

// The released labels since the last test, with `released` added as a new line.
std::string AppendReleased(const std::string& sofar, const std::string& released);

// Tricks landed so far: 0..20.
int Score(int spotIndex, int trickIndex);

struct RecordResult {
    bool beaten = false;
    std::string text;
};
// The results line for `score` against the stored `best` (0 when none).
RecordResult Record(int best, int score);

// A fall at `rider` sends him back to `spot`.
bool FallSendsBack(pl::Vector3 rider, pl::Vector3 spot);

// Letter j (0 for S .. 4 for E) shows as collected (red).
inline bool LetterCollected(int j, int letters) {
    return j < letters;
}

// Opacity of the letters `sinceLetter` seconds after the run started or a
// letter came: fade in over a second, hold a second, fade out over one.
// Negative when they are not drawn at all (after three seconds).
float LetterFlashOpacity(float sinceLetter);

}  // namespace skate
