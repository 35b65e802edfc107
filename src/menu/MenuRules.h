#pragma once
// The menu's pure rules: what the level label, the XP bar, the high score
// line and the challenge rows say, which back-key rule applies, when a
// screen counts as narrow and when a HUD element hangs below the screen.
// MenuScript draws with them; tests hold them to tables of cases.
#include <string>

#include "platform/Math.h"

namespace menu {

// The profile's place on the level curve.
struct LevelProgress {
    int level = 0;      // internal level L, 0..30
    int startXP = 0;    // T(L)
    int endXP = 0;      // T(L + 1), also at the top
};
LevelProgress ProgressForXP(int xp);

// "Level 4", or "Level 4(+2)" with free points to spend.
std::string LevelLabel(int skillPointsEarned, int freeSkillPoints);
// The filled share of the XP bar, 0..1; full at the top level whatever the XP.
float XpBarFraction(int xp, int startXP, int endXP, int skillPointsEarned);
// "3,000 / 18,000": XP into the level over the level's span.
std::string XpText(int xp, int startXP, int endXP);

// The line under the map: the record of the mode (none in free mode), then
// the level that unlocks a locked map (shown level, internal + 1).
std::string HighScoreLine(int gameMode, int highScore, int skateScore, bool locked, int unlockInternalLevel);

// A challenge row of the challenges screen: the text of kind `kind` at
// `level` with its target filled in, "Challenge Completed" at level 5.
std::string ChallengeRowText(int kind, int level);

// The skills screen's "+": a skill below 5 with a free point to spend.
bool SkillPlusActive(int skillPoints, int freeSkillPoints);

// A screen less than twice as wide as high (by whole-number division of
// its pixel sizes): the display model moves aside there.
bool IsNarrowScreen(float width, float height);

// The back key's rules, first match wins.
enum class BackAction { CloseOverlay, CloseRating, MainScreen, CloseTrickList, CloseExplanation, ToggleQuit };
struct BackState {
    int overlay = 0;
    bool rating = false;
    int showing = 0;
    bool trickList = false;
    bool explanation = false;
};
BackAction BackKeyAction(const BackState& s);
// Whether the rest of the frame's update still runs after `action`.
bool UpdateContinuesAfter(BackAction action);

// A HUD element whose bottom edge would sit below the screen (its height is
// `aspect` times its width in screen-height fractions) is moved up onto the
// bottom edge. True when it moved.
bool LiftOntoScreen(pl::Vector2& position, float width, float aspect);

}  // namespace menu
