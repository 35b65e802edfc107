#pragma once
// The rider's trick table (data/rider/tricks.json) and the rules it must keep.
//
// The rider recognises tricks by the animation state that plays, through four
// designer arrays indexed by the trick state index 0..56. The rider's code
// gives fixed meanings to index ranges (air tricks, grinds, manuals, alias
// states that repeat another trick, partner pairs that count a re-entry as a
// repeat); a table that breaks one of them mis-scores silently in play, so
// ValidateTrickTable spells every one of them out as a check.
//
// ============================================================================
// The document
// ============================================================================
// {
//   "tricks": [ ENTRY x 57, in index order ],
//   "_anything": ...                 keys starting with "_" are comments
// }
// ENTRY
//   { "index": 0,              required, equals the entry's position
//     "state": "Tailwhip",     required, animation state name (no "Base Layer.")
//     "name": "Tailwhip",      required, label text; for an alias entry the
//                              decimal index of the trick it repeats
//     "points": 300,           required, whole number
//     "grab": false,           required, the trick scores while held
//     "input": 5,              optional, trick input 1..24 that starts it
//     "pose": 1,               optional, grind pose 1..16 ("Slide")
//     "manual": 1,             optional, manual kind 1 or 2
//     "wallRide": -1,          optional, "WallRide" value -2, -1, 1 or 2
//     "fakie": true }          optional, ridden backwards
// Unknown or repeated keys, wrong types and out-of-range metadata are load
// errors; the game rules (classes, aliases, partners, flags, names, points)
// are left to ValidateTrickTable so that every fault is listed, not just the
// first. Loading never throws; a failure logs one line naming the place.
// ============================================================================
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rider/TrickStateIndex.h"

namespace parkline {

inline constexpr int kTrickCount = rider::kTrickStateCount;
inline constexpr int kTrickInputCount = 24;  // pad direction 1..8 + 8 x special 0..2
inline constexpr int kGrindPoseCount = 16;   // animation parameter "Slide" 1..16
// A line above this many points throws the rider off, so no single trick may exceed it.
inline constexpr int kMaxLinePoints = 15000;
// Held tricks gain dt x points per frame, truncated: below one point per frame
// at 60 frames per second a held trick would earn nothing at all.
inline constexpr int kMinHeldPoints = 60;

// What the designer records beside the rider's arrays: which input, grind pose,
// manual kind or wall ride a state belongs to. The animation graph and the
// in-game trick lists are built from it; the rider itself never reads it.
struct TrickMeta {
    int input = 0;       // trick input 1..24 that starts this air trick; 0 none
    int pose = 0;        // grind pose 1..16; 0 none
    int manualKind = 0;  // 1 or 2; 0 none
    int wallRide = 0;    // -2, -1, 1, 2; 0 none
    bool fakie = false;  // ridden backwards

    bool operator==(const TrickMeta&) const = default;
};

// The arrays the rider copies onto PlayerScript (its TrickStates are hashed from
// TrickStateNames at start), plus one TrickMeta per index.
struct TrickTable {
    std::vector<std::string> TrickStateNames;
    std::vector<std::string> TrickNames;
    std::vector<int> TrickPoints;
    std::vector<bool> IsGrab;
    std::vector<TrickMeta> meta;

    bool operator==(const TrickTable&) const = default;
};

// ---- index classes fixed by the rider's code --------------------------------

using rider::FixedPartnerOf;
using rider::IsAirTrickState;
using rider::IsAliasState;
using rider::IsGrindState;
using rider::IsHeldState;
using rider::IsLandableGrindState;
using rider::ManualKindOfState;
using rider::UsesGrabFormula;

// ---- validation -----------------------------------------------------------

enum class TrickRule {
    TableSize,       // an array without exactly 57 entries
    StateName,       // empty, contains "." or unprintable, too long
    ReservedState,   // a state the rider plays or resets by name, never a trick
    DuplicateState,  // two indices with the same state (or state hash): the later never scores
    DisplayName,     // empty, padded, reserved word, " to ", a repeat lookalike, or a bare index
    ManualName,      // a manual's name must end in "Manual", no other name may
    AliasTarget,     // an alias name that is not the index of an air trick
    AliasPartner,    // a partnered alias that does not repeat its partner
    AliasCopy,       // an alias whose points or grab flag differ from its target's
    PartnerGrab,     // states 0 and 4 must be flick tricks or their partners never count
    StrayPartner,    // a flick at 1..8 counts as a repeat when entered from state 0
    ClassGrab,       // held, manual and grind states must be grabs; 41..56 must not
    Points,          // points outside 1..kMaxLinePoints
    HeldRate,        // a grab below kMinHeldPoints earns nothing while held
    TrickInput,      // inputs 1..24: each on exactly one air trick, on nothing else
    GrindPose,       // poses 1..16: each on exactly one grind state, on nothing else
    ManualKind,      // manual metadata that does not match the state's kind
    WallRide,        // wall-ride values -2, -1, 1, 2: each once, on 37..40 only
    DuplicateName,   // two air tricks, grinds or manuals shown under one name
    NameSuffix,      // a repeatable trick's name ends another trick's name
};

const char* TrickRuleName(TrickRule rule);

struct TrickViolation {
    TrickRule rule = TrickRule::TableSize;
    int index = -1;       // the offending state index; -1 for the table as a whole
    std::string message;  // one line, naming the index and what is wrong
};

// Every rule the table breaks, check by check and in index order within a
// check; empty when the table is good. Never throws.
std::vector<TrickViolation> ValidateTrickTable(const TrickTable& table);

// ---- loading ----------------------------------------------------------------

struct TrickTableLoadResult {
    std::optional<TrickTable> table;  // empty on failure
    std::string error;                // one line; empty on success

    bool ok() const { return table.has_value(); }
    explicit operator bool() const { return ok(); }
};

// The shipped table in the game's data folder.
std::filesystem::path DefaultTrickTablePath();

// Parses `text`; `sourceName` names the document in the error line.
TrickTableLoadResult ParseTrickTable(std::string_view text, std::string_view sourceName = "trick table");
// Reads and parses a file; a missing, unreadable or oversized file is an error.
TrickTableLoadResult LoadTrickTableFile(const std::filesystem::path& file);
// Loads and validates: a table that breaks a rule is refused, the error line
// naming the first violation and how many there are.
TrickTableLoadResult LoadCheckedTrickTable(const std::filesystem::path& file = DefaultTrickTablePath());

}  // namespace parkline
