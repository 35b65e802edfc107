// MenuToMap: points of landed lines, the five challenges, finished runs and
// the run's XP with its count-up.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "rider/SoundScript.h"
#include "run/MenuToMap.h"
#include "save/PrefKeys.h"

namespace {

// A notice lasts longer than the 1.5 second spacing below, so a second challenge met on the same
// line replaces the first notice before its four seconds are over.
constexpr float kChallengeNoticeSeconds = 4.0f;
constexpr float kChallengeSpacing = 1.5f;
// A spin this many degrees short of the level still counts.
constexpr float kSpinGrace = 89.0f;
// CountUpXP ends its loop by this value but divides its step by a literal 3.0; the two have to
// stay equal for the count to reach the total as the time runs out.
constexpr float kCountUpSeconds = 3.0f;
constexpr float kLevelUpSeconds = 3.0f;

}  // namespace

// In S-K-A-T-E mode both arguments are ignored, because that mode judges the released labels
// instead of the points. Once TimeUp is set, a line still in the air changes nothing.
void MenuToMap::AddPoints(int val, int trickline) {
    if (TimeUp)
        return;
    if (GameMode == 1) {
        SkateLineLanded();
        return;
    }
    if (GameMode == 0)
        PointsEarned += val;
    else
        PointsEarned = val;  // free mode shows the last line, not a total
    PointsEarnedText = pl::Str(PointsEarned);
    HighestTrick = std::max(HighestTrick, val);
    BestTrickLine = std::max(BestTrickLine, trickline);
}

// Only the first '#' of the text is replaced by the level's target; a text without one is returned
// as it is, and an index outside the tables gives an empty string.
std::string MenuToMap::ChallengeText(int k, int level) {
    if (k < 0 || k >= kChallengeCount || level < 0 || level >= kChallengeLevels)
        return {};
    std::string text = ChallengeTexts[k];
    const size_t at = text.find('#');
    if (at != std::string::npos)
        text.replace(at, 1, pl::FormatFloat(ChallengeVals[k][level]));
    return text;
}

// Each pass reads a challenge's level once and then moves on, so one call raises a challenge by at
// most one level, even when the measured value also exceeds the next level's target.
pl::Sequence MenuToMap::ChallengeTry(float man, float slide, float flip, float grab, float combo) {
    if (GameMode != 0)
        co_return;
    const float measured[kChallengeCount] = {man, slide, flip, grab, combo};
    for (int k = 0; k < kChallengeCount; ++k) {
        if (k >= static_cast<int>(ChallengeBoard.size()))
            break;
        // Read after the wait for the previous notice, so a level raised by another call in the
        // meantime is taken into account.
        const int level = ChallengeBoard[k];
        // Finished, or a level no table row exists for.
        if (level < 0 || level >= kChallengeLevels)
            continue;
        // The target has to be exceeded, not just met. For spins the grace comes off first: a
        // table value of 360 becomes 271, so 272 degrees pass and 271 do not.
        float threshold = ChallengeVals[k][level];
        if (k == 2)
            threshold -= kSpinGrace;
        if (!(measured[k] > threshold))
            continue;

        if (Sounds)
            Sounds->OneSound(SoundScript::kChallenge);
        ChallengeCompleted = ChallengeText(k, level);
        // Uses the level before it is raised: level 0 gives 2000 and level 2 gives 6000. The sum
        // in ChallengePointsAll is paid out later by CalculateWinningsEtc.
        ChallengePoints = 2000 * (level + 1);
        ChallengePointsAll += ChallengePoints;
        ChallengeTime = world().time().time() + kChallengeNoticeSeconds;
        // The new level is stored before the wait below, so it is kept even if the sequence never
        // resumes. It is written as a float, which is how StoredRunChoices reads it back.
        ChallengeBoard[k] += 1;
        if (pl::PrefsStore* prefs = world().prefs())
            prefs->SetFloat(PrefKeys::Chal(k), static_cast<float>(ChallengeBoard[k]));
        world().events().Add("challengeCompleted", {{"challenge", k},
                                                    {"level", ChallengeBoard[k]},
                                                    {"text", ChallengeCompleted},
                                                    {"xp", ChallengePoints}});
        // One notice at a time: the next challenge met waits its turn.
        co_await pl::WaitForSeconds{kChallengeSpacing};
    }
}

