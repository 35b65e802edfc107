#pragma once
// What a trick state index means to the rider. The rider recognises tricks by
// the animation state that plays and looks the state up in its trick table;
// these fixed index ranges then say how the state scores (air trick, grind,
// manual, a repeat of another trick). The trick table's checker holds the
// designer's table to exactly these rules, so both read them from here.
#include <string>

namespace rider {

inline constexpr int kTrickStateCount = 57;  // trick state indices 0..56

// Grind and slide states 8..11, 18..23, 31..40: entered after jumping off a
// rail they earn no entry points; held, they count as grind time.
bool IsGrindState(int i);
// Alias states 12..15, 28, 42, 54..56: repeats of the trick named by their index.
bool IsAliasState(int i);
// Manual kind a state stands for: 1 for 16 and 29, 2 for 17 and 30, else 0.
int ManualKindOfState(int i);
// Held states 24..28, scored by the grab formula like air grabs.
bool IsHeldState(int i);
// States whose held points follow the grab formula (growing with hold time):
// 0..7, 12..15, 24..28. The others, when held, earn a flat rate.
bool UsesGrabFormula(int i);
// Grind-class states the landing accepts and the rider may touch down in without
// the "Slide" tag: 37..40, where the wall rides live.
bool IsLandableGrindState(int i);
// Air tricks started by a trick input: 0..7, 24..27, 41, 43..53 (what is left
// of the 57 once grinds, manuals and aliases are taken).
bool IsAirTrickState(int i);
// The fixed partner of state i (entering i straight from it counts as a repeat),
// or -1: 0-12, 4-13, 25-28, 41-42, 51-54, 52-55, 53-56.
int FixedPartnerOf(int i);
// The index an alias state's name refers to (its name is that index in
// decimal), or -1 when the name is not a plain index 0..56.
int AliasTargetOf(const std::string& name);

}  // namespace rider
