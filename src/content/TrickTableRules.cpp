// The rules a trick table must keep, each with the reason the rider needs it.
#include <array>
#include <map>
#include <set>

#include "content/TrickTable.h"
#include "platform/AnimatorController.h"
#include "platform/Log.h"

namespace parkline {

// The returned pointers are string literals, so they outlive the call and need no freeing. The
// switch has no default: a rule added to the enum without a case here comes out as "?".
const char* TrickRuleName(TrickRule rule) {
    switch (rule) {
        case TrickRule::TableSize:
            return "TableSize";
        case TrickRule::StateName:
            return "StateName";
        case TrickRule::ReservedState:
            return "ReservedState";
        case TrickRule::DuplicateState:
            return "DuplicateState";
        case TrickRule::DisplayName:
            return "DisplayName";
        case TrickRule::ManualName:
            return "ManualName";
        case TrickRule::AliasTarget:
            return "AliasTarget";
        case TrickRule::AliasPartner:
            return "AliasPartner";
        case TrickRule::AliasCopy:
            return "AliasCopy";
        case TrickRule::PartnerGrab:
            return "PartnerGrab";
        case TrickRule::StrayPartner:
            return "StrayPartner";
        case TrickRule::ClassGrab:
            return "ClassGrab";
        case TrickRule::Points:
            return "Points";
        case TrickRule::HeldRate:
            return "HeldRate";
        case TrickRule::TrickInput:
            return "TrickInput";
        case TrickRule::GrindPose:
            return "GrindPose";
        case TrickRule::ManualKind:
            return "ManualKind";
        case TrickRule::WallRide:
            return "WallRide";
        case TrickRule::DuplicateName:
            return "DuplicateName";
        case TrickRule::NameSuffix:
            return "NameSuffix";
    }
    return "?";
}

namespace {

// States the rider plays by name or resets on: none of them may count as a trick.
constexpr std::array<const char*, 11> kReservedStates = {
    "Fly",          "SitIdle",          "BikeIdle",          "Jump",         "FakieIdle",    "SketchyLeft",
    "SketchyRight", "SketchyFakieLeft", "SketchyFakieRight", "DropDownLeft", "DropDownRight"};

// Label words with a meaning of their own: bonus labels, and the flip word
// that is never added to a trick name.
constexpr std::array<const char*, 4> kReservedNames = {"Salto", "Variety", "Perfect", "Sketchy"};

// The words a repeat puts in front of a name.
constexpr std::array<const char*, 14> kMultiplierWords = {
    "Double ",  "Triple ",  "Quadruple ", "Quintuple ", "Sextuple ",   "Septuple ",        "Octuple ",
    "Nonuple ", "Decuple ", "Undecuple ", "Duocuple ",  "Tredecuple ", "Quattuordecuple ", "Quindecuple "};

// Both limits are also written out as numbers in the messages of StateNames and DisplayNames, so a
// change here has to be made there too.
constexpr size_t kMaxStateNameLength = 64;
constexpr size_t kMaxDisplayNameLength = 32;

// The length test must come first: with a suffix longer than the text the subtraction would wrap
// around and substr would throw. An empty suffix matches any text.
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// No length test is needed, since substr cuts the count to what is there; a text shorter than the
// prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// An empty text counts as not a number, and a sign, space or decimal point also fails, so "12"
// passes and "-1" does not.
bool AllDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Hashes the layer name, a dot and the state as one path. Reserved and table states must both go
// through here, or their hashes could not be compared.
int FullPathHash(const std::string& state) {
    return pl::AnimatorHash(std::string(pl::kAnimatorLayerName) + "." + state);
}

using rider::AliasTargetOf;

// Runs the checks over one table and gathers what they find. A check records a violation and goes
// on, so one run reports faults from many entries. It keeps a reference to the table, which must
// outlive the checker, and is good for one run, because Run moves the list out.
class Checker {
public:
    explicit Checker(const TrickTable& t) : m_t(t) {}

