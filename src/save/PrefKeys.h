#pragma once
// Every preference key the game reads or writes, with its type, what a read
// gives when the key was never written, and what it means. Game code names
// keys through these constants and builders only, so a key's spelling lives
// in exactly one place: stored profiles depend on it letter for letter.
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How a key's value is held in the preference store.
enum class PrefKind {
    Int,
    Float,
    String,
    ColorString,   // string in the "RGBA(r, g, b, a)" form (ColorString.h)
    Bool,          // int 1 or 0, through PrefsArrays::SetBool
    IntArray,      // string, PrefsArrays int array
    Vector3,       // string, PrefsArrays float array of three
    Vector3Array,  // string, PrefsArrays 3-vector array
};

const char* PrefKindName(PrefKind kind);

struct PrefKey {
    const char* name;
    PrefKind kind;
    const char* missing;  // what a read gives when the key was never written
    const char* meaning;

    // Lets a key be passed straight to the store: prefs.GetInt(PrefKeys::Mute).
    operator std::string() const { return name; }
};

// A family of keys with a number inside: prefix + n + suffix, n written in
// decimal without leading zeros, for n from `first` to `last`.
struct NumberedPrefKey {
    const char* prefix;
    const char* suffix;
    int first;
    int last;
    PrefKind kind;
    const char* missing;
    const char* meaning;

    std::string operator()(int n) const;
    // The number n when `key` is prefix + n + suffix with n in [first, last].
    std::optional<int> Match(std::string_view key) const;
};

