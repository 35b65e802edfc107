// The trick table: the shipped data keeps every rule of the rider's index
// classes, partners and aliases; the validator catches each kind of fault; the
// loader refuses bad documents with one clear line and never crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/TrickTable.h"
#include "platform/Log.h"

namespace parkline {
namespace {

using Json = nlohmann::json;

// A table that keeps every rule, built from the index classes alone so the
// validator's tests do not depend on the designer's choices.
TrickTable MakeValidTable() {
    // The five lists in the table run in parallel, one entry per trick index, so the loop below
    // pushes to each of them once per state. Inputs and poses are numbered from 1 because 0 in the
    // metadata means the state has none.
    TrickTable t;
    int nextInput = 1;
    int nextPose = 1;
    char airLetter = 'A';
    char grindLetter = 'A';
    // Pairs of alias index and target index. An alias is a state that repeats another trick and
    // holds the target's index as text in place of a name, so 12 ends up named "0" and both 14 and
    // 15 end up named "1".
    const std::vector<std::pair<int, int>> aliasOf = {{12, 0},  {13, 4},  {14, 1},  {15, 1}, {28, 25},
                                                      {42, 41}, {54, 51}, {55, 52}, {56, 53}};
    for (int i = 0; i < kTrickCount; ++i) {
        TrickMeta m;
        std::string name;
        bool grab = true;
        if (IsAirTrickState(i)) {
            name = std::string("Air ") + airLetter++;
            // Among the air tricks, states 0 and 4 and those from 41 up are flicks, and the rest
            // are grabs. The flag has to follow these classes: the rule cases expect PartnerGrab
            // when 0 or 4 turns into a grab, and ClassGrab when 26 turns into a flick or 47 into a
            // grab.
            grab = !(i == 0 || i == 4 || i >= 41);
            m.input = nextInput++;
        } else if (IsLandableGrindState(i)) {
            // Subtracting 37 turns states 37 to 40 into positions 0 to 3, giving wall rides -1, 1,
            // -2 and 2. This branch is tried before the grind branch, so a state that both checks
            // accept becomes a wall ride and uses up no pose number.
            const int walls[] = {-1, 1, -2, 2};
            m.wallRide = walls[i - 37];
            // The two states of a pair share a name: 37 and 38 are both "Wall", 39 and 40 both
            // "Fakie Wall". The validator accepts that, although it reports a wall ride that takes
            // the name of a grind.
            name = i < 39 ? "Wall" : "Fakie Wall";
        } else if (IsGrindState(i)) {
            name = std::string("Grind ") + grindLetter++;
            // Letters and poses advance together, so the first grind is "Grind A" with pose 1 and
            // the next "Grind B" with pose 2. Distinct names matter, as two tricks sharing one
            // would break the DuplicateName rule.
            m.pose = nextPose++;
        } else if (ManualKindOfState(i) != 0) {
            m.manualKind = ManualKindOfState(i);
            // States 29 and 30 are the fakie manuals. The name is put together from the flags:
            // kind 2 adds "Nose ", and fakie adds "Fakie " in front, so a fakie manual of kind 2
            // reads "Fakie Nose Manual". The word "Manual" has to be there, since the ManualName
            // rule reports a manual without it.
            m.fakie = i == 29 || i == 30;
            name = std::string(m.fakie ? "Fakie " : "") + (m.manualKind == 2 ? "Nose " : "") + "Manual";
        }
        t.TrickStateNames.push_back("State" + std::to_string(i));
        t.TrickNames.push_back(name);
        // One value for the whole table satisfies both limits on points, kMinHeldPoints for held
        // tricks and kMaxLinePoints for any trick. It also makes each alias worth the same as its
        // target without a copying step.
        t.TrickPoints.push_back(100);
        t.IsGrab.push_back(grab);
        t.meta.push_back(m);
    }
    // The aliases are filled in last, over whatever the first loop stored for them. Copying the
    // grab flag is required: an alias whose flag differs from its target's is reported as
    // AliasCopy. For example, 42 repeats the flick 41 and so becomes a flick, while 28 repeats the
    // grab 25 and becomes a grab.
    for (auto [alias, target] : aliasOf) {
        t.TrickNames[alias] = std::to_string(target);
        t.IsGrab[alias] = t.IsGrab[target];
    }
    return t;
}

// Writes the document in the shape the loader reads, so a test can alter one part of a valid
// table. It indexes the lists up to kTrickCount without checking, so it needs a table of full
// size.
Json ToJson(const TrickTable& t) {
    Json tricks = Json::array();
    for (int i = 0; i < kTrickCount; ++i) {
        // These five keys go into each entry. The cast makes the grab flag a JSON true or false,
        // whatever the list stores, because the loader refuses a number such as 1 there.
        Json e = {{"index", i},
                  {"state", t.TrickStateNames[i]},
                  {"name", t.TrickNames[i]},
                  {"points", t.TrickPoints[i]},
                  {"grab", static_cast<bool>(t.IsGrab[i])}};
        const TrickMeta& m = t.meta[i];
        // A zero is left out instead of being written. The loader refuses an explicit "input": 0
        // or "wallRide": 0, so writing the empty values would make a valid table fail to load.
        if (m.input)
            e["input"] = m.input;
        if (m.pose)
            e["pose"] = m.pose;
        if (m.manualKind)
            e["manual"] = m.manualKind;
        if (m.wallRide)
            e["wallRide"] = m.wallRide;
        if (m.fakie)
            e["fakie"] = true;
        tricks.push_back(e);
    }
    return Json{{"tricks", tricks}};
}

// Joins the violations into one indented line each, used as the text of a failed check so that the
// output shows which rules broke, and at which index.
std::string Describe(const std::vector<TrickViolation>& violations) {
    std::string out;
    for (const auto& v : violations)
        out += pl::Str("  ", TrickRuleName(v.rule), " @", v.index, ": ", v.message, "\n");
    return out;
}

// Quiets the log's stderr echo for tests that provoke many error lines.
class QuietLog {
public:
    QuietLog() { pl::Log::SetStderrEcho(false); }
    // Turning the echo back on in the destructor means it also happens when a failed ASSERT leaves
    // the test early, so later tests still print their log lines.
    ~QuietLog() { pl::Log::SetStderrEcho(true); }
};

// ---- the shipped table -------------------------------------------------------

TEST(TrickTableShipped, LoadsAndKeepsEveryRule) {
    TrickTableLoadResult r = LoadTrickTableFile(DefaultTrickTablePath());
    ASSERT_TRUE(r.ok()) << r.error;
    // Loading and validating are separate steps: the loader accepts a well-formed document even if
    // it breaks a rule. Running the validator by hand here lets a failure list each broken rule,
    // and the checked load afterwards covers the call that does both at once.
    const auto violations = ValidateTrickTable(*r.table);
    EXPECT_TRUE(violations.empty()) << "the shipped trick table breaks rules:\n" << Describe(violations);
    EXPECT_TRUE(LoadCheckedTrickTable().ok());
}

// What the repeat rules mean for the shipped names: each partnered alias
// repeats its own partner, so Double and Triple always name the same trick.
TEST(TrickTableShipped, RepeatChainsNameOneTrick) {
    TrickTableLoadResult r = LoadTrickTableFile(DefaultTrickTablePath());
    ASSERT_TRUE(r.ok()) << r.error;
    const TrickTable& t = *r.table;
    for (int s = 0; s < kTrickCount; ++s) {
        // FixedPartnerOf gives the alias that belongs to a state, or a negative number if there is
        // none. State 0 has partner 12, so entry 12 must hold the text "0".
        const int alias = FixedPartnerOf(s);
        if (alias < 0)
            continue;
        EXPECT_EQ(t.TrickNames[alias], std::to_string(s)) << "alias " << alias;
        EXPECT_FALSE(t.TrickNames[s].empty());
        // A repeat has to pay the same as the trick it repeats, so the points of the alias and its
        // partner must agree.
        EXPECT_EQ(t.TrickPoints[alias], t.TrickPoints[s]) << "alias " << alias;
    }
}

// The trick list players read (data/tricks.md) names the same trick, kind and
// points for every input and grind pose as the table the game runs on.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    // Starting at 1 steps over the bar that opens the row. Each cell runs up to the next bar, and
    // text after the last bar is dropped. The row "| 3 | Up |" first yields " 3 ", trimmed to "3",
    // then " Up ", trimmed to "Up".
    size_t start = 1;
    for (size_t bar = row.find('|', start); bar != std::string::npos; bar = row.find('|', start)) {
        std::string cell = row.substr(start, bar - start);
        const size_t a = cell.find_first_not_of(' ');
        const size_t b = cell.find_last_not_of(' ');
        // A cell of nothing but spaces has no first character to cut from, and substr with npos as
        // its start would throw. Such a cell is kept as an empty string so that the later columns
        // keep their positions.
        cells.push_back(a == std::string::npos ? std::string() : cell.substr(a, b - a + 1));
        start = bar + 1;
    }
    return cells;
}

// Accepts plain digits and nothing else, so an empty cell, a sign or a heading word fails. This
// filters out heading rows before std::stoi, which throws on text that does not begin with a
// number.
bool IsNumber(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

TEST(TrickTableShipped, TrickListMatchesTheTable) {
    TrickTableLoadResult r = LoadTrickTableFile(DefaultTrickTablePath());
    ASSERT_TRUE(r.ok()) << r.error;
    const TrickTable& t = *r.table;
    // Going up twice from the table's path leads from the file to its folder and then to the
    // folder above, where the trick list lies.
    std::ifstream in(DefaultTrickTablePath().parent_path().parent_path() / "tricks.md");
    ASSERT_TRUE(in);
    std::string section;
    std::set<int> inputsListed;
    std::set<int> posesListed;
    for (std::string line; std::getline(in, line);) {
        // Calling rfind with position 0 tests whether the line starts with the text. The heading
        // stays in force until the next "## " line, and it decides whether the numbers below it
        // are inputs or poses.
        if (line.rfind("## ", 0) == 0)
            section = line.substr(3);
        // Table rows start with a bar and a space. A divider row such as "|---|---|" has no space
        // there and is skipped, as is ordinary text.
        if (line.rfind("| ", 0) != 0)
            continue;
        const std::vector<std::string> c = Cells(line);
        if (c.empty() || !IsNumber(c[0]))
            continue;
        const int n = std::stoi(c[0]);
        // Looks up which state carries this input or pose number. The -1 remains if none does, and
        // the ASSERT_GE in the branches below then ends the test before the value is used as an
        // index.
        int state = -1;
        for (int i = 0; i < kTrickCount; ++i) {
            if ((section == "Trick inputs" && t.meta[i].input == n) ||
                (section == "Grind poses" && t.meta[i].pose == n))
                state = i;
        }
        // Input rows have six cells, with the name, kind and points in cells 3, 4 and 5. A
        // numbered row of another width is passed over here, but its number then goes missing from
        // inputsListed, and the count at the end of the test fails.
        if (section == "Trick inputs" && c.size() == 6) {
            SCOPED_TRACE(line);
            ASSERT_GE(state, 0);
            inputsListed.insert(n);
            EXPECT_EQ(c[3], t.TrickNames[state]);
            EXPECT_EQ(c[4], t.IsGrab[state] ? "grab" : "flick");
            EXPECT_EQ(c[5], std::to_string(t.TrickPoints[state]));
        } else if (section == "Grind poses" && c.size() == 4) {
            // Pose rows have four cells and no kind column, so the name is in cell 2 and the
            // points are in cell 3.
            SCOPED_TRACE(line);
            ASSERT_GE(state, 0);
            posesListed.insert(n);
            EXPECT_EQ(c[2], t.TrickNames[state]);
            EXPECT_EQ(c[3], std::to_string(t.TrickPoints[state]));
        }
    }
    // The loop proves that the listed rows are right, and these counts prove that none are absent.
    // Because the numbers are kept in sets, a row written twice cannot stand in for a missing one.
    EXPECT_EQ(inputsListed.size(), static_cast<size_t>(kTrickInputCount));
    EXPECT_EQ(posesListed.size(), static_cast<size_t>(kGrindPoseCount));
}

// ---- the validator -------------------------------------------------------------

TEST(TrickTableRules, GeneratedFixtureIsClean) {
    // The cases below rest on this. They compare the full set of violations after one edit, so any
    // fault already in the fixture would show up in the result of each case.
    const auto violations = ValidateTrickTable(MakeValidTable());
    EXPECT_TRUE(violations.empty()) << Describe(violations);
}

struct RuleCase {
    const char* label;
    // Edits a fresh valid table in place. An index of -1 in the expected pairs belongs to a
    // violation of the table as a whole and not of one trick.
    std::function<void(TrickTable&)> breakIt;
    std::vector<std::pair<TrickRule, int>> expected;  // exactly these (rule, index) pairs, in any order
};

using R = TrickRule;

// The list is built on the first call and kept for the rest of the run, so the two tests that walk
// it share the same cases and the returned reference stays valid.
const std::vector<RuleCase>& RuleCases() {
    // An edit that takes a number out of use brings a second violation at index -1. Giving state 7
    // the input of state 6 is reported at 7, and again at -1 because the old input of 7 now
    // belongs to no trick. Putting input 5 on a grind takes nothing away and gives one violation.
    // Cases with an empty list mark the accepted side of a limit, such as points equal to
    // kMaxLinePoints.
    static const std::vector<RuleCase> cases = {
        // sizes
        {"one array short", [](TrickTable& t) { t.TrickPoints.pop_back(); }, {{R::TableSize, -1}}},
        {"metadata missing", [](TrickTable& t) { t.meta.clear(); }, {{R::TableSize, -1}}},
        {"an extra state", [](TrickTable& t) { t.TrickStateNames.push_back("Extra"); }, {{R::TableSize, -1}}},
        // state names
        {"empty state", [](TrickTable& t) { t.TrickStateNames[5] = std::string(""); }, {{R::StateName, 5}}},
        {"full path given",
         [](TrickTable& t) { t.TrickStateNames[5] = std::string("Base Layer.Air"); },
         {{R::StateName, 5}}},
        {"line break in a state",
         [](TrickTable& t) { t.TrickStateNames[5] = std::string("Air\nB"); },
         {{R::StateName, 5}}},
        {"state too long",
         [](TrickTable& t) { t.TrickStateNames[9] = std::string(65, 'a'); },
         {{R::StateName, 9}}},
        {"Fly as a trick",
         [](TrickTable& t) { t.TrickStateNames[3] = std::string("Fly"); },
         {{R::ReservedState, 3}}},
        {"idle as a trick",
         [](TrickTable& t) { t.TrickStateNames[24] = std::string("SitIdle"); },
         {{R::ReservedState, 24}}},
        {"drop-in as a grind",
         [](TrickTable& t) { t.TrickStateNames[20] = std::string("DropDownLeft"); },
         {{R::ReservedState, 20}}},
        {"same state twice",
         [](TrickTable& t) { t.TrickStateNames[30] = t.TrickStateNames[2]; },
         {{R::DuplicateState, 30}}},
        // display names
        {"no name", [](TrickTable& t) { t.TrickNames[6] = std::string(""); }, {{R::DisplayName, 6}}},
        {"bonus word",
         [](TrickTable& t) { t.TrickNames[6] = std::string("Perfect"); },
         {{R::DisplayName, 6}}},
        {"flip word", [](TrickTable& t) { t.TrickNames[43] = std::string("Salto"); }, {{R::DisplayName, 43}}},
        {"label joiner",
         [](TrickTable& t) { t.TrickNames[6] = std::string("Air to Air"); },
         {{R::DisplayName, 6}}},
        {"repeat lookalike",
         [](TrickTable& t) { t.TrickNames[43] = "Triple " + t.TrickNames[44]; },
         {{R::DisplayName, 43}}},
        {"multiplier word before no trick",
         [](TrickTable& t) { t.TrickNames[8] = std::string("Double Peg"); },
         {}},
        {"trailing space", [](TrickTable& t) { t.TrickNames[7] += " "; }, {{R::DisplayName, 7}}},
        {"index outside an alias",
         [](TrickTable& t) { t.TrickNames[11] = std::string("3"); },
         {{R::DisplayName, 11}}},
        {"control character",
         [](TrickTable& t) { t.TrickNames[2] = std::string("Air\tB"); },
         {{R::DisplayName, 2}}},
        {"name too long",
         [](TrickTable& t) { t.TrickNames[2] = std::string(33, 'x'); },
         {{R::DisplayName, 2}}},
        {"manual not named Manual",
         [](TrickTable& t) { t.TrickNames[16] = std::string("Wheelie"); },
         {{R::ManualName, 16}}},
        {"grind named like a manual",
         [](TrickTable& t) { t.TrickNames[8] = std::string("Peg Manual"); },
         {{R::ManualName, 8}}},
        // aliases
        {"alias holds a name",
         [](TrickTable& t) { t.TrickNames[12] = std::string("Tailwhip"); },
         {{R::AliasTarget, 12}}},
        {"alias past the table",
         [](TrickTable& t) { t.TrickNames[14] = std::string("57"); },
         {{R::AliasTarget, 14}}},
        {"alias with a sign",
         [](TrickTable& t) { t.TrickNames[14] = std::string("+1"); },
         {{R::AliasTarget, 14}}},
        {"alias of a grind",
         [](TrickTable& t) { t.TrickNames[15] = std::string("8"); },
         {{R::AliasTarget, 15}}},
        {"alias of an alias",
         [](TrickTable& t) { t.TrickNames[14] = std::string("12"); },
         {{R::AliasTarget, 14}}},
        {"alias of a manual",
         [](TrickTable& t) { t.TrickNames[15] = std::string("16"); },
         {{R::AliasTarget, 15}}},
        {"partner alias repeats another flick",
         [](TrickTable& t) { t.TrickNames[13] = std::string("0"); },
         {{R::AliasPartner, 13}}},
        {"partner alias repeats another grab",
         [](TrickTable& t) { t.TrickNames[28] = std::string("24"); },
         {{R::AliasPartner, 28}}},
        {"alias points differ", [](TrickTable& t) { t.TrickPoints[54] = 150; }, {{R::AliasCopy, 54}}},
        {"alias grab flag differs", [](TrickTable& t) { t.IsGrab[14] = false; }, {{R::AliasCopy, 14}}},
        {"flick alias made a grab",
         [](TrickTable& t) { t.IsGrab[42] = true; },
         {{R::AliasCopy, 42}, {R::ClassGrab, 42}}},
        // partners
        {"partnered state 0 a grab",
         [](TrickTable& t) {
             // Alias 12 repeats state 0, so its flag changes along with it. With the first line
             // alone, the flags would differ and an AliasCopy violation at 12 would join the
             // expected PartnerGrab.
             t.IsGrab[0] = true;
             t.IsGrab[12] = true;
         },
         {{R::PartnerGrab, 0}}},
        {"partnered state 4 a grab",
         [](TrickTable& t) {
             // As with 0 and 12 above, alias 13 has to follow state 4 to leave PartnerGrab as the
             // one fault.
             t.IsGrab[4] = true;
             t.IsGrab[13] = true;
         },
         {{R::PartnerGrab, 4}}},
        {"flick at 3 takes 0 as partner", [](TrickTable& t) { t.IsGrab[3] = false; }, {{R::StrayPartner, 3}}},
        {"grind 8 as a flick",
         [](TrickTable& t) { t.IsGrab[8] = false; },
         {{R::StrayPartner, 8}, {R::ClassGrab, 8}}},
        // class flags
        {"held state as a flick", [](TrickTable& t) { t.IsGrab[26] = false; }, {{R::ClassGrab, 26}}},
        {"manual as a flick", [](TrickTable& t) { t.IsGrab[29] = false; }, {{R::ClassGrab, 29}}},
        {"grind as a flick", [](TrickTable& t) { t.IsGrab[33] = false; }, {{R::ClassGrab, 33}}},
        {"wall ride as a flick", [](TrickTable& t) { t.IsGrab[40] = false; }, {{R::ClassGrab, 40}}},
        {"grab counted as grind time", [](TrickTable& t) { t.IsGrab[47] = true; }, {{R::ClassGrab, 47}}},
        // points
        {"no points", [](TrickTable& t) { t.TrickPoints[5] = 0; }, {{R::Points, 5}}},
        {"negative points", [](TrickTable& t) { t.TrickPoints[44] = -100; }, {{R::Points, 44}}},
        {"beyond the line limit",
         [](TrickTable& t) { t.TrickPoints[43] = kMaxLinePoints + 1; },
         {{R::Points, 43}}},
        {"at the line limit", [](TrickTable& t) { t.TrickPoints[43] = kMaxLinePoints; }, {}},
        {"grind too slow to earn",
         [](TrickTable& t) { t.TrickPoints[19] = kMinHeldPoints - 1; },
         {{R::HeldRate, 19}}},
        {"grind just fast enough", [](TrickTable& t) { t.TrickPoints[19] = kMinHeldPoints; }, {}},
        {"a cheap flick is fine", [](TrickTable& t) { t.TrickPoints[43] = 10; }, {}},
        // trick inputs
        {"air trick without input",
         [](TrickTable& t) { t.meta[6].input = 0; },
         {{R::TrickInput, 6}, {R::TrickInput, -1}}},
        {"input used twice",
         [](TrickTable& t) { t.meta[7].input = t.meta[6].input; },
         {{R::TrickInput, 7}, {R::TrickInput, -1}}},
        {"input on a grind", [](TrickTable& t) { t.meta[8].input = 5; }, {{R::TrickInput, 8}}},
        {"input on an alias", [](TrickTable& t) { t.meta[12].input = 24; }, {{R::TrickInput, 12}}},
        {"input past 24",
         [](TrickTable& t) { t.meta[53].input = 25; },
         {{R::TrickInput, 53}, {R::TrickInput, -1}}},
        // grind poses and wall rides
        {"pose on an air trick", [](TrickTable& t) { t.meta[3].pose = 2; }, {{R::GrindPose, 3}}},
        {"pose used twice",
         [](TrickTable& t) { t.meta[9].pose = t.meta[8].pose; },
         {{R::GrindPose, 9}, {R::GrindPose, -1}}},
        {"grind nothing reaches",
         [](TrickTable& t) { t.meta[35].pose = 0; },
         {{R::GrindPose, 35}, {R::GrindPose, -1}}},
        {"pose and wall ride at once",
         [](TrickTable& t) { t.meta[37].pose = 3; },
         {{R::GrindPose, 37}, {R::GrindPose, 37}}},
        {"wall ride where no landing accepts it",
         [](TrickTable& t) { std::swap(t.meta[36], t.meta[37]); },
         {{R::WallRide, 36}, {R::WallRide, -1}}},
        {"wall ride twice",
         [](TrickTable& t) { t.meta[38].wallRide = -1; },
         {{R::WallRide, 38}, {R::WallRide, -1}}},
        // manuals
        {"manual of the wrong kind", [](TrickTable& t) { t.meta[16].manualKind = 2; }, {{R::ManualKind, 16}}},
        {"manual kind on a grab", [](TrickTable& t) { t.meta[5].manualKind = 1; }, {{R::ManualKind, 5}}},
        {"fakie manuals swapped",
         [](TrickTable& t) {
             // In the valid table 16 rolls forwards and 29 is fakie. Swapping the flags makes both
             // entries wrong, so both are reported.
             t.meta[16].fakie = true;
             t.meta[29].fakie = false;
         },
         {{R::ManualKind, 16}, {R::ManualKind, 29}}},
        {"fakie flag on a grind", [](TrickTable& t) { t.meta[8].fakie = true; }, {{R::ManualKind, 8}}},
        // names across the table
        {"two tricks, one name",
         [](TrickTable& t) { t.TrickNames[44] = t.TrickNames[43]; },
         {{R::DuplicateName, 44}}},
        {"wall ride named like a grind",
         [](TrickTable& t) { t.TrickNames[37] = t.TrickNames[8]; },
         {{R::DuplicateName, 37}}},
        {"name ends in a partnered trick",
         [](TrickTable& t) { t.TrickNames[43] = "Superman " + t.TrickNames[0]; },
         {{R::NameSuffix, 43}}},
        {"name ends in an alias target",
         [](TrickTable& t) { t.TrickNames[44] = "Big " + t.TrickNames[1]; },
         {{R::NameSuffix, 44}}},
        {"name merely starts with one",
         [](TrickTable& t) { t.TrickNames[44] = t.TrickNames[1] + " Big"; },
         {}},
    };
    return cases;
}

TEST(TrickTableRules, EachFaultIsCaughtExactly) {
    for (const RuleCase& c : RuleCases()) {
        SCOPED_TRACE(c.label);
        // A new table for each case keeps the faults from piling up.
        TrickTable t = MakeValidTable();
        c.breakIt(t);
        const auto violations = ValidateTrickTable(t);
        // A multiset ignores the order in which the validator reports but still counts repeats.
        // The count matters for a wall ride that is also given a pose, where the same pair of
        // GrindPose and 37 is expected twice and a plain set would merge the two.
        std::multiset<std::pair<TrickRule, int>> got;
        for (const auto& v : violations) {
            got.emplace(v.rule, v.index);
            EXPECT_FALSE(v.message.empty());
            EXPECT_EQ(v.message.find('\n'), std::string::npos) << v.message;
            // Violations of the whole table carry index -1 and have no trick to name. The others
            // must open with their trick, as in "trick 12 (", so that a reader can find the entry
            // from the message alone.
            if (v.index >= 0) {
                EXPECT_EQ(v.message.rfind(pl::Str("trick ", v.index, " ("), 0), 0u) << v.message;
            }
        }
        const std::multiset<std::pair<TrickRule, int>> want(c.expected.begin(), c.expected.end());
        EXPECT_EQ(got, want) << Describe(violations);
    }
}

TEST(TrickTableRules, EveryRuleHasANameAndACase) {
    std::set<TrickRule> covered;
    for (const RuleCase& c : RuleCases()) {
        for (const auto& [rule, index] : c.expected)
            covered.insert(rule);
    }
    // Walks the rules by number, from 0 up to NameSuffix. This relies on the rules being numbered
    // without gaps and on NameSuffix being last: a rule added after it would not be visited until
    // this bound is moved.
    for (int r = 0; r <= static_cast<int>(TrickRule::NameSuffix); ++r) {
        const auto rule = static_cast<TrickRule>(r);
        // The text "?" counts as having no name, so a rule that TrickRuleName does not know fails
        // here.
        EXPECT_STRNE(TrickRuleName(rule), "?");
        EXPECT_TRUE(covered.count(rule)) << TrickRuleName(rule) << " has no broken table that shows it";
    }
}

// ---- the loader --------------------------------------------------------------

TEST(TrickTableLoad, ReadsBackWhatWasWritten) {
    const TrickTable t = MakeValidTable();
    Json doc = ToJson(t);
    // Both notes are added to the document but not to t, so the comparison at the end also proves
    // that keys starting with an underscore leave no trace, at the top level and inside an entry.
    doc["_about"] = "comment keys are ignored";
    doc["tricks"][3]["_note"] = "here too";
    TrickTableLoadResult r = ParseTrickTable(doc.dump(2));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(*r.table, t);
}

struct LoadCase {
    const char* label;
    // The text comes from a function, so a document is built when its case runs and not while the
    // list is being set up.
    std::function<std::string()> text;
    const char* errorHas;  // a piece the one error line must contain
};

// Starts from a document that loads, applies one edit and returns the text. The edit is then the
// sole reason for a refusal.
std::string Edited(const std::function<void(Json&)>& edit) {
    Json doc = ToJson(MakeValidTable());
    edit(doc);
    return doc.dump();
}

TEST(TrickTableLoad, RefusesBadDocumentsWithOneLine) {
    // Errors inside an entry name the place, counting from 0. Swapping entries 3 and 4 is noticed
    // at the first of them, giving "tricks[3].index: 4, expected 3". The value
    // 18446744073709551615 is the largest unsigned 64-bit number, too big for a signed one. In the
    // control character case the string is split after \x01, because a B written directly behind
    // it would be read as another hex digit.
    const std::vector<LoadCase> cases = {
        {"not JSON", [] { return std::string("{\"tricks\": ["); }, "not valid JSON"},
        {"empty text", [] { return std::string(); }, "not valid JSON"},
        {"array at the top", [] { return std::string("[]"); }, "expected an object"},
        {"no tricks", [] { return std::string("{}"); }, "missing \"tricks\""},
        {"unknown top key", [] { return Edited([](Json& d) { d["trick"] = 1; }); }, "unknown key \"trick\""},
        {"tricks not an array", [] { return Edited([](Json& d) { d["tricks"] = Json::object(); }); },
         "tricks: expected an array"},
        {"56 entries", [] { return Edited([](Json& d) { d["tricks"].erase(56); }); },
         "56 entries, expected 57"},
        {"58 entries", [] { return Edited([](Json& d) { d["tricks"].push_back(d["tricks"][0]); }); },
         "58 entries, expected 57"},
        {"entry not an object", [] { return Edited([](Json& d) { d["tricks"][4] = 4; }); },
         "tricks[4]: expected an object"},
        {"misspelt key", [] { return Edited([](Json& d) { d["tricks"][9]["grabb"] = true; }); },
         "tricks[9]: unknown key \"grabb\""},
        {"missing points", [] { return Edited([](Json& d) { d["tricks"][2].erase("points"); }); },
         "tricks[2]: missing \"points\""},
        {"entries out of order",
         [] { return Edited([](Json& d) { std::swap(d["tricks"][3], d["tricks"][4]); }); },
         "tricks[3].index: 4, expected 3"},
        {"index as text", [] { return Edited([](Json& d) { d["tricks"][0]["index"] = "0"; }); },
         "tricks[0].index"},
        {"points as text", [] { return Edited([](Json& d) { d["tricks"][3]["points"] = "100"; }); },
         "tricks[3].points"},
        {"fractional points", [] { return Edited([](Json& d) { d["tricks"][3]["points"] = 100.5; }); },
         "tricks[3].points"},
        {"huge points", [] { return Edited([](Json& d) { d["tricks"][3]["points"] = 1e30; }); },
         "tricks[3].points"},
        {"points past 64 bits",
         [] { return Edited([](Json& d) { d["tricks"][3]["points"] = 18446744073709551615u; }); },
         "tricks[3].points"},
        {"grab as a number", [] { return Edited([](Json& d) { d["tricks"][1]["grab"] = 1; }); },
         "tricks[1].grab"},
        {"state not text", [] { return Edited([](Json& d) { d["tricks"][1]["state"] = Json::array(); }); },
         "tricks[1].state"},
        {"control character in a state",
         [] { return Edited([](Json& d) { d["tricks"][1]["state"] = std::string("A\x01") + "B"; }); },
         "tricks[1].state"},
        {"name of 65 characters",
         [] { return Edited([](Json& d) { d["tricks"][1]["name"] = std::string(65, 'n'); }); },
         "tricks[1].name"},
        {"non-ASCII name", [] { return Edited([](Json& d) { d["tricks"][1]["name"] = "Caf\xc3\xa9"; }); },
         "tricks[1].name"},
        {"input 25", [] { return Edited([](Json& d) { d["tricks"][1]["input"] = 25; }); }, "tricks[1].input"},
        {"input 0", [] { return Edited([](Json& d) { d["tricks"][1]["input"] = 0; }); }, "tricks[1].input"},
        {"pose 17", [] { return Edited([](Json& d) { d["tricks"][8]["pose"] = 17; }); }, "tricks[8].pose"},
        {"manual 3", [] { return Edited([](Json& d) { d["tricks"][16]["manual"] = 3; }); },
         "tricks[16].manual"},
        {"wall ride 0", [] { return Edited([](Json& d) { d["tricks"][37]["wallRide"] = 0; }); },
         "tricks[37].wallRide"},
        {"fakie as text", [] { return Edited([](Json& d) { d["tricks"][29]["fakie"] = "yes"; }); },
         "tricks[29].fakie"},
        {"key written twice",
         [] {
             std::string s = ToJson(MakeValidTable()).dump();
             // A Json object holds a key once, so the repeat has to be made in the finished text.
             // State 0 is a flick, which guarantees that the search finds a match, and the text
             // there becomes "grab":false,"grab":true.
             const std::string once = "\"grab\":false";
             s.replace(s.find(once), once.size(), once + ",\"grab\":true");
             return s;
         },
         "key \"grab\" written twice"},
        {"hostile nesting", [] { return std::string(200000, '['); }, "nested deeper"},
        {"over a mebibyte", [] { return std::string(1 << 20, ' ') + "{}"; }, "larger than 1 MiB"},
    };
    QuietLog quiet;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptying the recent lines first means that the count below covers this case alone.
        pl::Log::ClearRecent();
        TrickTableLoadResult r = ParseTrickTable(c.text(), "tricks.json");
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
        // The name passed as the second argument must come first in the error, so that a reader
        // can tell which file was refused.
        EXPECT_EQ(r.error.rfind("tricks.json: ", 0), 0u) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        const auto logged = pl::Log::Recent();
        // One refusal must leave exactly one log line. This is an ASSERT because the next check
        // reads logged[0], which does not exist in an empty list.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(r.error), std::string::npos);
    }
}

// Every cut-off copy of the shipped file is refused cleanly: a half-written
// file must never load as a table with missing tricks.
TEST(TrickTableLoad, TruncatedShippedFileNeverLoads) {
    // Binary mode keeps the bytes as they are on disk, so the prefix lengths below count real file
    // bytes on every platform.
    std::ifstream in(DefaultTrickTablePath(), std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last closing brace completes the document. Whatever follows it, such as a final line
    // break, is not needed for loading, so prefixes that reach past the brace are left out of the
    // loop.
    const size_t end = text.find_last_of('}');
    ASSERT_NE(end, std::string::npos);
    QuietLog quiet;
    // Tries each length from the empty text up to the one that lacks just the closing brace,
    // because the brace itself sits at position end.
    for (size_t n = 0; n <= end; ++n) {
        TrickTableLoadResult r = ParseTrickTable(std::string_view(text).substr(0, n));
        ASSERT_FALSE(r.ok()) << "a prefix of " << n << " bytes loaded";
        ASSERT_FALSE(r.error.empty());
    }
    // With the brace included the same text loads, which shows that the refusals above came from
    // the missing bytes and not from the file itself.
    EXPECT_TRUE(ParseTrickTable(std::string_view(text).substr(0, end + 1)).ok());
}

// Gives each test a folder of its own under the system's temporary directory and keeps the log
// echo off while the test runs. The folder is made in SetUp and removed with its contents in
// TearDown.
class TrickTableFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this class do not share a folder.
        m_dir = std::filesystem::temp_directory_path() /
                pl::Str("parkline-tricks-", ::testing::UnitTest::GetInstance()->random_seed(), "-",
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name. Removing a folder that
        // does not exist is not an error.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto file = m_dir / name;
        // The stream is a temporary that closes at the end of this statement, so the text is fully
        // written before the path is returned. Binary mode keeps the size equal to the length of
        // the text, which the size limit test depends on.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    std::filesystem::path m_dir;
    QuietLog m_quiet;
};

TEST_F(TrickTableFiles, MissingFileOrFolderIsAnError) {
    EXPECT_NE(LoadTrickTableFile(m_dir / "none.json").error.find("no such file"), std::string::npos);
    // A folder exists as a path but is not a file, and it must give the same error as a missing
    // one.
    EXPECT_NE(LoadTrickTableFile(m_dir).error.find("no such file"), std::string::npos);
}

TEST_F(TrickTableFiles, OversizedFileIsRefusedUnread) {
    // One byte more than 1 MiB, or 1048577 bytes. The blanks are not valid JSON either, so getting
    // the size message shows that the size is judged before the content.
    const auto file = Write("big.json", std::string((1 << 20) + 1, ' '));
    EXPECT_NE(LoadTrickTableFile(file).error.find("larger than 1 MiB"), std::string::npos);
}

TEST_F(TrickTableFiles, CheckedLoadRefusesATableThatBreaksARule) {
    TrickTable good = MakeValidTable();
    // The unedited table passes the checked load, so the refusal further down can be put down to
    // the one changed name.
    EXPECT_TRUE(LoadCheckedTrickTable(Write("good.json", ToJson(good).dump())).ok());

    TrickTable bad = good;
    bad.TrickNames[12] = std::to_string(1);  // the partner of 0 repeating another trick
    const auto file = Write("bad.json", ToJson(bad).dump());
    EXPECT_TRUE(LoadTrickTableFile(file).ok());  // well-formed ...
    TrickTableLoadResult r = LoadCheckedTrickTable(file);
    EXPECT_FALSE(r.ok());  // ... but not a table the rider can use
    EXPECT_NE(r.error.find("rule violation"), std::string::npos) << r.error;
    // The error must carry the trick number as well, so the faulty entry can be found from this
    // one line.
    EXPECT_NE(r.error.find("trick 12"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace parkline
