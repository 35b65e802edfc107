/*
 * Sorts trick state indices into scoring classes by fixed ranges, keeping no state between calls.
 * The grind, alias and manual sets do not overlap, and IsAirTrickState accepts what they leave.
 */
#include "rider/TrickStateIndex.h"

namespace rider {

bool IsGrindState(int i) {
    return (i >= 8 && i <= 11) || (i >= 18 && i <= 23) || (i >= 31 && i <= 40);
}

bool IsAliasState(int i) {
    return (i >= 12 && i <= 15) || i == 28 || i == 42 || (i >= 54 && i <= 56);
}

int ManualKindOfState(int i) {
    if (i == 16 || i == 29)
        return 1;
    if (i == 17 || i == 30)
        return 2;
    return 0;
}

bool IsHeldState(int i) {
    return i >= 24 && i <= 28;
}

bool UsesGrabFormula(int i) {
    return (i >= 0 && i <= 7) || (i >= 12 && i <= 15) || IsHeldState(i);
}

bool IsLandableGrindState(int i) {
    return i >= 37 && i <= 40;
}

bool IsAirTrickState(int i) {
    // Needed first: -1 or 57 is in none of the three classes below and would otherwise pass as an
    // air trick.
    if (i < 0 || i >= kTrickStateCount)
        return false;
    return !IsGrindState(i) && !IsAliasState(i) && ManualKindOfState(i) == 0;
}

// Works one way only: 0 gives 12, but 12 gives -1.
int FixedPartnerOf(int i) {
    switch (i) {
        case 0:
            return 12;
        case 4:
            return 13;
        case 25:
            return 28;
        case 41:
            return 42;
        case 51:
            return 54;
        case 52:
            return 55;
        case 53:
            return 56;
        default:
            return -1;
    }
}

int AliasTargetOf(const std::string& name) {
    // Two digits at most keep j below 100; "56" gives 56, "57" gives -1 and "07" gives 7.
    if (name.empty() || name.size() > 2)
        return -1;
    int j = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return -1;
        j = j * 10 + (c - '0');
    }
    return j < kTrickStateCount ? j : -1;
}

}  // namespace rider
