// PlayerScript: closing a trick line, the variety bonus and the challenge
// hand-over. A line's points are a plain sum until it ends: landed, they go
// to the run manager (with a bonus or a cut for the landing's quality);
// failed, they are lost.
//
// Event log: every line that ends with points, as "trickLine" (landed,
// points, tricks).
#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/RunReports.h"

namespace {

constexpr int kPerfectLanding = 0;
constexpr int kSketchyLanding = 2;
// A perfect landing only pays on a line worth the trouble.
constexpr int kPerfectFrom = 500;
constexpr float kPerfectFactor = 1.1f;
constexpr float kSketchyFactor = 0.9f;

constexpr int kVarietyPoints = 200;
constexpr int kTimedRunMode = 0;

const pl::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const pl::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Whole part of points x factor, taken in single precision.
int Scaled(int points, float factor) {
    return static_cast<int>(static_cast<float>(points) * factor);
}

}  // namespace

void PlayerScript::EndTrickLine(bool landed, bool /*perfect*/, int PerfLanding) {
    // Also makes the second call of a sketchy landing harmless.
    if (TrickPointsThisFly <= 0)
        return;

    if (landed) {
        if (PerfLanding == kSketchyLanding) {
            TrickPointsThisFly = Scaled(TrickPointsThisFly, kSketchyFactor);
            SpawnTrickName("Sketchy");
            PointsLabelUpdate();
        } else if (PerfLanding == kPerfectLanding && TrickPointsThisFly > kPerfectFrom) {
            TrickPointsThisFly = Scaled(TrickPointsThisFly, kPerfectFactor);
            SpawnTrickName("Perfect");
            PointsLabelUpdate();
        }
        // The bonus may have pushed the line over the cap, which threw the
        // rider off and lost it: then there is nothing left to hand over.
        if (TrickPointsThisFly <= 0) {
            // The combo challenge must not see the previous line's points.
            LastTrickPoints = 0.0f;
            TricksInLine = 0;
            return;
        }
        world().events().Add("trickLine",
                             {{"landed", true}, {"points", TrickPointsThisFly}, {"tricks", TricksInLine}});
        LastTrickPoints = static_cast<float>(TrickPointsThisFly);
        if (RunReports* manager = RunManager("AddPoints"))
            manager->AddPoints(TrickPointsThisFly, TricksInLine);
        ReleasePoints(kGreen);
    } else {
        world().events().Add("trickLine",
                             {{"landed", false}, {"points", TrickPointsThisFly}, {"tricks", TricksInLine}});
        ReleasePoints(kRed);
    }
    TricksInLine = 0;
}

void PlayerScript::NewLastDoneTrick(int trick) {
    const int n = static_cast<int>(LastDoneTricks.size());
    if (n == 0)
        return;
    if (DoneTricksCount < 0 || DoneTricksCount >= n)
        DoneTricksCount = 0;
    LastDoneTricks[DoneTricksCount] = trick;
    DoneTricksCount = (DoneTricksCount + 1) % n;

    for (int a = 0; a < n; ++a) {
        if (LastDoneTricks[a] == 0)
            return;
        for (int b = a + 1; b < n; ++b)
            if (LastDoneTricks[a] == LastDoneTricks[b])
                return;
    }
    if (RunGameMode() != kTimedRunMode)
        return;
    ResetVariety();
    SpawnTrickName("Variety");
    TrickPointsThisFly += kVarietyPoints;
}

void PlayerScript::ResetVariety() {
    std::fill(LastDoneTricks.begin(), LastDoneTricks.end(), 0);
    DoneTricksCount = 0;
}

void PlayerScript::ChallengeCheck() {
    // The values are taken now; the run manager announces what they complete
    // over the next seconds, in a sequence that belongs to the rider.
    if (RunReports* manager = RunManager("ChallengeTry"))
        StartSequence(manager->ChallengeTry(ChallengeManualedFor, ChallengeSlidedFor,
                                            std::abs(FlippedThisJump), ChallengeGrabbedFor, LastTrickPoints));
    ChallengeReset();
}

void PlayerScript::ChallengeReset() {
    ChallengeManualedFor = 0.0f;
    ChallengeSlidedFor = 0.0f;
    ChallengeGrabbedFor = 0.0f;
    FlippedThisJump = 0.0f;
}