    std::vector<TrickViolation> Run() {
        // The sizes come first because the later checks, and Add itself, index these arrays up to
        // kTrickCount with no bounds test of their own. A table of the wrong size therefore yields
        // that single violation and nothing else.
        if (!SizesRight())
            return std::move(m_out);
        StateNames();
        DisplayNames();
        Aliases();
        Partners();
        Flags();
        Points();
        Inputs();
        GrindsAndWallRides();
        Manuals();
        UniqueNames();
        Suffixes();
        // A member is not moved out by a plain return, so without std::move the whole list would
        // be copied.
        return std::move(m_out);
    }

private:
    const TrickTable& m_t;
    std::vector<TrickViolation> m_out;

    // An index below 0 stands for a fault of the table as a whole and must not reach the array
    // lookup. For trick 16 the text starts "trick 16 (", then the state name and "): ". The name
    // is a copy, so replacing characters leaves the table as it was.
    void Add(TrickRule rule, int i, const std::string& what) {
        std::string state = i < 0 ? std::string() : m_t.TrickStateNames[i];
        for (char& c : state) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                c = '?';  // keeps the message on one readable line
        }
        std::string where = i < 0 ? std::string("trick table") : pl::Str("trick ", i, " (", state, ")");
        m_out.push_back({rule, i, pl::Str(where, ": ", what)});
    }

    // The trick whose repeat label `name` would look like ("Double " + its
    // name), or -1. "Double Peg" is fine while no trick is called "Peg".
    int RepeatLookalike(const std::string& name) const {
        // The words end in a space, so "Doubleton" is not taken for a repeat. Only one word is cut
        // off: "Double Triple Peg" is compared as "Triple Peg", not as "Peg".
        for (const char* w : kMultiplierWords) {
            if (!StartsWith(name, w))
                continue;
            const std::string rest = name.substr(std::string_view(w).size());
            for (int k = 0; k < kTrickCount; ++k) {
                // Alias states are passed over because their name field holds an index, not words
                // a label could show.
                if (!IsAliasState(k) && m_t.TrickNames[k] == rest)
                    return k;
            }
        }
        return -1;
    }

    // Compares all five arrays with kTrickCount and puts the sizes it found into one message, so
    // the array that is off can be told from the text.
    bool SizesRight() {
        const size_t n = kTrickCount;
        if (m_t.TrickStateNames.size() == n && m_t.TrickNames.size() == n && m_t.TrickPoints.size() == n &&
            m_t.IsGrab.size() == n && m_t.meta.size() == n)
            return true;
        m_out.push_back({TrickRule::TableSize, -1,
                         pl::Str("trick table: every array needs ", kTrickCount, " entries (states ",
                                 m_t.TrickStateNames.size(), ", names ", m_t.TrickNames.size(), ", points ",
                                 m_t.TrickPoints.size(), ", grab flags ", m_t.IsGrab.size(), ", metadata ",
                                 m_t.meta.size(), ")")});
        return false;
    }

    // Tests the characters, then the reserved states, then duplicates. A name that fails one test
    // skips the rest, so it gets one violation here and does not become the first owner of its
    // hash.
    void StateNames() {
        std::map<int, int> firstWithHash;
        std::set<int> reservedHashes;
        for (const char* r : kReservedStates)
            reservedHashes.insert(FullPathHash(r));
        for (int i = 0; i < kTrickCount; ++i) {
            const std::string& s = m_t.TrickStateNames[i];
            // The empty name has to be ruled out here, as the character loop below would not run
            // for it and would leave it accepted.
            bool charsOk = !s.empty() && s.size() <= kMaxStateNameLength;
            for (char c : s) {
                bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-';
                charsOk = charsOk && ok;
            }
            if (!charsOk) {
                Add(TrickRule::StateName, i,
                    "state names are 1 to 64 letters, digits, '_' or '-' (the layer path adds the '.')");
                continue;
            }
            const int hash = FullPathHash(s);
            // Comparing hashes instead of text also catches a differently spelled name whose hash
            // happens to equal that of a reserved state.
            if (reservedHashes.count(hash)) {
                Add(TrickRule::ReservedState, i,
                    "this state is played by name as riding, not as a trick; recognition would stop there");
                continue;
            }
            // emplace leaves an existing entry alone, so the map keeps the lowest index. If tricks
            // 5, 9 and 12 share a state, 9 and 12 are both reported against 5.
            auto [it, inserted] = firstWithHash.emplace(hash, i);
            if (!inserted) {
                Add(TrickRule::DuplicateState, i,
                    pl::Str("same state hash as trick ", it->second,
                            "; the first index wins, so this one never scores"));
            }
        }
    }