// Clears the rating request on each finished run and sets it again only after the 5th, 15th and
// 25th, unless NeverAskRating is nonzero. Without a store nothing is counted and no event is sent.
void MenuToMap::NoteRunFinished() {
    pl::PrefsStore* prefs = world().prefs();
    if (!prefs)
        return;
    const int n = prefs->GetInt(PrefKeys::RunsFinished);
    prefs->SetInt(PrefKeys::RunsFinished, n + 1);
    prefs->SetInt(PrefKeys::ShowAskRating, 0);
    const int runs = n + 1;
    const bool ask = prefs->GetInt(PrefKeys::NeverAskRating) == 0 && (runs == 5 || runs == 15 || runs == 25);
    if (ask)
        prefs->SetInt(PrefKeys::ShowAskRating, 1);
    world().events().Add("runNoted", {{"runsFinished", runs}, {"askRating", ask}});
}

// Turns the run into XP and saves the new total. In mode 0, 5000 points and one 2000 point
// challenge give (2500 + 2000) * 2 = 9000. In mode 1, scene 2 with spot index 1 and trick index 3
// gives 220 * 8 * 2 = 3520 before challenge points. Any other mode earns 0.
void MenuToMap::CalculateWinningsEtc() {
    LoadProgress();
    const int L = HaveSkillPoints;
    int64_t earned = 0;
    if (GameMode == 0) {
        earned = static_cast<int64_t>(0.5 * static_cast<double>(PointsEarned)) + ChallengePointsAll;
    } else if (GameMode == 1) {
        const int64_t n = world().activeScene();
        earned = (20 * n + 180) * (SkateCurrentTrickInt + 5 * SkateCurrentSpotInt) + ChallengePointsAll;
    }
    earned *= 2;
    // A score no run can reach must not wrap the total round.
    XPEarned = static_cast<int>(std::clamp<int64_t>(earned, INT_MIN, INT_MAX));
    // Both keep the total from before this run, so the count-up can start there after AcumTotal
    // has moved on.
    XPWas = XPCount = AcumTotal;
    NextLevelXP = LevelThreshold(L + 1);
    // At the top level XPEarned is still set, but the total stays as it was and no count-up
    // starts.
    if (L >= kMaxLevel) {
        world().events().Add("xpAdded", {{"xpEarned", XPEarned}, {"added", false}});
        return;
    }
    AcumTotal =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(AcumTotal) + XPEarned, INT_MIN, INT_MAX));
    if (pl::PrefsStore* prefs = world().prefs())
        prefs->SetInt(PrefKeys::AccPoints, AcumTotal);
    world().events().Add("xpAdded", {{"xpEarned", XPEarned}, {"added", true}, {"total", AcumTotal}});
    // The total is already stored at this point, so cutting the count-up short loses no XP.
    StartSequence(CountUpXP());
}

pl::Sequence MenuToMap::CountUpXP() {
    co_await pl::WaitForSeconds{0.2f};
    int L = HaveSkillPoints;
    int target = LevelThreshold(L + 1);
    float t = 0.0f;
    do {
        const float dt = world().time().deltaTime();
        // Spreads the gain over three seconds, but moves by at least 1 a frame: 9000 XP at 0.02
        // seconds a frame gives 60, while 30 XP would give 0.2 and is raised to 1.
        const double step = std::max(static_cast<double>(dt) * XPEarned / 3.0, 1.0);
        XPCount = static_cast<int>(std::min<double>(AcumTotal, static_cast<int64_t>(XPCount + step)));
        t += dt;
        // The curve ends at the top level: a total beyond it raises no more.
        if (XPCount >= target && L < kMaxLevel) {
            EarnedSkillPoint = true;
            HaveSkillPoints = L = HaveSkillPoints + 1;
            target = LevelThreshold(L + 1);
            world().events().Add("levelUp", {{"level", L + 1}});
            ShowLevelUpTime = kLevelUpSeconds;
            // The count stands still while the level-up shows, and t does not grow here, so this
            // pause takes nothing from the three seconds of counting.
            while (ShowLevelUpTime > 0.0f) {
                co_await pl::NextFrame{};
                ShowLevelUpTime -= world().time().deltaTime();
            }
            ShowLevelUpTime = 0.0f;
        }
        co_await pl::NextFrame{};
    } while (t <= kCountUpSeconds);
    // The steps above drop their fractions and may fall short, so the last value is set exactly.
    XPCount = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(XPWas) + XPEarned, INT_MIN, INT_MAX));
}
