// The pause menu's trick and grind lists come from the trick table: every
// trick input, manual, grind pose and wall ride is listed once, under the
// keys that start it, and the picture changes when the table does.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/TrickListPictures.h"
#include "content/TrickTable.h"

namespace {

// Loaded on first use and kept for the whole run. When the load fails, each call reports it and
// hands out an empty table, so the tests go on without dereferencing a missing one.
const parkline::TrickTable& Table() {
    static const parkline::TrickTableLoadResult loaded = parkline::LoadCheckedTrickTable();
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    static const parkline::TrickTable empty;
    return loaded.ok() ? *loaded.table : empty;
}

// Joins the rows of all sections in their order; which section a row came from is lost.
std::vector<parkline::TrickListRow> AllRows(const std::vector<parkline::TrickListSection>& sections) {
    std::vector<parkline::TrickListRow> rows;
    for (const auto& s : sections)
        rows.insert(rows.end(), s.rows.begin(), s.rows.end());
    return rows;
}

TEST(TrickListRows, KeysOfTrickInputs) {
    // The inputs run from 1 to 24 in three groups of eight: plain, with the left shift and with
    // the right shift. Both ends of each group are tried, and 0 and 25, just outside the range,
    // give no keys.
    const std::pair<int, const char*> cases[] = {
        {1, "1"},         {5, "5"},         {8, "8"}, {9, "LShift 1"}, {16, "LShift 8"},
        {17, "RShift 1"}, {24, "RShift 8"}, {0, ""},  {25, ""},
    };
    for (auto [input, keys] : cases)
        EXPECT_EQ(parkline::TrickInputKeys(input), keys) << input;
    // The directions go round in eight steps: 5 is opposite 1, and 8 closes the ring next to it.
    EXPECT_EQ(parkline::PadDirectionName(1), "up");
    EXPECT_EQ(parkline::PadDirectionName(5), "down");
    EXPECT_EQ(parkline::PadDirectionName(8), "up-right");
}

TEST(TrickListRows, EveryAirTrickIsListedUnderItsInput) {
    const parkline::TrickTable& table = Table();
    const auto rows = AllRows(parkline::TrickListSections(table));
    // Counts only the rows for the pad, as flips and manuals have rows of their own that are
    // checked further down.
    std::map<std::string, int> byKeys;
    for (const auto& row : rows)
        if (row.hint == parkline::TouchHint::Pad)
            byKeys[row.keys]++;
    for (size_t i = 0; i < table.meta.size(); ++i) {
        const int input = table.meta[i].input;
        // Input 0 marks an entry that no trick input starts.
        if (input == 0)
            continue;
        SCOPED_TRACE(table.TrickNames[i]);
        const std::string keys = parkline::TrickInputKeys(input);
        EXPECT_EQ(byKeys[keys], 1) << "one row for " << keys;
        bool found = false;
        for (const auto& row : rows)
            if (row.keys == keys && row.hint == parkline::TouchHint::Pad) {
                found = true;
                EXPECT_EQ(row.name, table.TrickNames[i]);
                EXPECT_EQ(row.points, table.TrickPoints[i]);
                EXPECT_EQ(row.held, static_cast<bool>(table.IsGrab[i]));
                // Undoes the numbering of the inputs: 13 gives direction (13 - 1) % 8 + 1 = 5 and
                // modifier 12 / 8 = 1, the row with the keys "LShift 5".
                EXPECT_EQ(row.direction, (input - 1) % 8 + 1);
                EXPECT_EQ(row.modifier, (input - 1) / 8);
            }
        EXPECT_TRUE(found);
    }
    // Three groups of eight directions. Together with the count of one per entry, this rules out
    // rows for inputs the table does not use.
    EXPECT_EQ(byKeys.size(), 24u);
    // Flips and all four manuals, with their keys.
    std::set<std::string> others;
    for (const auto& row : rows)
        if (row.hint != parkline::TouchHint::Pad)
            others.insert(row.keys + " " + row.name);
    // The key alone would not do here: Q and E each start two manuals, one of them fakie, so key
    // and name are compared together.
    EXPECT_EQ(others, (std::set<std::string>{"Y Front Flip", "H Back Flip", "Q Manual", "E Nose Manual",
                                             "Q Fakie Manual", "E Fakie Nose Manual"}));
}

TEST(TrickListRows, EveryGrindPoseAndWallRideIsListedOnce) {
    const parkline::TrickTable& table = Table();
    const auto rows = AllRows(parkline::GrindListSections(table));
    // A multiset keeps repeats, so a name listed twice counts as 2; a plain set would hide it.
    std::multiset<std::string> names;
    for (const auto& row : rows)
        names.insert(row.name);
    for (size_t i = 0; i < table.meta.size(); ++i) {
        // A pose of 0 means the entry is not a grind pose, so it is not looked for here.
        if (table.meta[i].pose != 0) {
            EXPECT_EQ(names.count(table.TrickNames[i]), 1u) << table.TrickNames[i];
        }
    }
    EXPECT_EQ(names.count("Wallride"), 1u);
    EXPECT_EQ(names.count("Fakie Wallride"), 1u);
    // The total catches extra rows that the checks by name would not notice.
    EXPECT_EQ(rows.size(), 18u);
    // "Nose Manual" is looked for first because it contains "Manual"; the other way round, its
    // rows would be expected under Q.
    for (const auto& row : rows) {
        // The manual key a pose needs is the one the manual rows name.
        if (row.touch.find("Nose Manual") != std::string::npos) {
            EXPECT_EQ(row.keys, "E") << row.name;
        } else if (row.touch.find("Manual") != std::string::npos) {
            EXPECT_EQ(row.keys, "Q") << row.name;
        }
    }
}

TEST(TrickListPictures, PaintedTwoToOneAndChangeWithTheTable) {
    const parkline::TrickListPictures pictures = parkline::PaintTrickListPictures(Table());
    ASSERT_TRUE(pictures.trickList && pictures.grindList);
    EXPECT_EQ(pictures.trickList->width(), 2 * pictures.trickList->height());
    EXPECT_EQ(pictures.grindList->width(), 2 * pictures.grindList->height());
    // One pixel in the middle stands for the panel's background, whose alpha runs from 0 to 1.
    EXPECT_GT(
        pictures.trickList->GetPixel(pictures.trickList->width() / 2, pictures.trickList->height() / 2).a,
        0.9f)
        << "an opaque panel";

    // A copy, changed only in the name of the trick on input 5, so any difference in the pictures
    // comes from that name.
    parkline::TrickTable renamed = Table();
    for (size_t i = 0; i < renamed.meta.size(); ++i)
        if (renamed.meta[i].input == 5)
            renamed.TrickNames[i] = "Whiptail";
    const parkline::TrickListPictures other = parkline::PaintTrickListPictures(renamed);
    EXPECT_NE(other.trickList->pixels(), pictures.trickList->pixels())
        << "the name is painted from the table";
    // Also shows that painting the same rows twice gives the same pixels.
    EXPECT_EQ(other.grindList->pixels(), pictures.grindList->pixels())
        << "an air trick is not on the grind list";
}

TEST(TrickListRows, TheListsNameTheKeysInForce) {
    rider::RideBindings b = rider::DefaultRideBindings();
    // Four actions move to new keys and the rest keep their defaults, so the cases below can show
    // both.
    rider::BindKey(b, rider::RideAction::Trick5, pl::KeyCode::K);
    rider::BindKey(b, rider::RideAction::TrickSetUpper, pl::KeyCode::G);
    rider::BindKey(b, rider::RideAction::BackFlip, pl::KeyCode::B);
    rider::BindKey(b, rider::RideAction::Manual, pl::KeyCode::M);
    // Each part of an input follows its own binding. 13 is direction 5 in the second group, so
    // both its keys change to "G K"; 21 changes only its second key, 9 only its first, and 1
    // neither.
    const std::pair<int, const char*> cases[] = {{5, "K"}, {13, "G K"}, {21, "RShift K"}, {1, "1"}, {9, "G 1"}};
    for (auto [input, keys] : cases)
        EXPECT_EQ(parkline::TrickInputKeys(input, b), keys) << input;
    std::set<std::string> named;
    for (const auto& row : AllRows(parkline::TrickListSections(Table(), b)))
        named.insert(row.keys + " " + row.name);
    EXPECT_TRUE(named.count("B Back Flip"));
    EXPECT_TRUE(named.count("M Manual"));
    // Q was the manual's key before it moved to M, so a row that still shows it was not built from
    // these bindings.
    for (const auto& row : AllRows(parkline::GrindListSections(Table(), b)))
        EXPECT_NE(row.keys, "Q") << row.name << ": the manual's key moved";

    // The picture shows it: painted anew, and once per set of keys.
    const parkline::TrickListPictures& shipped = parkline::SharedTrickListPictures();
    // The first reference is still used after this call, so asking for another set of keys must
    // not replace the pictures already handed out.
    const parkline::TrickListPictures& rebound = parkline::SharedTrickListPictures(b);
    EXPECT_NE(rebound.trickList->pixels(), shipped.trickList->pixels());
    // Compares the images themselves and not their pixels: asking again with the same keys must
    // return the one already painted.
    EXPECT_EQ(parkline::SharedTrickListPictures(b).trickList, rebound.trickList);
}

}  // namespace