    // The tests run from the plainest fault to the most special and stop at the first hit, so a
    // name gets one violation for its form. Only a name that passes them all is held against the
    // manual rule at the end.
    void DisplayNames() {
        for (int i = 0; i < kTrickCount; ++i) {
            if (IsAliasState(i))
                continue;  // holds an index, checked with the aliases
            const std::string& n = m_t.TrickNames[i];
            if (n.empty()) {
                Add(TrickRule::DisplayName, i, "no name to show");
                continue;
            }
            // The length is in bytes, and a character outside ASCII takes bytes above 0x7E in
            // UTF-8, so accented letters fail here.
            bool printable = n.size() <= kMaxDisplayNameLength;
            for (unsigned char c : n)
                printable = printable && c >= 0x20 && c <= 0x7E;
            if (!printable) {
                Add(TrickRule::DisplayName, i, "names are at most 32 printable characters");
                continue;
            }
            // front and back need a name with at least one character, which the empty test above
            // has made sure of.
            if (n.front() == ' ' || n.back() == ' ' || n.find("  ") != std::string::npos) {
                Add(TrickRule::DisplayName, i, "stray spaces break the label's name matching");
                continue;
            }
            bool reserved = false;
            // Only a whole name counts as reserved: "Salto" is refused, "Salto Peg" is not.
            for (const char* r : kReservedNames)
                reserved = reserved || n == r;
            if (reserved) {
                Add(TrickRule::DisplayName, i,
                    pl::Str("\"", n, "\" is a bonus or flip word, never a trick name"));
                continue;
            }
            // Both spaces belong to the joining word, so "Toboggan" or "Peg Toss" pass while "Peg
            // to Toss" is refused.
            if (n.find(" to ") != std::string::npos) {
                Add(TrickRule::DisplayName, i,
                    "\" to \" joins tricks on the label; a name may not contain it");
                continue;
            }
            // Compared with 0 and not tested for truth, because trick 0 is a valid answer and -1
            // means no match.
            if (const int k = RepeatLookalike(n); k >= 0) {
                Add(TrickRule::DisplayName, i,
                    pl::Str("reads as a repeat of trick ", k, " (\"", m_t.TrickNames[k], "\")"));
                continue;
            }
            if (AllDigits(n)) {
                Add(TrickRule::DisplayName, i,
                    "a bare number is an alias reference, but this is not an alias state");
                continue;
            }
            // The rule holds in both directions: a manual must have the ending and any other trick
            // must not. The bare name "Manual" counts as having it.
            const bool endsManual = EndsWith(n, "Manual");
            if (ManualKindOfState(i) != 0 && !endsManual)
                Add(TrickRule::ManualName, i,
                    "a manual's name must end in \"Manual\" so its label is never extended");
            if (ManualKindOfState(i) == 0 && endsManual)
                Add(TrickRule::ManualName, i,
                    "only manuals may end in \"Manual\": such a label is never extended");
        }
    }

