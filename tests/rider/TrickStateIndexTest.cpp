// The fixed meanings of trick state indices: every index has exactly one
// class, aliases and partners point at air tricks, and alias names parse
// only as plain indices.
#include <gtest/gtest.h>

#include "rider/TrickStateIndex.h"

namespace {

using namespace rider;

TEST(TrickStateIndex, EveryIndexHasExactlyOneClass) {
    int air = 0, grind = 0, alias = 0, manual = 0;
    for (int i = 0; i < kTrickStateCount; ++i) {
        // The four answers are added as 0 or 1, so a sum of 1 rules out both a gap and an overlap.
        // The totals below then have to cover the whole range: 24 + 20 + 9 + 4 = 57 states,
        // indices 0 to 56.
        const int classes =
            IsAirTrickState(i) + IsGrindState(i) + IsAliasState(i) + (ManualKindOfState(i) != 0);
        EXPECT_EQ(classes, 1) << "state " << i;
        air += IsAirTrickState(i);
        grind += IsGrindState(i);
        alias += IsAliasState(i);
        manual += ManualKindOfState(i) != 0;
    }
    EXPECT_EQ(air, 24);
    EXPECT_EQ(grind, 20);
    EXPECT_EQ(alias, 9);
    EXPECT_EQ(manual, 4);
    for (int outside : {-1, kTrickStateCount, 99}) {
        EXPECT_FALSE(IsAirTrickState(outside));
        EXPECT_FALSE(IsGrindState(outside));
        EXPECT_FALSE(IsAliasState(outside));
        EXPECT_EQ(ManualKindOfState(outside), 0);
    }
}

TEST(TrickStateIndex, PartnersPairAnAirTrickWithAnAlias) {
    for (int i = 0; i < kTrickStateCount; ++i) {
        // A negative result means no partner. The link runs one way, from the air trick to its
        // alias: 0 leads to 12, but 12 itself must have no partner, or the air check would fail on
        // it.
        const int p = FixedPartnerOf(i);
        if (p < 0)
            continue;
        EXPECT_TRUE(IsAirTrickState(i)) << i;
        EXPECT_TRUE(IsAliasState(p)) << i << " -> " << p;
    }
    EXPECT_EQ(FixedPartnerOf(0), 12);
    EXPECT_EQ(FixedPartnerOf(53), 56);
    EXPECT_EQ(FixedPartnerOf(1), -1);
}

TEST(TrickStateIndex, HeldAndLandableClassesSitInsideTheirKinds) {
    for (int i = 0; i < kTrickStateCount; ++i) {
        // Each line reads "if the first holds, so must the second". Together the last two keep
        // held states out of the grinds and manuals, because a held state uses the grab formula
        // and neither of those may.
        EXPECT_TRUE(!IsLandableGrindState(i) || IsGrindState(i)) << i;
        EXPECT_TRUE(!IsHeldState(i) || UsesGrabFormula(i)) << i;
        EXPECT_TRUE(!UsesGrabFormula(i) || !(IsGrindState(i) || ManualKindOfState(i) != 0)) << i;
    }
}

TEST(TrickStateIndex, AliasNamesAreDecimalIndicesOnly) {
    const struct {
        const char* name;
        int target;
    } cases[] = {{"0", 0},   {"7", 7},   {"56", 56}, {"05", 5},   {"57", -1},      {"", -1},
                 {"-1", -1}, {"+5", -1}, {"5 ", -1}, {"100", -1}, {"Tailwhip", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(AliasTargetOf(c.name), c.target) << '"' << c.name << '"';
}

}  // namespace
