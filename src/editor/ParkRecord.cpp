/*
 * Keeps custom parks in the preference store, with every key built by ParkKey. ReadParkRecord and
 * WriteParkRecord turn a whole record from and into stored values, while CopyParkSlot moves the
 * stored values without decoding them. CountParks stops at the first empty slot, so DeleteParkSlot
 * has to close the gap it makes: it copies later slots down and clears the last one. No record is
 * cached here; each call works on the store it is given.
 */
#include "editor/ParkRecord.h"

#include <algorithm>

#include "platform/Format.h"
#include "platform/Log.h"
#include "save/PrefsArrays.h"
#include "save/PrefsArraysCodec.h"

size_t ParkRecord::RampCount() const {
    return std::min({Kinds.size(), Positions.size(), EulerAngles.size()});
}

std::string ParkKey(int slot, std::string_view suffix) {
    std::string key = "Park";
    key += std::to_string(slot);
    key += suffix;
    return key;
}

bool SlotUsed(const pl::PrefsStore& prefs, int slot) {
    return prefs.GetInt(ParkKey(slot, "Sur")) != 0;
}

int CountParks(const pl::PrefsStore& prefs) {
    int n = 0;
    // The bound is tested before the slot is read. With slots 0, 1 and 3 used the count is 2,
    // because slot 2 ends the run.
    while (n < kParkSlotCount && SlotUsed(prefs, n))
        ++n;
    return n;
}

namespace {

// An array key that holds something but does not decode: empty, and said so.
template <typename T, typename Decode>
std::vector<T> ReadArray(const pl::PrefsStore& prefs, const std::string& key, Decode decode) {
    const std::string text = prefs.GetString(key);
    // Empty text returns before decoding, so the warning below is kept for text that is stored but
    // damaged.
    if (text.empty())
        return {};
    std::optional<std::vector<T>> values = decode(key, text);
    if (!values) {
        pl::Log::Warn(pl::Str("park key ", key, " does not decode; the park loads without ramps"));
        return {};
    }
    return std::move(*values);
}

}  // namespace

ParkRecord ReadParkRecord(const pl::PrefsStore& prefs, int slot) {
    ParkRecord r;
    r.Park = prefs.GetInt(ParkKey(slot, "Park"));
    r.Sur = prefs.GetInt(ParkKey(slot, "Sur"));
    r.RampMat = prefs.GetInt(ParkKey(slot, "RampMat"));
    r.Inside = PrefsArrays::GetBool(prefs, ParkKey(slot, "Inside"));
    r.Kinds = ReadArray<int>(prefs, ParkKey(slot, "Kinds"), PrefsArraysCodec::DecodeInts);
    r.Positions = ReadArray<pl::Vector3>(prefs, ParkKey(slot, "Positions"), PrefsArraysCodec::DecodeVector3s);
    r.EulerAngles =
        ReadArray<pl::Vector3>(prefs, ParkKey(slot, "EulerAngles"), PrefsArraysCodec::DecodeVector3s);
    // A ramp needs a kind, a position and an angle, so one empty array empties the other two.
    // Arrays that are filled but differ in length stay as read, and RampCount() cuts them to the
    // shortest.
    if (r.Kinds.empty() || r.Positions.empty() || r.EulerAngles.empty())
        r.Kinds.clear(), r.Positions.clear(), r.EulerAngles.clear();
    r.SpawnPos = PrefsArrays::GetVector3(prefs, ParkKey(slot, "SpawnPos"));
    r.SpawnEul = PrefsArrays::GetVector3(prefs, ParkKey(slot, "SpawnEul"));
    return r;
}

void WriteParkRecord(pl::PrefsStore& prefs, int slot, const ParkRecord& r) {
    prefs.SetInt(ParkKey(slot, "Park"), r.Park);
    prefs.SetInt(ParkKey(slot, "Sur"), r.Sur);
    prefs.SetInt(ParkKey(slot, "RampMat"), r.RampMat);
    PrefsArrays::SetBool(prefs, ParkKey(slot, "Inside"), r.Inside);
    PrefsArrays::SetIntArray(prefs, ParkKey(slot, "Kinds"), r.Kinds);
    PrefsArrays::SetVector3Array(prefs, ParkKey(slot, "Positions"), r.Positions);
    PrefsArrays::SetVector3Array(prefs, ParkKey(slot, "EulerAngles"), r.EulerAngles);
    PrefsArrays::SetVector3(prefs, ParkKey(slot, "SpawnPos"), r.SpawnPos);
    PrefsArrays::SetVector3(prefs, ParkKey(slot, "SpawnEul"), r.SpawnEul);
}

void CopyParkSlot(pl::PrefsStore& prefs, int from, int to) {
    // The first four keys are ints, the other five encoded strings; each is
    // copied as stored, so an array keeps its exact text. A key missing (or
    // of the wrong type) at the source goes missing at the target too.
    for (size_t i = 0; i < kParkKeySuffixes.size(); ++i) {
        const std::string src = ParkKey(from, kParkKeySuffixes[i]), dst = ParkKey(to, kParkKeySuffixes[i]);
        const bool isInt = i < 4;
        // Reading an int key with two different defaults shows whether it holds an int: a stored 7
        // gives 7 and 7, a missing key gives 1 and 2.
        const bool present = isInt ? prefs.GetInt(src, 1) == prefs.GetInt(src, 2) : prefs.HasKey(src);
        if (!present)
            prefs.DeleteKey(dst);
        else if (isInt)
            prefs.SetInt(dst, prefs.GetInt(src));
        else
            prefs.SetString(dst, prefs.GetString(src));
    }
}

void ClearParkSlot(pl::PrefsStore& prefs, int slot) {
    prefs.SetInt(ParkKey(slot, "Park"), 0);
    prefs.SetInt(ParkKey(slot, "Sur"), 0);
    // The arrays get one zero element each, not none, so only "Sur" tells that the slot is empty.
    // "RampMat", "Inside" and the two spawn keys keep their old values.
    const int zero[1] = {0};
    const pl::Vector3 origin[1] = {pl::Vector3{}};
    PrefsArrays::SetIntArray(prefs, ParkKey(slot, "Kinds"), zero);
    PrefsArrays::SetVector3Array(prefs, ParkKey(slot, "Positions"), origin);
    PrefsArrays::SetVector3Array(prefs, ParkKey(slot, "EulerAngles"), origin);
}

void DeleteParkSlot(pl::PrefsStore& prefs, int slot, int used) {
    while (slot < used) {
        // Going upwards, each slot is read before it is overwritten. Deleting slot 0 of 3 copies 1
        // to 0 and 2 to 1, then finds slot 3 unused and clears slot 2.
        if (!SlotUsed(prefs, slot + 1)) {
            ClearParkSlot(prefs, slot);
            break;
        }
        CopyParkSlot(prefs, slot + 1, slot);
        ++slot;
    }
}
