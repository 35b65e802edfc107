/*
 * Computes the menu's texts, bar fractions and small decisions from plain values, without drawing
 * or storing anything. ProgressForXP places the XP on the level curve, and its start and end are
 * the kind of bounds XpBarFraction and XpText measure against. BackKeyAction chooses one action
 * from the open layers, and UpdateContinuesAfter then says whether the frame goes on.
 * LiftOntoScreen is the one function that changes its argument.
 */
#include "menu/MenuRules.h"

#include <algorithm>
#include <array>

#include "platform/Format.h"
#include "save/LevelCurve.h"

namespace menu {

namespace {

const std::array<const char*, 5> kChallengeTexts = {"Manual for # seconds", "Slide/Grind for # seconds",
                                                    "Land a # degree spin", "Hold a grab for # seconds",
                                                    "Land a combo of # points"};
const std::array<std::array<float, 5>, 5> kChallengeVals = {{
    {5.0f, 10.0f, 15.0f, 20.0f, 25.0f},
    {5.0f, 10.0f, 15.0f, 20.0f, 25.0f},
    {540.0f, 720.0f, 900.0f, 1080.0f, 1260.0f},
    {1.0f, 1.3f, 1.6f, 1.9f, 2.2f},
    {1000.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f},
}};

// T(n) for any n >= 0, also beyond the top (T(31) is the end of the last bar).
int Threshold(int n) { return n * (4000 * n + 10000); }

}  // namespace

LevelProgress ProgressForXP(int xp) {
    LevelProgress p;
    // Climbs until the next threshold is out of reach. With 20,000 XP, T(1) = 14,000 is passed and
    // T(2) = 36,000 is not, so the level is 1 and the bar runs from 14,000 to 36,000. XP of 0 or
    // less stays at level 0.
    if (xp >= 1)
        for (int l = 1; l <= save::kMaxLevel && xp >= Threshold(l); ++l)
            p.level = l;
    p.startXP = Threshold(p.level);
    p.endXP = Threshold(p.level + 1);
    return p;
}

std::string LevelLabel(int skillPointsEarned, int freeSkillPoints) {
    std::string s = "Level " + std::to_string(skillPointsEarned + 1);
    if (freeSkillPoints > 0)
        s += "(+" + std::to_string(freeSkillPoints) + ")";
    return s;
}

float XpBarFraction(int xp, int startXP, int endXP, int skillPointsEarned) {
    if (skillPointsEarned >= save::kMaxLevel)
        return 1.0f;
    // An empty or reversed span would divide by zero or turn the fraction round, so it shows an
    // empty bar.
    if (endXP <= startXP)
        return 0.0f;
    const float f = static_cast<float>(xp - startXP) / static_cast<float>(endXP - startXP);
    return std::clamp(f, 0.0f, 1.0f);
}

std::string XpText(int xp, int startXP, int endXP) {
    return pl::FormatN0(xp - startXP) + " / " + pl::FormatN0(endXP - startXP);
}

std::string HighScoreLine(int gameMode, int highScore, int skateScore, bool locked, int unlockInternalLevel) {
    std::string s;
    if (gameMode == 0)
        s = "Highscore: " + pl::FormatN0(highScore);
    else if (gameMode == 1)
        s = "S-K-A-T-E " + std::to_string(skateScore) + "/20";
    // This assigns instead of appending: a locked map shows its unlock level in place of the
    // record, and in free mode too.
    if (locked)
        s = "Unlocked at level " + std::to_string(unlockInternalLevel + 1);
    return s;
}

std::string ChallengeRowText(int kind, int level) {
    if (kind < 0 || kind >= static_cast<int>(kChallengeTexts.size()))
        return std::string();
    if (level >= 5)
        return "Challenge Completed";
    // A negative level takes the first target. Levels from 5 up have returned already, so the
    // index stays within 0..4; kind 2 at level 1 picks 720.
    const int l = std::max(level, 0);
    std::string text = kChallengeTexts[static_cast<size_t>(kind)];
    const std::string value = pl::FormatFloat(kChallengeVals[static_cast<size_t>(kind)][static_cast<size_t>(l)]);
    const size_t at = text.find('#');
    if (at != std::string::npos)
        text.replace(at, 1, value);
    return text;
}

bool SkillPlusActive(int skillPoints, int freeSkillPoints) { return skillPoints <= 4 && freeSkillPoints >= 1; }

bool IsNarrowScreen(float width, float height) {
    const int h = static_cast<int>(height);
    if (h <= 0)
        return false;
    // Whole-number division drops the remainder: 1920 x 1080 gives 1 and is narrow, 2160 x 1080
    // gives 2 and is not.
    return static_cast<int>(width) / h <= 1;
}

BackAction BackKeyAction(const BackState& s) {
    if (s.overlay != 0)
        return BackAction::CloseOverlay;
    if (s.rating)
        return BackAction::CloseRating;
    if (s.showing >= 1)
        return BackAction::MainScreen;
    if (s.trickList)
        return BackAction::CloseTrickList;
    if (s.explanation)
        return BackAction::CloseExplanation;
    return BackAction::ToggleQuit;
}

bool UpdateContinuesAfter(BackAction action) {
    return action == BackAction::CloseExplanation || action == BackAction::ToggleQuit;
}

bool LiftOntoScreen(pl::Vector2& position, float width, float aspect) {
    // With y 0.9, width 0.1 and aspect 2 the bottom edge is at 1.1, so y becomes 0.8. An element
    // that just touches the edge stays put.
    if (position.y + aspect * width > 1.0f) {
        position.y = 1.0f - aspect * width;
        return true;
    }
    return false;
}

}  // namespace menu