    // An alias state has the index of the trick it repeats in its name field, so the name "12"
    // repeats trick 12. The first loop checks each alias by itself, the second checks that fixed
    // partners point back at their own trick.
    void Aliases() {
        for (int i = 0; i < kTrickCount; ++i) {
            if (!IsAliasState(i))
                continue;
            const int j = AliasTargetOf(m_t.TrickNames[i]);
            if (j < 0) {
                Add(TrickRule::AliasTarget, i,
                    pl::Str("alias name \"", m_t.TrickNames[i],
                            "\" must be the decimal index of the trick it repeats"));
                continue;
            }
            // The kind of the target is settled before j is used to index the points and grab
            // flags below.
            if (!IsAirTrickState(j)) {
                Add(TrickRule::AliasTarget, i, pl::Str("repeats trick ", j, ", which is not an air trick"));
                continue;
            }
            // If trick 12 is a grab worth 100, an alias named "12" must be a grab worth 100 as
            // well; a difference in either field is reported.
            if (m_t.TrickPoints[i] != m_t.TrickPoints[j] || m_t.IsGrab[i] != m_t.IsGrab[j]) {
                Add(TrickRule::AliasCopy, i,
                    pl::Str("points and grab flag must equal those of trick ", j,
                            ": a held repeat scores with the alias's own"));
            }
        }
        // The partner of each pair is the alias that repeats it, so that the
        // trick, its alias and the trick again read Double, then Triple, of one name.
        for (int s = 0; s < kTrickCount; ++s) {
            const int a = FixedPartnerOf(s);
            if (a < 0)
                continue;
            const int j = AliasTargetOf(m_t.TrickNames[a]);
            // A negative j is passed over here; for an alias state the loop above has already
            // reported it.
            if (j >= 0 && j != s)
                Add(TrickRule::AliasPartner, a, pl::Str("partner of trick ", s, " but repeats trick ", j));
        }
    }

    // Works on states 0 to 8 as one group: 0 and 4 must be flicks, the other seven must be grabs.
    // Changing the grab flag of one of them therefore breaks one rule or the other.
    void Partners() {
        for (int i : {0, 4}) {
            if (m_t.IsGrab[i])
                Add(TrickRule::PartnerGrab, i,
                    pl::Str("must be a flick trick (grab false): the rider uses its partner ",
                            FixedPartnerOf(i), " only then"));
        }
        // A flick among the other states 1..8 takes state 0 as its partner, so
        // entering it straight from state 0 would be named a repeat of itself.
        for (int i = 1; i <= 8; ++i) {
            // State 4 is left out because the loop above demands the opposite of it.
            if (i == 4)
                continue;
            if (!m_t.IsGrab[i])
                Add(TrickRule::StrayPartner, i,
                    "a flick here counts as a repeat when entered from trick 0; states 1..8 must be grabs");
        }
    }

    // The tests are independent of each other, so a state that belongs to more than one class can
    // collect more than one violation.
    void Flags() {
        for (int i = 0; i < kTrickCount; ++i) {
            const bool grab = m_t.IsGrab[i];
            if (IsHeldState(i) && !grab)
                Add(TrickRule::ClassGrab, i, "a held state must be a grab, or it never scores while held");
            if (ManualKindOfState(i) != 0 && !grab)
                Add(TrickRule::ClassGrab, i,
                    "a manual must be a grab: its time and points count only while held");
            if (IsGrindState(i) && !grab)
                Add(TrickRule::ClassGrab, i,
                    "a grind must be a grab: its time and points count only while held");
            // Together with the grind test above, this makes the grab flag from 41 up true for
            // grind states and false for the others.
            if (i >= 41 && !IsGrindState(i) && grab)
                Add(TrickRule::ClassGrab, i,
                    "held time from 41 up counts as grind time; these must be flick tricks");
        }
    }

    // The range is tested before the held minimum, so a grab with 0 points is reported once, as
    // out of range. For the minimum, 59 points a second at 60 fps would be about 0.98 a frame,
    // less than one whole point.
    void Points() {
        for (int i = 0; i < kTrickCount; ++i) {
            const int p = m_t.TrickPoints[i];
            if (p < 1 || p > kMaxLinePoints) {
                Add(TrickRule::Points, i, pl::Str("points ", p, " outside 1..", kMaxLinePoints));
            } else if (m_t.IsGrab[i] && p < kMinHeldPoints) {
                Add(TrickRule::HeldRate, i,
                    pl::Str("held at ", p,
                            " per second it gains under one point a frame at 60 fps: nothing"));
            }
        }
    }

