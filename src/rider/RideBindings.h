#pragma once
// The riding controls in force: for every riding action the keys and the
// pad controls that do it. One table serves the keyboard and the pad alike:
// the rider reads an action's keys, and each pad control holds the action's
// first key (PadBindingsFor), so a pad still rides exactly like its keys.
//
// Rules the Controls screen relies on (pure functions, table tested):
//   - A key or pad control does one action. Binding one that another action
//     has swaps them: the other action gets the rebound action's old first
//     key (or pad control), unless that would clash with a third action, in
//     which case the other action is left without one.
//   - Front flip and drop in share Y (and D-pad up) by default: one is only
//     read in the air, the other only on a coping, so they never clash.
//   - Escape, Return and Tab stay the menus' keys (Escape is also the
//     device's back button and always pauses a run); B stays the pad's back
//     button and Guide belongs to the system. None of them can be bound.
//     Pause therefore always has Escape, plus one key of the player's.
//
// Stored as two strings (prefs "RideKeys" and "RidePadControls"), one entry
// per action, "Pedal=UpArrow,W;Brake=DownArrow,S;...". A string that does
// not read (unknown action or key, a reserved key, a clash) falls back to
// the defaults of its kind, with one log line.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Gamepad.h"
#include "platform/KeyCode.h"

namespace pl {
class Input;
class PrefsStore;
}  // namespace pl

namespace rider {

// clang-format off
enum class RideAction {
    Pedal, Brake, SteerLeft, SteerRight, Jump,
    Trick1, Trick2, Trick3, Trick4, Trick5, Trick6, Trick7, Trick8,
    TrickSetUpper, TrickSetLower, BackFlip, FrontFlip, Manual, NoseManual, DropIn, Pause, SlowMotion,
    Count
};
// clang-format on
inline constexpr int kRideActionCount = static_cast<int>(RideAction::Count);

// One pad control, without the key it holds.
struct PadControl {
    enum class Kind { None, Button, AxisAbove, AxisBelow, StickSector } kind = Kind::None;
    int control = 0;  // a PadButton, a PadAxis, or for StickSector 0 the left stick, 1 the right
    int sector = 0;   // StickSector: 0 up, counting counter-clockwise
    bool operator==(const PadControl&) const = default;
    bool empty() const { return kind == Kind::None; }
};

struct ActionBinding {
    std::array<pl::KeyCode, 2> keys{pl::KeyCode::None, pl::KeyCode::None};
    std::array<PadControl, 2> pads{};
    bool operator==(const ActionBinding&) const = default;
};

struct RideBindings {
    std::array<ActionBinding, kRideActionCount> actions{};

    const ActionBinding& operator[](RideAction a) const { return actions[static_cast<size_t>(a)]; }
    ActionBinding& operator[](RideAction a) { return actions[static_cast<size_t>(a)]; }
    // The key the rider reads for `a` (its first); None when it has none.
    pl::KeyCode Key(RideAction a) const { return (*this)[a].keys[0]; }
    bool operator==(const RideBindings&) const = default;
};

RideBindings DefaultRideBindings();

// What the Controls screen shows: "Crouch / Jump", "Up Arrow", "Right Trigger".
std::string_view ActionTitle(RideAction a);
std::string_view ActionId(RideAction a);  // the stored name: "Jump"
std::string KeyTitle(pl::KeyCode key);
std::string PadControlTitle(const PadControl& c);
// All keys / pad controls of an action, " / " between them; "-" for none.
std::string ActionKeysTitle(const RideBindings& b, RideAction a);
std::string ActionPadTitle(const RideBindings& b, RideAction a);

bool IsReservedKey(pl::KeyCode key);
bool IsReservedPadControl(const PadControl& c);
// Pause's Escape: shown, never moved.
bool IsFixedKey(RideAction a, pl::KeyCode key);
// Front flip and drop in may share controls.
bool MayShare(RideAction a, RideAction b);
// The same control for conflict purposes: a stick pushed left is one control
// whether bound as the stick's x below zero or as its left eighth.
bool SamePadControl(const PadControl& a, const PadControl& b);

struct BindResult {
    enum class Outcome { Bound, Unchanged, Reserved } outcome = Outcome::Unchanged;
    std::optional<RideAction> swappedWith;  // the action the control was taken from
    bool otherLeftWithout = false;          // ... which could not take the old one in exchange
};
BindResult BindKey(RideBindings& b, RideAction a, pl::KeyCode key);
BindResult BindPad(RideBindings& b, RideAction a, const PadControl& pad);

// Every clash between two actions (each pair once); empty for a sound table.
std::vector<std::pair<RideAction, RideAction>> Clashes(const RideBindings& b);

// The stored strings.
std::string EncodeKeys(const RideBindings& b);
std::string EncodePads(const RideBindings& b);
// Reads both kinds into `out` (which keeps its other kind); false when the
// text does not read, and `out`'s kind is then untouched.
bool DecodeKeys(std::string_view text, RideBindings& out, std::string* error = nullptr);
bool DecodePads(std::string_view text, RideBindings& out, std::string* error = nullptr);
std::string PadControlId(const PadControl& c);  // "A", "TriggerRight+", "LeftX-", "RightStick3"
std::optional<PadControl> PadControlFromId(std::string_view id);

// The bindings in force: the store's, defaults for a kind it lacks or that
// does not read. Without a store, the defaults.
RideBindings LoadRideBindings(const pl::PrefsStore* prefs);
void SaveRideBindings(pl::PrefsStore* prefs, const RideBindings& b);
void ResetRideBindings(pl::PrefsStore* prefs);

// What Input needs: the pad controls holding their actions' keys (and B
// holding Escape, the back key), and the two axes' keys.
std::vector<pl::PadBinding> PadBindingsFor(const RideBindings& b);
void ApplyRideBindings(pl::Input& input, const RideBindings& b);

// Replaces "{Jump}" by the action's keys (its pad controls when
// `padNames`) and "{pad:Jump}" by its pad controls (by ActionId); anything
// else in braces is left as it is.
std::string FillBindingNames(std::string_view text, const RideBindings& b, bool padNames = false);

}  // namespace rider
