/*
 * Evaluates a quadratic XP curve and inverts it by trying each step in turn.
 */
#include "save/LevelCurve.h"

namespace save {

int LevelThreshold(int n) {
    // Step 1 needs 14000 XP, step 2 needs 36000, and step 30 needs exactly kMaxXP.
    return (4000 * n + 10000) * n;
}

int LevelForXP(int xp) {
    int level = 0;
    for (int n = 1; n <= kMaxLevel; ++n)
        if (LevelThreshold(n) <= xp)
            level = n;
    return level;
}

}  // namespace save