    // Keeps air tricks and trick inputs paired one to one: an air trick needs an input, two tricks
    // may not share one, and the last loop finds inputs left over. An input of 0 means the trick
    // has none.
    void Inputs() {
        // Indexed by the input number, which starts at 1, so slot 0 stays unused. Free slots hold
        // -1 because 0 is a valid trick index.
        std::array<int, kTrickInputCount + 1> owner;
        owner.fill(-1);
        for (int i = 0; i < kTrickCount; ++i) {
            const int in = m_t.meta[i].input;
            if (in == 0) {
                if (IsAirTrickState(i))
                    Add(TrickRule::TrickInput, i, "air trick without a trick input");
                continue;
            }
            // Has to precede the owner lookup, which would otherwise read outside the array.
            if (in < 1 || in > kTrickInputCount) {
                Add(TrickRule::TrickInput, i, pl::Str("trick input ", in, " outside 1..", kTrickInputCount));
                continue;
            }
            if (!IsAirTrickState(i)) {
                Add(TrickRule::TrickInput, i, "only air tricks are started by a trick input");
                continue;
            }
            if (owner[in] >= 0) {
                Add(TrickRule::TrickInput, i,
                    pl::Str("trick input ", in, " already starts trick ", owner[in]));
                continue;
            }
            // Only a trick that passed the tests above claims its input. An input named just by a
            // rejected trick is thus also reported below as starting no trick.
            owner[in] = i;
        }
        for (int in = 1; in <= kTrickInputCount; ++in) {
            if (owner[in] < 0)
                Add(TrickRule::TrickInput, -1, pl::Str("trick input ", in, " starts no trick"));
        }
    }

    // Claims each grind pose and wall ride for the first suitable state, then reports those nobody
    // claimed. In both fields 0 means not set.
    void GrindsAndWallRides() {
        std::array<int, kGrindPoseCount + 1> poseOwner;
        poseOwner.fill(-1);
        // A map and not an array, since wall ride numbers can be negative.
        std::map<int, int> wallOwner;
        for (int i = 0; i < kTrickCount; ++i) {
            const int pose = m_t.meta[i].pose;
            const int wall = m_t.meta[i].wallRide;
            if (pose != 0) {
                if (pose < 1 || pose > kGrindPoseCount) {
                    Add(TrickRule::GrindPose, i,
                        pl::Str("grind pose ", pose, " outside 1..", kGrindPoseCount));
                } else if (!IsGrindState(i)) {
                    Add(TrickRule::GrindPose, i, "grind poses belong on grind states");
                } else if (poseOwner[pose] >= 0) {
                    Add(TrickRule::GrindPose, i,
                        pl::Str("grind pose ", pose, " already on trick ", poseOwner[pose]));
                } else {
                    poseOwner[pose] = i;
                }
            }
            if (wall != 0) {
                // 0 is already excluded by the enclosing test, so what passes is -2, -1, 1 or 2.
                if (wall < -2 || wall > 2) {
                    Add(TrickRule::WallRide, i, pl::Str("wall ride ", wall, " is not -2, -1, 1 or 2"));
                } else if (!IsLandableGrindState(i)) {
                    // A wall ride ends when the rider lands; only 37..40 are
                    // accepted under the wheels without the grind tag.
                    Add(TrickRule::WallRide, i,
                        "wall rides belong on states 37..40, the ones a landing accepts");
                } else if (wallOwner.count(wall)) {
                    Add(TrickRule::WallRide, i,
                        pl::Str("wall ride ", wall, " already on trick ", wallOwner[wall]));
                } else {
                    wallOwner[wall] = i;
                }
            }
            // The two comparisons are equal when both fields are set or neither is. Pose 3 with
            // wall ride 0 passes; 0 with 0 and 3 with 1 are reported. A pose outside its range
            // still counts as set here.
            if (IsGrindState(i) && (pose != 0) == (wall != 0))
                Add(TrickRule::GrindPose, i,
                    pose != 0 ? "a grind state is either a grind pose or a wall ride, not both"
                              : "grind state with neither a grind pose nor a wall ride: nothing reaches it");
        }
        for (int pose = 1; pose <= kGrindPoseCount; ++pose) {
            if (poseOwner[pose] < 0)
                Add(TrickRule::GrindPose, -1, pl::Str("grind pose ", pose, " has no state"));
        }
        for (int wall : {-2, -1, 1, 2}) {
            // count looks without inserting, whereas operator[] would add an entry for the missing
            // wall ride.
            if (!wallOwner.count(wall))
                Add(TrickRule::WallRide, -1, pl::Str("wall ride ", wall, " has no state"));
        }
    }

