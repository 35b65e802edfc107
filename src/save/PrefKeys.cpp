/*
 * Builds, recognizes and describes preference keys from one constant table. Fixed keys are
 * compared by name; numbered families build a key from a number, and Match does the reverse.
 * Describe searches the fixed keys first and then the families, so it answers only for keys listed
 * in the two pointer arrays below.
 */
#include "save/PrefKeys.h"

#include <charconv>
#include <cstring>

const char* PrefKindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
        case PrefKind::ColorString:
            return "colour string";
        case PrefKind::Bool:
            return "bool";
        case PrefKind::IntArray:
            return "int array";
        case PrefKind::Vector3:
            return "3-vector";
        case PrefKind::Vector3Array:
            return "3-vector array";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an int.
    return "?";
}

std::string NumberedPrefKey::operator()(int n) const {
    std::string key = prefix;
    key += std::to_string(n);
    key += suffix;
    return key;
}

std::optional<int> NumberedPrefKey::Match(std::string_view key) const {
    const std::string_view pre = prefix;
    const std::string_view suf = suffix;
    // At least one character must remain for the number. This also keeps prefix and suffix from
    // overlapping and the size subtractions below from wrapping around.
    if (key.size() <= pre.size() + suf.size())
        return std::nullopt;
    if (key.substr(0, pre.size()) != pre || key.substr(key.size() - suf.size()) != suf)
        return std::nullopt;
    const std::string_view digits = key.substr(pre.size(), key.size() - pre.size() - suf.size());
    // "Park01Sur" is not "Park1Sur": numbers carry no leading zeros.
    if (digits.size() > 1 && digits[0] == '0')
        return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars accepts a minus sign, and "-0" would give 0, which is in range for families that
    // start at 0. Refusing the sign leaves one spelling per number.
    if (ec != std::errc{} || end != digits.data() + digits.size() || digits[0] == '-')
        return std::nullopt;
    if (n < first || n > last)
        return std::nullopt;
    return n;
}

namespace PrefKeys {
namespace {

// A new single key has to be added here as well as declared, or Singles and Describe will not know
// it.
constexpr const PrefKey* kAllSingles[] = {
    &AccPoints,     &LastLoadedVersion, &RunsFinished,    &ShowAskRating, &NeverAskRating,
    &LastPlayedMap, &LastPlayedMode,    &GraphicsQuality, &Mute,          &ToFlyOut,
    &ControlWith,   &IsCamFirstPerson,  &CamTargetX,      &CamDistance,   &CamHeight,
    &CamDamping,    &GUIPositions,      &GUIColor,        &CustomSetup,   &Design,
    &PartsBody,     &PartsSteer,        &HatCol,          &ShirtCol,      &PantsCol,
    &ShoeCol,       &ShirtCol2,         &ShoeCol2,        &SkinCol,       &AccCol,
    &MainCol,       &SteerCol,          &PegsCol,         &RimsCol,       &CrankCol,
    &TireCol,       &HandleCol,         &SeatCol,         &NoRumble,      &GhostOff,
    &RideKeys,      &RidePadControls,
};

constexpr const NumberedPrefKey* kFamilies[] = {
    &Chal,       &Skills,    &HighScoreMap,  &SkateScoreMap,   &ParkPark,     &ParkSur,      &ParkRampMat,
    &ParkInside, &ParkKinds, &ParkPositions, &ParkEulerAngles, &ParkSpawnPos, &ParkSpawnEul,
};
}  // namespace

std::span<const PrefKey* const> Singles() {
    return kAllSingles;
}
std::span<const NumberedPrefKey* const> Families() {
    return kFamilies;
}

std::optional<KeyInfo> Describe(std::string_view key) {
    for (const PrefKey* k : kAllSingles) {
        if (key == k->name)
            return KeyInfo{k->name, k->kind, k->missing, k->meaning};
    }
    for (const NumberedPrefKey* f : kFamilies) {
        // The result carries the concrete key, not the family's prefix: "Park3Sur" matches prefix
        // "Park" and suffix "Sur" with n = 3, and keeps its full name.
        if (f->Match(key))
            return KeyInfo{std::string(key), f->kind, f->missing, f->meaning};
    }
    return std::nullopt;
}

}  // namespace PrefKeys
