/*
 * Guards the table of preference keys against accidental renames, omissions and duplicates. A
 * hand-written list of names is compared with the names the table yields, both its single keys and
 * its numbered families. The same list then drives the lookup by name, which must know each of
 * those keys and refuse near misses. A new key therefore has to be added both to the table and to
 * the list here.
 */
#include "save/PrefKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Stored profiles depend on these spellings letter for letter, so they are
// written out here a second time, independently of the table.
std::set<std::string> ExpectedKeys() {
    std::set<std::string> keys = {
        "AccPoints",
        "LastLoadedVersion",
        "RunsFinished",
        "ShowAskRating",
        "NeverAskRating",
        "LastPlayedMap",
        "LastPlayedMode",
        "GraphicsQuality",
        "Mute",
        "ToFlyOut",
        "ControlWith",
        "IsCamFirstPerson",
        "CamTargetX",
        "CamDistance",
        "CamHeight",
        "CamDamping",
        "GUIPositions",
        "GUIColor",
        "CustomSetup",
        "Design",
        "PartsBody",
        "PartsSteer",
        "HatCol",
        "ShirtCol",
        "PantsCol",
        "ShoeCol",
        "ShirtCol2",
        "ShoeCol2",
        "SkinCol",
        "AccCol",
        "MainCol",
        "SteerCol",
        "PegsCol",
        "RimsCol",
        "CrankCol",
        "TireCol",
        "HandleCol",
        "SeatCol",
        // Added by the game beyond the inherited profile: pad rumble and the best-run ghost.
        "NoRumble",
        "GhostOff",
        // ... and the Controls screen's bindings.
        "RideKeys",
        "RidePadControls",
    };
    // The families do not share a first number: Chal, Skills and Park start at 0, the two score
    // families at 1. An off-by-one in the table's ranges shows up as a missing or an extra name.
    for (int i = 0; i <= 4; ++i)
        keys.insert("Chal" + std::to_string(i));
    for (int i = 0; i <= 5; ++i)
        keys.insert("Skills" + std::to_string(i));
    for (int n = 1; n <= 10; ++n) {
        keys.insert("HighScoreMap" + std::to_string(n));
        keys.insert("SkateScoreMap" + std::to_string(n));
    }
    // Here the number stands in the middle of the name, as in "Park3Kinds". Ten numbers with nine
    // suffixes give 90 keys.
    for (int n = 0; n <= 9; ++n) {
        for (const char* suffix : {"Park", "Sur", "RampMat", "Inside", "Kinds", "Positions", "EulerAngles",
                                   "SpawnPos", "SpawnEul"})
            keys.insert("Park" + std::to_string(n) + suffix);
    }
    return keys;
}

TEST(PrefKeys, TableHoldsExactlyTheGamesKeysOnce) {
    // A multiset keeps repeated names. Collected in a plain set, a key declared twice would vanish
    // before the size check below could notice it.
    std::multiset<std::string> fromTable;
    for (const PrefKey* k : PrefKeys::Singles())
        fromTable.insert(k->name);
    for (const NumberedPrefKey* f : PrefKeys::Families()) {
        // Both ends of a family's range are included, so first = 0 and last = 4 give five names.
        for (int n = f->first; n <= f->last; ++n)
            fromTable.insert((*f)(n));
    }
    const std::set<std::string> expected = ExpectedKeys();
    EXPECT_EQ(std::set<std::string>(fromTable.begin(), fromTable.end()), expected);
    EXPECT_EQ(fromTable.size(), expected.size()) << "a key is declared twice";
}

TEST(PrefKeys, BuildersWriteTheNumberWithoutLeadingZeros) {
    EXPECT_EQ(PrefKeys::HighScoreMap(3), "HighScoreMap3");
    EXPECT_EQ(PrefKeys::HighScoreMap(10), "HighScoreMap10");
    EXPECT_EQ(PrefKeys::Chal(0), "Chal0");
    EXPECT_EQ(PrefKeys::Skills(5), "Skills5");
    EXPECT_EQ(PrefKeys::SkateScoreMap(7), "SkateScoreMap7");
    EXPECT_EQ(PrefKeys::ParkKinds(3), "Park3Kinds");
    EXPECT_EQ(PrefKeys::ParkPark(0), "Park0Park");
    EXPECT_EQ(PrefKeys::ParkSpawnEul(9), "Park9SpawnEul");
    EXPECT_EQ(std::string(PrefKeys::AccPoints), "AccPoints");
}

TEST(PrefKeys, DescribeKnowsEveryKeyAndNothingElse) {
    for (const std::string& key : ExpectedKeys()) {
        auto info = PrefKeys::Describe(key);
        // Stops the test before an empty result is dereferenced. It also covers the unchecked
        // lookups after the loop, since the keys used there are all in the expected list.
        ASSERT_TRUE(info) << key;
        EXPECT_EQ(info->name, key);
    }
    EXPECT_EQ(PrefKeys::Describe("Chal3")->kind, PrefKind::Float);
    EXPECT_EQ(PrefKeys::Describe("Park2Positions")->kind, PrefKind::Vector3Array);
    EXPECT_EQ(PrefKeys::Describe("Park2SpawnPos")->kind, PrefKind::Vector3);
    EXPECT_EQ(PrefKeys::Describe("Park2Inside")->kind, PrefKind::Bool);
    EXPECT_EQ(PrefKeys::Describe("SteerCol")->kind, PrefKind::ColorString);

    // Each of these is close to a real key: a number just outside the range, no number, a leading
    // zero, a sign, a missing or overlong suffix, or different letter case. A lookup that merely
    // parsed the digits as an integer would let "HighScoreMap03" or "Chal+1" through.
    const char* strangers[] = {
        "HighScoreMap0", "HighScoreMap11", "HighScoreMap", "HighScoreMap03", "Chal5",
        "Chal-1",        "Chal+1",         "Skills6",      "Park10Sur",      "Park01Sur",
        "ParkSur",       "Park1",          "Park1Surr",    "accpoints",      ""};
    for (const char* key : strangers)
        EXPECT_FALSE(PrefKeys::Describe(key)) << key;
}

}  // namespace