    // The kind stored in the metadata must agree with the one derived from the state index, where
    // 0 means not a manual. The index decides, and the message names the kind it gives.
    void Manuals() {
        for (int i = 0; i < kTrickCount; ++i) {
            const TrickMeta& m = m_t.meta[i];
            const int kind = ManualKindOfState(i);
            if (m.manualKind != kind) {
                Add(TrickRule::ManualKind, i,
                    kind == 0 ? pl::Str("manual kind ", m.manualKind, " on a state that is not a manual")
                              : pl::Str("the rider rides this state as manual kind ", kind, ", not ",
                                        m.manualKind));
            }
            // The landing accepts manuals 16 and 17 only, so those are the
            // forward ones a rider can land in; 29 and 30 are their fakie twins.
            if (kind != 0 && m.fakie != (i == 29 || i == 30))
                Add(TrickRule::ManualKind, i,
                    m.fakie ? "16 and 17 are the forward manuals" : "29 and 30 are the fakie manuals");
            // The test above looks at manuals only, so a fakie flag on any other state has to be
            // caught separately.
            if (kind == 0 && m.fakie)
                Add(TrickRule::ManualKind, i, "the fakie flag is kept for manuals only");
        }
    }

    // Walks the indices upward, so of two equal names the higher index is reported against the
    // lower. Aliases are skipped for their index names, and empty names because DisplayNames
    // reports them.
    void UniqueNames() {
        std::map<std::string, int> first;
        for (int i = 0; i < kTrickCount; ++i) {
            if (IsAliasState(i) || m_t.TrickNames[i].empty())
                continue;
            auto [it, inserted] = first.emplace(m_t.TrickNames[i], i);
            if (inserted)
                continue;
            // The two sides of one wall ride share a name on purpose.
            if (IsLandableGrindState(i) && IsLandableGrindState(it->second))
                continue;
            Add(TrickRule::DuplicateName, i,
                pl::Str("shown as \"", m_t.TrickNames[i], "\" like trick ", it->second));
        }
    }

    // A repeat cuts the repeated name off the end of the label and puts the
    // multiplied one back; another name ending in it would be cut in the middle.
    void Suffixes() {
        // A set, because a trick can be the target of an alias and also have a fixed partner; its
        // name is then still checked once.
        std::set<int> repeatable;
        for (int i = 0; i < kTrickCount; ++i) {
            if (FixedPartnerOf(i) >= 0)
                repeatable.insert(i);
            if (IsAliasState(i)) {
                const int j = AliasTargetOf(m_t.TrickNames[i]);
                // The target becomes an index into the names below, so a bad one is dropped here;
                // Aliases has reported it.
                if (j >= 0 && IsAirTrickState(j))
                    repeatable.insert(j);
            }
        }
        for (int r : repeatable) {
            // An empty name would make the tail a lone space, which is no name to look for.
            if (m_t.TrickNames[r].empty())
                continue;
            // The leading space limits the match to whole words: with "Peg" repeatable, "Crooked
            // Peg" is reported and "Crookedpeg" is not. Two fully equal names do not match either;
            // UniqueNames deals with those.
            const std::string tail = " " + m_t.TrickNames[r];
            for (int k = 0; k < kTrickCount; ++k) {
                if (k == r || IsAliasState(k))
                    continue;
                if (EndsWith(m_t.TrickNames[k], tail))
                    Add(TrickRule::NameSuffix, k,
                        pl::Str("ends in \"", m_t.TrickNames[r], "\", the name of repeatable trick ", r));
            }
        }
    }
};

}  // namespace

// An empty result means that no rule was broken. The checker lives only for this call, so the
// table is not referred to afterwards.
std::vector<TrickViolation> ValidateTrickTable(const TrickTable& table) {
    return Checker(table).Run();
}

}  // namespace parkline
