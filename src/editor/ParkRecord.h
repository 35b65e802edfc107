#pragma once
// One custom park as it lies in the preference store: nine keys per slot,
// "Park" + slot + suffix, slots 0..9 used contiguously from 0. A slot is in
// use exactly when its "Sur" is not 0.
//
// The coding rules are free functions so the editor, the run's park builder
// and the tests share them; reading and writing go through PrefsArrays.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/PrefsStore.h"

inline constexpr int kParkSlotCount = 10;

// The nine suffixes, in the order SavePark writes them.
inline constexpr std::array<const char*, 9> kParkKeySuffixes = {
    "Park", "Sur", "RampMat", "Inside", "Kinds", "Positions", "EulerAngles", "SpawnPos", "SpawnEul"};

// Where a park without a saved start point starts the rider.
inline constexpr pl::Vector3 kDefaultParkStart{300.0f, 1.0f, 300.0f};
inline constexpr pl::Vector3 kDefaultParkStartEuler{0.0f, 180.0f, 0.0f};

struct ParkRecord {
    int Park = 0;     // park base index + 1
    int Sur = 0;      // surroundings index + 1; 0 = empty slot
    int RampMat = 0;  // ramp texture set 0..2
    bool Inside = false;
    std::vector<int> Kinds;
    std::vector<pl::Vector3> Positions;
    std::vector<pl::Vector3> EulerAngles;
    pl::Vector3 SpawnPos;
    pl::Vector3 SpawnEul;

    // A stored start of (0, 0, 0) means none was saved.
    bool HasStartPoint() const { return SpawnPos.sqrMagnitude() >= 1e-10f; }
    // The ramps that can be built: the three arrays may disagree in length
    // only in a damaged record, and then the common part is what is built.
    size_t RampCount() const;
};

// "Park" + slot (decimal, no leading zeros) + suffix.
std::string ParkKey(int slot, std::string_view suffix);

// Number of leading used slots, 0..10; never reads slot 10.
int CountParks(const pl::PrefsStore& prefs);
bool SlotUsed(const pl::PrefsStore& prefs, int slot);

// The record of `slot`. Arrays that do not decode read as empty (the
// park then loads without ramps) and the log says which key it was.
ParkRecord ReadParkRecord(const pl::PrefsStore& prefs, int slot);
// All nine keys, in the table's order.
void WriteParkRecord(pl::PrefsStore& prefs, int slot, const ParkRecord& record);
// Every key of `from` copied to `to`, as stored.
void CopyParkSlot(pl::PrefsStore& prefs, int from, int to);
// The slot marked empty the way a delete leaves it: "Park" and "Sur" 0, one
// zero kind, one zero position and angle.
void ClearParkSlot(pl::PrefsStore& prefs, int slot);
// Removes park `slot` of `used` leading parks, moving the later ones down.
void DeleteParkSlot(pl::PrefsStore& prefs, int slot, int used);
