/*
 * Holds the S-K-A-T-E rules as functions without state: trick texts, scores, falls and the letter
 * flash.
 */
#include "run/SkateRules.h"

#include "platform/Format.h"
#include "platform/Log.h"

namespace skate {

// Empty later texts are skipped, so {"A", "", "C"} gives "A" and "C" on two lines; entries past
// the third are ignored.
std::string TrickText(const std::vector<std::string>& texts) {
    std::string text = texts.empty() ? std::string() : texts[0];
    for (size_t i = 1; i < texts.size() && i < 3; ++i)
        if (!texts[i].empty())
            text += "\r\n" + texts[i];
    return text;
}

std::string AppendReleased(const std::string& sofar, const std::string& released) {
    return sofar.empty() ? released : sofar + "\r\n" + released;
}

int Score(int spotIndex, int trickIndex) {
    return trickIndex + kTricksPerSpot * spotIndex;
}

RecordResult Record(int best, int score) {
    if (best < score)
        return {true, "You beat your own S-K-A-T-E score!"};
    return {false, pl::Str("Your best S-K-A-T-E score is ", best, "/20")};
}

bool FallSendsBack(pl::Vector3 rider, pl::Vector3 spot) {
    return pl::Vector3::Distance(rider, spot) > kBackToSpotDistance;
}

float LetterFlashOpacity(float d) {
    if (d > 3.0f)
        return -1.0f;
    if (d <= 1.0f)
        return d;
    if (d <= 2.0f)
        return 1.0f;
    return 3.0f - d;
}

}  // namespace skate