namespace PrefKeys {

// Progress and records.
inline constexpr PrefKey AccPoints{"AccPoints", PrefKind::Int, "0",
                                   "total XP; capped at 3,900,000 when the menu loads the profile"};
inline constexpr NumberedPrefKey Chal{
    "Chal",
    "",
    0,
    4,
    PrefKind::Float,
    "0.0",
    "levels completed (whole number 0 to 5) of challenge kind n: 0 manual, "
    "1 slide/grind, 2 spin, 3 grab, 4 combo; read back truncated to an int"};
inline constexpr NumberedPrefKey Skills{
    "Skills", "", 0, 5, PrefKind::Int, "0", "skill points (0 to 5) spent on skill n"};
inline constexpr NumberedPrefKey HighScoreMap{
    "HighScoreMap", "", 1, 10, PrefKind::Int, "0", "best timed-run score on the map of scene n"};
inline constexpr NumberedPrefKey SkateScoreMap{
    "SkateScoreMap", "", 1, 10, PrefKind::Int, "0", "best S-K-A-T-E result (0 to 20) on the map of scene n"};
inline constexpr PrefKey LastLoadedVersion{
    "LastLoadedVersion", PrefKind::Int, "0",
    "save-layout marker: 161 after the first menu start of a new profile, 181 from the second on"};
inline constexpr PrefKey RunsFinished{"RunsFinished", PrefKind::Int, "0",
                                      "number of runs whose end-of-run screen the player left"};
inline constexpr PrefKey ShowAskRating{"ShowAskRating", PrefKind::Int, "0",
                                       "1: show the rating prompt at the next menu start"};
inline constexpr PrefKey NeverAskRating{"NeverAskRating", PrefKind::Int, "0",
                                        "1: the player chose to rate; never prompt again"};

// Menu choices.
inline constexpr PrefKey LastPlayedMap{"LastPlayedMap", PrefKind::Int, "0",
                                       "index (scene number - 1) of the map last launched"};
inline constexpr PrefKey LastPlayedMode{"LastPlayedMode", PrefKind::Int, "0",
                                        "game mode (0 timed, 1 S-K-A-T-E, 2 free) of the last launch"};

// Settings.
inline constexpr PrefKey GraphicsQuality{"GraphicsQuality", PrefKind::Int, "0",
                                         "0 Normal (quality level 2), 1 High (quality level 4)"};
inline constexpr PrefKey Mute{"Mute", PrefKind::Int, "0", "1: sound off"};
// Beyond the phone game's keys: a desktop pad's rumble and the best-run ghost.
inline constexpr PrefKey NoRumble{"NoRumble", PrefKind::Int, "0", "1: a game pad never rumbles"};
inline constexpr PrefKey GhostOff{"GhostOff", PrefKind::Int, "0",
                                  "1: no best-run ghost or score gap in timed runs"};
// The Controls screen's bindings: Action=Key,Key;... and Action=Control,Control;...
inline constexpr PrefKey RideKeys{"RideKeys", PrefKind::String, "\"\"", "riding keys per action (empty: defaults)"};
inline constexpr PrefKey RidePadControls{"RidePadControls", PrefKind::String, "\"\"",
                                         "pad controls per action (empty: defaults)"};
inline constexpr PrefKey ToFlyOut{"ToFlyOut", PrefKind::Int, "0",
                                  "at the top of a ramp: 0 Dont Crouch, 1 Press Down"};
inline constexpr PrefKey ControlWith{"ControlWith", PrefKind::Int, "0",
                                     "steering: 0 tilt, 1 on-screen buttons"};
inline constexpr PrefKey IsCamFirstPerson{"IsCamFirstPerson", PrefKind::Int, "0",
                                          "1: first-person view, 0: chase camera"};
inline constexpr PrefKey CamTargetX{"CamTargetX", PrefKind::Float, "0.0",
                                    "sideways offset of the chase camera's followed point (default 0)"};
inline constexpr PrefKey CamDistance{
    "CamDistance", PrefKind::Float, "0.0",
    "chase camera distance (default 2.9); exactly 0 at menu start means never "
    "set, and all four camera keys get their defaults"};
inline constexpr PrefKey CamHeight{"CamHeight", PrefKind::Float, "0.0", "chase camera height (default 0.96)"};
inline constexpr PrefKey CamDamping{"CamDamping", PrefKind::Float, "0.0", "chase camera damping (default 3)"};
inline constexpr PrefKey GUIPositions{
    "GUIPositions", PrefKind::String, "\"\"",
    "x;y screen fractions of the 16 HUD elements joined by \"-\"; empty means "
    "the default layout"};
inline constexpr PrefKey GUIColor{"GUIColor", PrefKind::Int, "0", "index of the HUD text colour"};

// Rider and bike customization.
inline constexpr PrefKey CustomSetup{"CustomSetup", PrefKind::String, "\"\"",
                                     "one decimal digit per rider customization group (five groups)"};
inline constexpr PrefKey Design{"Design", PrefKind::Int, "0", "index of the shirt design picture"};
inline constexpr PrefKey PartsBody{"PartsBody", PrefKind::Int, "0", "index of the bike body part"};
inline constexpr PrefKey PartsSteer{"PartsSteer", PrefKind::Int, "0", "index of the bike steer part"};
inline constexpr PrefKey HatCol{"HatCol", PrefKind::ColorString, "\"\"", "hat colour"};
inline constexpr PrefKey ShirtCol{"ShirtCol", PrefKind::ColorString, "\"\"", "shirt colour"};
inline constexpr PrefKey PantsCol{"PantsCol", PrefKind::ColorString, "\"\"", "pants colour"};
inline constexpr PrefKey ShoeCol{"ShoeCol", PrefKind::ColorString, "\"\"", "shoe colour"};
inline constexpr PrefKey ShirtCol2{"ShirtCol2", PrefKind::ColorString, "\"\"", "shirt second colour"};
inline constexpr PrefKey ShoeCol2{"ShoeCol2", PrefKind::ColorString, "\"\"", "shoe second colour"};
inline constexpr PrefKey SkinCol{"SkinCol", PrefKind::ColorString, "\"\"",
                                 "skin colour (both skin materials)"};
inline constexpr PrefKey AccCol{"AccCol", PrefKind::ColorString, "\"\"",
                                "accessory colour (all three accessory materials)"};
inline constexpr PrefKey MainCol{"MainCol", PrefKind::ColorString, "\"\"", "bike frame colour"};
inline constexpr PrefKey SteerCol{"SteerCol", PrefKind::ColorString, "\"\"",
                                  "bike steer colour; written from the frame colour when missing at load"};
inline constexpr PrefKey PegsCol{"PegsCol", PrefKind::ColorString, "\"\"", "bike pegs colour"};
inline constexpr PrefKey RimsCol{"RimsCol", PrefKind::ColorString, "\"\"", "bike rims colour"};
inline constexpr PrefKey CrankCol{"CrankCol", PrefKind::ColorString, "\"\"", "bike crank colour"};
inline constexpr PrefKey TireCol{"TireCol", PrefKind::ColorString, "\"\"", "bike tire colour"};
inline constexpr PrefKey HandleCol{"HandleCol", PrefKind::ColorString, "\"\"", "bike handle colour"};
inline constexpr PrefKey SeatCol{"SeatCol", PrefKind::ColorString, "\"\"", "bike seat colour"};

// Custom park slots 0 to 9: "Park" + slot + one of nine suffixes.
inline constexpr int kParkSlots = 10;
inline constexpr NumberedPrefKey ParkPark{"Park",
                                          "Park",
                                          0,
                                          kParkSlots - 1,
                                          PrefKind::Int,
                                          "0",
                                          "park base: index + 1 into the outdoor or indoor bases"};
inline constexpr NumberedPrefKey ParkSur{"Park",
                                         "Sur",
                                         0,
                                         kParkSlots - 1,
                                         PrefKind::Int,
                                         "0",
                                         "surroundings index + 1; 0 or missing means the slot is empty"};
inline constexpr NumberedPrefKey ParkRampMat{
    "Park", "RampMat", 0, kParkSlots - 1, PrefKind::Int, "0", "ramp texture set, 0 to 2"};
inline constexpr NumberedPrefKey ParkInside{
    "Park", "Inside", 0, kParkSlots - 1, PrefKind::Bool, "false", "indoor base when 1"};
inline constexpr NumberedPrefKey ParkKinds{
    "Park", "Kinds", 0, kParkSlots - 1, PrefKind::IntArray, "empty", "ramp kind of each placed ramp"};
inline constexpr NumberedPrefKey ParkPositions{"Park",
                                               "Positions",
                                               0,
                                               kParkSlots - 1,
                                               PrefKind::Vector3Array,
                                               "empty",
                                               "world position of each ramp, same order as Kinds"};
inline constexpr NumberedPrefKey ParkEulerAngles{"Park",
                                                 "EulerAngles",
                                                 0,
                                                 kParkSlots - 1,
                                                 PrefKind::Vector3Array,
                                                 "empty",
                                                 "Euler angles of each ramp in degrees, same order as Kinds"};
inline constexpr NumberedPrefKey ParkSpawnPos{"Park",
                                              "SpawnPos",
                                              0,
                                              kParkSlots - 1,
                                              PrefKind::Vector3,
                                              "(0, 0, 0)",
                                              "where the rider starts; (0, 0, 0) means no start point saved"};
inline constexpr NumberedPrefKey ParkSpawnEul{"Park",
                                              "SpawnEul",
                                              0,
                                              kParkSlots - 1,
                                              PrefKind::Vector3,
                                              "(0, 0, 0)",
                                              "the rider's starting rotation as Euler angles"};

// The whole table, in the order above.
std::span<const PrefKey* const> Singles();
std::span<const NumberedPrefKey* const> Families();

// A concrete key as the table knows it.
struct KeyInfo {
    std::string name;
    PrefKind kind;
    const char* missing;
    const char* meaning;
};
// What the table says about `key`, or nullopt for a key the game never uses.
std::optional<KeyInfo> Describe(std::string_view key);

}  // namespace PrefKeys
