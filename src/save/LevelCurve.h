#pragma once
// The XP level curve: internal level L (0..30) is the number of steps
// reached, step n being reached at n x (4000 n + 10000) XP; the level shown
// to the player is L + 1. The run turns a run into XP and counts it up
// through the steps; the menu shows the level and the XP bar from the same
// curve.
namespace save {

inline constexpr int kMaxLevel = 30;    // internal levels 0..30
inline constexpr int kMaxXP = 3900000;  // the XP total never grows past this

// The XP total at which step n is reached (n from 1 to kMaxLevel).
int LevelThreshold(int n);
// The internal level of an XP total: how many steps it has reached.
int LevelForXP(int xp);

}  // namespace save
