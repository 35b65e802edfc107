/*
 * Maps each ride action to up to two keys and two pad controls, and carries that table between the
 * player, the saved preferences and the input layer. Rebinding edits a RideBindings value in place
 * and tries to hand the displaced control to the action that lost its own. Encoding turns the
 * table into one text for keys and one for pad controls. Decoding checks a whole text before
 * changing anything, so loading can fall back to the defaults for either half on its own. None of
 * the editing functions touch the running input: a changed table takes effect once it goes through
 * ApplyRideBindings, and outlasts the session once it goes through SaveRideBindings.
 */
#include "rider/RideBindings.h"

#include <algorithm>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "rider/PadBindings.h"
#include "save/PrefKeys.h"

namespace rider {

namespace {

using pl::KeyCode;
using pl::PadAxis;
using pl::PadButton;
using Kind = PadControl::Kind;

// PadBindingsFor copies these stick numbers unchanged into pl::PadBinding::control, so they have
// to agree with the numbering the input layer uses for its sticks.
constexpr int kLeftStick = 0;
constexpr int kRightStick = 1;

// The meaning of PadControl's second field depends on the kind: a PadButton here, a PadAxis in
// Above and Below, a stick number in Sector. Check the kind before casting it back.
PadControl Button(PadButton b) {
    return {Kind::Button, static_cast<int>(b), 0};
}
PadControl Above(PadAxis a) {
    return {Kind::AxisAbove, static_cast<int>(a), 0};
}
PadControl Below(PadAxis a) {
    return {Kind::AxisBelow, static_cast<int>(a), 0};
}
PadControl Sector(int stick, int sector) {
    return {Kind::StickSector, stick, sector};
}

struct ActionInfo {
    const char* id;
    const char* title;
};
// Indexed by the RideAction value, so the rows must stay in the order of the enumerators. The ids
// are written into the saved texts and looked up by FillBindingNames; renaming one makes a saved
// text that uses the old id fail to decode as a whole. The titles are for display and can change
// freely.
constexpr ActionInfo kActions[kRideActionCount] = {
    {"Pedal", "Pedal"},
    {"Brake", "Brake"},
    {"SteerLeft", "Steer Left"},
    {"SteerRight", "Steer Right"},
    {"Jump", "Crouch / Jump"},
    {"Trick1", "Trick 1"},
    {"Trick2", "Trick 2"},
    {"Trick3", "Trick 3"},
    {"Trick4", "Trick 4"},
    {"Trick5", "Trick 5"},
    {"Trick6", "Trick 6"},
    {"Trick7", "Trick 7"},
    {"Trick8", "Trick 8"},
    {"TrickSetUpper", "Second Trick Set"},
    {"TrickSetLower", "Third Trick Set"},
    {"BackFlip", "Back Flip"},
    {"FrontFlip", "Front Flip"},
    {"Manual", "Manual"},
    {"NoseManual", "Nose Manual"},
    {"DropIn", "Drop In"},
    {"Pause", "Pause"},
    {"SlowMotion", "Slow Motion"},
};

RideAction ActionAt(int i) {
    return static_cast<RideAction>(i);
}

// A stick axis half as the eighth of the stick it points into, so that
// "LeftX below" and "left stick, left" are recognised as one control.
PadControl Canonical(const PadControl& c) {
    // Buttons and sectors are already in their one form. Sectors count from up through left, down
    // and right in steps of 45 degrees, so up is 0, left 2, down 4 and right 6; LeftX below
    // becomes sector 2 of the left stick.
    if (c.kind != Kind::AxisAbove && c.kind != Kind::AxisBelow)
        return c;
    const auto axis = static_cast<PadAxis>(c.control);
    const bool above = c.kind == Kind::AxisAbove;
    switch (axis) {
        case PadAxis::LeftX:
            return Sector(kLeftStick, above ? 6 : 2);
        case PadAxis::LeftY:
            return Sector(kLeftStick, above ? 0 : 4);
        case PadAxis::RightX:
            return Sector(kRightStick, above ? 6 : 2);
        case PadAxis::RightY:
            return Sector(kRightStick, above ? 0 : 4);
        // The triggers have no direction on a stick, so they stay axis halves and match nothing
        // but themselves.
        default:
            return c;
    }
}

// The first action other than `a` (and its sharing partner) that has `key`.
std::optional<std::pair<RideAction, int>> KeyOwner(const RideBindings& b, RideAction a, KeyCode key) {
    for (int i = 0; i < kRideActionCount; ++i) {
        const RideAction other = ActionAt(i);
        // A sharing partner does not count as an owner: giving FrontFlip the key that DropIn has
        // takes nothing away from DropIn.
        if (other == a || MayShare(a, other))
            continue;
        for (int slot = 0; slot < 2; ++slot)
            if (b[other].keys[static_cast<size_t>(slot)] == key)
                return std::pair{other, slot};
    }
    return std::nullopt;
}

std::optional<std::pair<RideAction, int>> PadOwner(const RideBindings& b, RideAction a,
                                                   const PadControl& pad) {
    for (int i = 0; i < kRideActionCount; ++i) {
        const RideAction other = ActionAt(i);
        if (other == a || MayShare(a, other))
            continue;
        // Compared through SamePadControl rather than field by field, so a stick sector also finds
        // the action that holds the same direction as an axis half.
        for (int slot = 0; slot < 2; ++slot)
            if (SamePadControl(b[other].pads[static_cast<size_t>(slot)], pad))
                return std::pair{other, slot};
    }
    return std::nullopt;
}

// The slot the player's key goes into: pause keeps Escape first.
size_t PlayerKeySlot(RideAction a) {
    // The result doubles as the index where decoding starts to fill in keys. For Pause that leaves
    // room for a single key of the player's, which is why DecodeKeys refuses a second one.
    return a == RideAction::Pause ? 1 : 0;
}

std::optional<RideAction> ActionFromId(std::string_view id) {
    for (int i = 0; i < kRideActionCount; ++i)
        if (id == kActions[i].id)
            return ActionAt(i);
    return std::nullopt;
}

// "A=x+y;B=z" -> calls `entry(action, parts)`; false on any malformed entry.
template <typename Entry>
bool ForEachEntry(std::string_view text, std::string* error, Entry entry) {
    // Entries are split at semicolons and the controls within an entry at commas. Parsing stops at
    // the first bad entry, by which time `entry` has already run for the earlier ones, so callers
    // collect into a copy and drop it on failure.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view item = text.substr(start, end - start);
        start = end + 1;
        // Empty items are skipped, which allows a doubled or trailing semicolon. The check against
        // the end of the text leaves the loop for a text that is empty or ends in a semicolon.
        if (item.empty()) {
            if (end == text.size())
                break;
            continue;
        }
        // Without an equals sign the action stays empty and the item is refused below, so `eq` is
        // a real position by the time the controls are cut out after it.
        const size_t eq = item.find('=');
        const auto action = eq == std::string_view::npos ? std::nullopt : ActionFromId(item.substr(0, eq));
        if (!action) {
            if (error)
                *error = "unknown action in \"" + std::string(item) + "\"";
            return false;
        }
        std::vector<std::string_view> parts;
        std::string_view rest = item.substr(eq + 1);
        // Nothing after the equals sign gives an empty list, which is valid and means the action
        // has no control. An empty part before a comma is passed on and left for `entry` to judge.
        while (!rest.empty()) {
            const size_t plus = rest.find(',');
            parts.push_back(rest.substr(0, plus));
            rest = plus == std::string_view::npos ? std::string_view{} : rest.substr(plus + 1);
        }
        // The size is tested first, so `entry` sees at most two parts and can fill a two-slot
        // array without a bounds check of its own.
        if (parts.size() > 2 || !entry(*action, parts)) {
            if (error)
                *error = "bad entry \"" + std::string(item) + "\"";
            return false;
        }
    }
    return true;
}

// Puts the first clashing pair into the message, by id rather than by title, and leaves `error`
// alone when there is no clash.
bool HasClash(const RideBindings& b, std::string* error) {
    const auto clashes = Clashes(b);
    if (clashes.empty())
        return false;
    if (error)
        *error = std::string(ActionId(clashes[0].first)) + " and " +
                 std::string(ActionId(clashes[0].second)) + " share a control";
    return true;
}

}  // namespace

RideBindings DefaultRideBindings() {
    RideBindings b;
    // Overwrites both slots of both kinds, so an empty second entry in the calls below really
    // clears that slot. FrontFlip and DropIn get the same key and the same button on purpose;
    // MayShare keeps that pair from counting as a clash.
    auto set = [&](RideAction a, std::array<KeyCode, 2> keys, std::array<PadControl, 2> pads) {
        b[a].keys = keys;
        b[a].pads = pads;
    };
    const KeyCode none = KeyCode::None;
    set(RideAction::Pedal, {KeyCode::UpArrow, KeyCode::W}, {Above(PadAxis::TriggerRight), {}});
    set(RideAction::Brake, {KeyCode::DownArrow, KeyCode::S}, {Above(PadAxis::TriggerLeft), {}});
    set(RideAction::SteerLeft, {KeyCode::LeftArrow, KeyCode::A},
        {Below(PadAxis::LeftX), Button(PadButton::DpadLeft)});
    set(RideAction::SteerRight, {KeyCode::RightArrow, KeyCode::D},
        {Above(PadAxis::LeftX), Button(PadButton::DpadRight)});
    set(RideAction::Jump, {KeyCode::Space, none}, {Button(PadButton::A), {}});
    // The right stick's eight ways are the trick pad's directions; Y and X
    // stand in for its up and left.
    for (int k = 0; k < 8; ++k) {
        // Relies on Trick1 to Trick8 and Alpha1 to Alpha8 being consecutive enumerators. With k =
        // 2 this is Trick3: key 3, right stick left, and X as the extra button.
        const auto a = static_cast<RideAction>(static_cast<int>(RideAction::Trick1) + k);
        const PadControl extra = k == 0 ? Button(PadButton::Y) : k == 2 ? Button(PadButton::X) : PadControl{};
        set(a, {static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + k), none},
            {Sector(kRightStick, k), extra});
    }
    set(RideAction::TrickSetUpper, {KeyCode::LeftShift, none}, {Button(PadButton::LeftShoulder), {}});
    set(RideAction::TrickSetLower, {KeyCode::RightShift, none}, {Button(PadButton::RightShoulder), {}});
    set(RideAction::BackFlip, {KeyCode::H, none}, {Button(PadButton::DpadDown), {}});
    set(RideAction::FrontFlip, {KeyCode::Y, none}, {Button(PadButton::DpadUp), {}});
    set(RideAction::Manual, {KeyCode::Q, none}, {Button(PadButton::LeftStick), {}});
    set(RideAction::NoseManual, {KeyCode::E, none}, {Button(PadButton::RightStick), {}});
    set(RideAction::DropIn, {KeyCode::Y, none}, {Button(PadButton::DpadUp), {}});
    set(RideAction::Pause, {KeyCode::Escape, KeyCode::P}, {Button(PadButton::Start), {}});
    set(RideAction::SlowMotion, {KeyCode::N, none}, {Button(PadButton::Back), {}});
    return b;
}

std::string_view ActionTitle(RideAction a) {
    // The range check covers values cast from plain integers; anything outside the table yields an
    // empty text instead of a read past its end.
    const int i = static_cast<int>(a);
    return i >= 0 && i < kRideActionCount ? kActions[i].title : "";
}

std::string_view ActionId(RideAction a) {
    const int i = static_cast<int>(a);
    return i >= 0 && i < kRideActionCount ? kActions[i].id : "";
}

std::string KeyTitle(KeyCode key) {
    switch (key) {
        case KeyCode::None:
            return "-";
        case KeyCode::Space:
            return "Space";
        case KeyCode::LeftShift:
            return "Left Shift";
        case KeyCode::RightShift:
            return "Right Shift";
        case KeyCode::LeftControl:
            return "Left Ctrl";
        case KeyCode::RightControl:
            return "Right Ctrl";
        case KeyCode::LeftAlt:
            return "Left Alt";
        case KeyCode::RightAlt:
            return "Right Alt";
        case KeyCode::UpArrow:
            return "Up";
        case KeyCode::DownArrow:
            return "Down";
        case KeyCode::LeftArrow:
            return "Left";
        case KeyCode::RightArrow:
            return "Right";
        default:
            break;
    }
    // Digit keys show as the bare digit, counted from Alpha0, so Alpha7 reads "7". This needs
    // Alpha0 to Alpha9 to be consecutive.
    const int i = static_cast<int>(key);
    if (i >= static_cast<int>(KeyCode::Alpha0) && i <= static_cast<int>(KeyCode::Alpha9))
        return std::to_string(i - static_cast<int>(KeyCode::Alpha0));
    return std::string(pl::KeyName(key));
}

std::string PadControlTitle(const PadControl& c) {
    static const char* const kWays[8] = {"Up",   "Up-Left",    "Left",  "Down-Left",
                                         "Down", "Down-Right", "Right", "Up-Right"};
    switch (c.kind) {
        case Kind::None:
            return "-";
        case Kind::Button:
            switch (static_cast<PadButton>(c.control)) {
                case PadButton::DpadUp:
                    return "D-Pad Up";
                case PadButton::DpadDown:
                    return "D-Pad Down";
                case PadButton::DpadLeft:
                    return "D-Pad Left";
                case PadButton::DpadRight:
                    return "D-Pad Right";
                case PadButton::LeftShoulder:
                    return "Left Shoulder";
                case PadButton::RightShoulder:
                    return "Right Shoulder";
                case PadButton::LeftStick:
                    return "Left Stick Click";
                case PadButton::RightStick:
                    return "Right Stick Click";
                default:
                    // The range is checked before the name lookup because `control` is a plain
                    // integer that may not be a real button.
                    return c.control >= 0 && c.control < pl::kPadButtonCount
                               ? std::string(pl::PadButtonName(static_cast<PadButton>(c.control)))
                               : "-";
            }
        case Kind::AxisAbove:
        case Kind::AxisBelow: {
            const auto axis = static_cast<PadAxis>(c.control);
            if (axis == PadAxis::TriggerLeft)
                return "Left Trigger";
            if (axis == PadAxis::TriggerRight)
                return "Right Trigger";
            // Going through Canonical gives a stick direction the same title however it is stored:
            // LeftX below and sector 2 of the left stick both read "Left Stick Left".
            const PadControl s = Canonical(c);
            if (s.kind != Kind::StickSector)
                return "-";
            return std::string(s.control == kLeftStick ? "Left Stick " : "Right Stick ") +
                   kWays[static_cast<size_t>(s.sector)];
        }
        case Kind::StickSector:
            if (c.sector < 0 || c.sector > 7)
                return "-";
            return std::string(c.control == kLeftStick ? "Left Stick " : "Right Stick ") +
                   kWays[static_cast<size_t>(c.sector)];
    }
    return "-";
}

// Joins the keys in slot order and skips empty slots, so Pedal reads "Up / W" by default and an
// action without keys reads "-".
std::string ActionKeysTitle(const RideBindings& b, RideAction a) {
    std::string out;
    for (KeyCode k : b[a].keys)
        if (k != KeyCode::None)
            out += (out.empty() ? "" : " / ") + KeyTitle(k);
    return out.empty() ? "-" : out;
}

std::string ActionPadTitle(const RideBindings& b, RideAction a) {
    std::string out;
    for (const PadControl& p : b[a].pads)
        if (!p.empty())
            out += (out.empty() ? "" : " / ") + PadControlTitle(p);
    return out.empty() ? "-" : out;
}

bool IsReservedKey(KeyCode key) {
    // These keys can be neither bound by the player nor read from a saved text. Escape is in the
    // list although Pause has it: that slot is filled in by the code itself and never comes from
    // the player or the text.
    return key == KeyCode::Escape || key == KeyCode::Return || key == KeyCode::Tab || !pl::IsValidKey(key);
}

bool IsReservedPadControl(const PadControl& c) {
    // B is refused because PadBindingsFor ties it to Escape whatever the table says; a ride action
    // on it would fire together with the back key.
    return c.kind == Kind::Button &&
           (c.control == static_cast<int>(PadButton::B) || c.control == static_cast<int>(PadButton::Guide));
}

bool IsFixedKey(RideAction a, KeyCode key) {
    // Marks the one key that belongs to the code and not to the player: BindKey does not pass it
    // on in a swap, and EncodeKeys leaves it out of the text.
    return a == RideAction::Pause && key == KeyCode::Escape;
}

bool MayShare(RideAction a, RideAction b) {
    // Written out both ways round because callers pass the two actions in either order. A new
    // sharing pair needs both orders too.
    return (a == RideAction::FrontFlip && b == RideAction::DropIn) ||
           (a == RideAction::DropIn && b == RideAction::FrontFlip);
}

bool SamePadControl(const PadControl& a, const PadControl& b) {
    // Two empty controls are not the same control; otherwise any two actions with a free pad slot
    // would clash.
    if (a.empty() || b.empty())
        return false;
    return Canonical(a) == Canonical(b);
}

// Gives `a` the key as its sole player key, dropping a second one it had. If another action owned
// the key, that action is offered the old one in exchange. With the defaults, binding Jump to W
// leaves Jump with W alone and turns Pedal from Up and W into Up and Space.
BindResult BindKey(RideBindings& b, RideAction a, KeyCode key) {
    BindResult result;
    if (IsReservedKey(key)) {
        result.outcome = BindResult::Outcome::Reserved;
        return result;
    }
    ActionBinding& mine = b[a];
    const size_t slot = PlayerKeySlot(a);
    // The other slot has to match as well. Choosing Up for Pedal while W is still in its second
    // slot is a real change, because it removes W.
    if (mine.keys[slot] == key && mine.keys[1 - slot] == (slot == 1 ? KeyCode::Escape : KeyCode::None))
        return result;  // already exactly this
    // Copied before anything is written, since this slot is overwritten at the end and the old key
    // may move to the other action.
    const KeyCode old = mine.keys[slot];
    if (const auto owner = KeyOwner(b, a, key)) {
        result.swappedWith = owner->first;
        KeyCode& theirs = b[owner->first].keys[static_cast<size_t>(owner->second)];
        // Cleared first, so the other action has lost the key even when the old one cannot go over
        // to it.
        theirs = KeyCode::None;
        // The old key goes over only where it clashes with no one else.
        if (old != KeyCode::None && !IsFixedKey(a, old)) {
            // The old key can have another holder through sharing. Binding FrontFlip to Space
            // takes it from Jump, but FrontFlip's old Y is still on DropIn, so Jump does not get Y
            // and is reported as left without a key.
            bool free = true;
            for (int i = 0; i < kRideActionCount; ++i) {
                const RideAction other = ActionAt(i);
                // `a` is skipped because its keys are about to be replaced, and the owner because
                // it is the one receiving the key; a partner the owner may share with is no
                // obstacle either.
                if (other == a || other == owner->first || MayShare(owner->first, other))
                    continue;
                for (KeyCode k : b[other].keys)
                    free = free && k != old;
            }
            if (free)
                theirs = old;
        }
        ActionBinding& their = b[owner->first];
        // Closes a gap in the first slot, so an empty first slot means no key at all and the next
        // line needs to test just that one. Taking Up from Pedal with nothing to give back moves W
        // to the front.
        if (their.keys[0] == KeyCode::None && their.keys[1] != KeyCode::None)
            std::swap(their.keys[0], their.keys[1]);
        result.otherLeftWithout = their.keys[0] == KeyCode::None;
    }
    // Both slots are cleared before the new key goes in, so Pause has to get Escape back here.
    mine.keys = {KeyCode::None, KeyCode::None};
    if (a == RideAction::Pause)
        mine.keys[0] = KeyCode::Escape;
    mine.keys[slot] = key;
    result.outcome = BindResult::Outcome::Bound;
    return result;
}

// Works like BindKey but without a fixed control, so the player's choice goes into the first slot
// and the second is emptied. With the defaults, binding Jump to left stick sector 2 takes LeftX
// below from SteerLeft, which gets the A button in its place and keeps D-Pad Left.
BindResult BindPad(RideBindings& b, RideAction a, const PadControl& pad) {
    BindResult result;
    if (pad.empty() || IsReservedPadControl(pad)) {
        result.outcome = BindResult::Outcome::Reserved;
        return result;
    }
    ActionBinding& mine = b[a];
    // This compares the stored form, not the canonical one: choosing the same stick direction in
    // its other form goes on and replaces what is stored.
    if (mine.pads[0] == pad && mine.pads[1].empty())
        return result;
    const PadControl old = mine.pads[0];
    if (const auto owner = PadOwner(b, a, pad)) {
        result.swappedWith = owner->first;
        PadControl& theirs = b[owner->first].pads[static_cast<size_t>(owner->second)];
        theirs = {};
        if (!old.empty()) {
            bool free = true;
            for (int i = 0; i < kRideActionCount; ++i) {
                const RideAction other = ActionAt(i);
                if (other == a || other == owner->first || MayShare(owner->first, other))
                    continue;
                // Here the comparison is canonical again, so the old control is held back when
                // another action has the same stick direction in either form.
                for (const PadControl& p : b[other].pads)
                    free = free && !SamePadControl(p, old);
            }
            if (free)
                theirs = old;
        }
        ActionBinding& their = b[owner->first];
        if (their.pads[0].empty() && !their.pads[1].empty())
            std::swap(their.pads[0], their.pads[1]);
        result.otherLeftWithout = their.pads[0].empty();
    }
    mine.pads = {pad, PadControl{}};
    result.outcome = BindResult::Outcome::Bound;
    return result;
}

// Lists each pair of actions once, lower one first, however many controls they share. The same
// control in both slots of one action is not looked for.
std::vector<std::pair<RideAction, RideAction>> Clashes(const RideBindings& b) {
    std::vector<std::pair<RideAction, RideAction>> out;
    for (int i = 0; i < kRideActionCount; ++i)
        for (int j = i + 1; j < kRideActionCount; ++j) {
            const RideAction x = ActionAt(i), y = ActionAt(j);
            if (MayShare(x, y))
                continue;
            // Keys are compared with keys and pad controls with pad controls, in all slot
            // combinations. Empty keys are excluded here; for pad controls SamePadControl does
            // that.
            bool clash = false;
            for (KeyCode kx : b[x].keys)
                for (KeyCode ky : b[y].keys)
                    clash = clash || (kx != KeyCode::None && kx == ky);
            for (const PadControl& px : b[x].pads)
                for (const PadControl& py : b[y].pads)
                    clash = clash || SamePadControl(px, py);
            if (clash)
                out.emplace_back(x, y);
        }
    return out;
}

std::string EncodeKeys(const RideBindings& b) {
    std::string out;
    for (int i = 0; i < kRideActionCount; ++i) {
        const RideAction a = ActionAt(i);
        if (!out.empty())
            out += ';';
        // The id is written even when no key follows. An empty entry keeps the action unbound on
        // loading, whereas a missing one would bring back its default keys.
        out += kActions[i].id;
        out += '=';
        bool first = true;
        for (KeyCode k : b[a].keys) {
            // Pause's Escape must stay out of the text: DecodeKeys adds it by itself and would
            // refuse the whole text on finding a reserved key in it.
            if (k == KeyCode::None || IsFixedKey(a, k))
                continue;
            if (!first)
                out += ',';
            out += pl::KeyName(k);
            first = false;
        }
    }
    return out;
}

// Gives the form used in the saved text: a button name, an axis name with + or -, or a stick with
// its sector, such as "RightStick0" for right stick up. PadControlFromId has to read whatever is
// produced here, so change the two together. Values out of range give an empty id.
std::string PadControlId(const PadControl& c) {
    switch (c.kind) {
        case Kind::None:
            return {};
        case Kind::Button:
            return c.control >= 0 && c.control < pl::kPadButtonCount
                       ? std::string(pl::PadButtonName(static_cast<PadButton>(c.control)))
                       : std::string{};
        case Kind::AxisAbove:
        case Kind::AxisBelow:
            if (c.control < 0 || c.control >= pl::kPadAxisCount)
                return {};
            return std::string(pl::PadAxisName(static_cast<PadAxis>(c.control))) +
                   (c.kind == Kind::AxisAbove ? "+" : "-");
        case Kind::StickSector:
            if (c.sector < 0 || c.sector > 7 || (c.control != kLeftStick && c.control != kRightStick))
                return {};
            return (c.control == kLeftStick ? "LeftStick" : "RightStick") + std::to_string(c.sector);
    }
    return {};
}

std::optional<PadControl> PadControlFromId(std::string_view id) {
    if (id.empty())
        return std::nullopt;
    // Whole button names are tried before the last character is taken for a sign or a sector
    // digit.
    if (const auto button = pl::PadButtonFromName(id))
        return Button(*button);
    const char last = id.back();
    if (last == '+' || last == '-') {
        const auto axis = pl::PadAxisFromName(id.substr(0, id.size() - 1));
        if (!axis)
            return std::nullopt;
        const bool trigger = *axis == PadAxis::TriggerLeft || *axis == PadAxis::TriggerRight;
        if (trigger && last == '-')
            return std::nullopt;  // a trigger never goes below rest
        return last == '+' ? Above(*axis) : Below(*axis);
    }
    for (int stick : {kLeftStick, kRightStick}) {
        const std::string_view name = stick == kLeftStick ? "LeftStick" : "RightStick";
        // The exact length leaves room for a single digit, so "LeftStick12" is refused, as is
        // "LeftStick8" for its digit.
        if (id.size() == name.size() + 1 && id.substr(0, name.size()) == name && last >= '0' && last <= '7')
            return Sector(stick, last - '0');
    }
    return std::nullopt;
}

std::string EncodePads(const RideBindings& b) {
    std::string out;
    for (int i = 0; i < kRideActionCount; ++i) {
        if (!out.empty())
            out += ';';
        out += kActions[i].id;
        out += '=';
        bool first = true;
        // As with the keys, an action without pad controls still gets its empty entry, so that it
        // stays unbound after loading.
        for (const PadControl& p : b[ActionAt(i)].pads) {
            if (p.empty())
                continue;
            if (!first)
                out += ',';
            out += PadControlId(p);
            first = false;
        }
    }
    return out;
}

// Replaces the keys in `out`, or returns false and leaves `out` as it was. One bad, reserved or
// clashing key rejects the whole text, and the pad controls in `out` are not touched either way.
bool DecodeKeys(std::string_view text, RideBindings& out, std::string* error) {
    RideBindings b = out;
    const RideBindings defaults = DefaultRideBindings();
    std::array<bool, kRideActionCount> seen{};
    const bool read =
        ForEachEntry(text, error, [&](RideAction a, const std::vector<std::string_view>& parts) {
            // Naming an action twice is an error; the second entry does not override the first.
            if (seen[static_cast<size_t>(a)])
                return false;
            seen[static_cast<size_t>(a)] = true;
            std::array<KeyCode, 2> keys{KeyCode::None, KeyCode::None};
            size_t slot = PlayerKeySlot(a);
            // Escape is put back even for an empty Pause entry, so a saved text cannot leave the
            // player without a pause key.
            if (a == RideAction::Pause) {
                keys[0] = KeyCode::Escape;
                if (parts.size() > 1)
                    return false;
            }
            for (std::string_view part : parts) {
                const auto key = pl::KeyFromName(part);
                if (!key || IsReservedKey(*key))
                    return false;
                keys[slot++] = *key;
            }
            b[a].keys = keys;
            return true;
        });
    if (!read)
        return false;
    // An action the text does not name (a newer build's) keeps its default.
    for (int i = 0; i < kRideActionCount; ++i)
        if (!seen[static_cast<size_t>(i)])
            b.actions[static_cast<size_t>(i)].keys = defaults.actions[static_cast<size_t>(i)].keys;
    // Pad controls are blanked in a copy, so a clash among them cannot reject a good key text. The
    // defaults filled in above do count: a text that gives Jump the W key and does not mention
    // Pedal is refused, because Pedal's default keys include W.
    RideBindings keysOnly = b;
    for (ActionBinding& ab : keysOnly.actions)
        ab.pads = {};
    if (HasClash(keysOnly, error))
        return false;
    for (size_t i = 0; i < b.actions.size(); ++i)
        out.actions[i].keys = b.actions[i].keys;
    return true;
}

// The counterpart of DecodeKeys for pad controls, with the same all-or-nothing result. It has no
// fixed slot, so both parts of an entry are the player's and fill the slots from the first.
bool DecodePads(std::string_view text, RideBindings& out, std::string* error) {
    RideBindings b = out;
    const RideBindings defaults = DefaultRideBindings();
    std::array<bool, kRideActionCount> seen{};
    const bool read =
        ForEachEntry(text, error, [&](RideAction a, const std::vector<std::string_view>& parts) {
            if (seen[static_cast<size_t>(a)])
                return false;
            seen[static_cast<size_t>(a)] = true;
            std::array<PadControl, 2> pads{};
            size_t slot = 0;
            for (std::string_view part : parts) {
                const auto pad = PadControlFromId(part);
                if (!pad || IsReservedPadControl(*pad))
                    return false;
                pads[slot++] = *pad;
            }
            b[a].pads = pads;
            return true;
        });
    if (!read)
        return false;
    for (int i = 0; i < kRideActionCount; ++i)
        if (!seen[static_cast<size_t>(i)])
            b.actions[static_cast<size_t>(i)].pads = defaults.actions[static_cast<size_t>(i)].pads;
    // Keys are blanked for the same reason as the pad controls in DecodeKeys: each text is judged
    // on its own.
    RideBindings padsOnly = b;
    for (ActionBinding& ab : padsOnly.actions)
        ab.keys = {KeyCode::None, KeyCode::None};
    if (HasClash(padsOnly, error))
        return false;
    for (size_t i = 0; i < b.actions.size(); ++i)
        out.actions[i].pads = b.actions[i].pads;
    return true;
}

RideBindings LoadRideBindings(const pl::PrefsStore* prefs) {
    RideBindings b = DefaultRideBindings();
    if (!prefs)
        return b;
    const std::string keys = prefs->GetString(PrefKeys::RideKeys.name);
    const std::string pads = prefs->GetString(PrefKeys::RidePadControls.name);
    std::string error;
    // `b` starts out as the defaults and a failed decode does not change it, so nothing has to be
    // undone here. A bad key text does not stop the pad text from loading.
    if (!keys.empty() && !DecodeKeys(keys, b, &error))
        pl::Log::Warn("RideKeys: " + error + "; the default keys ride instead");
    if (!pads.empty() && !DecodePads(pads, b, &error))
        pl::Log::Warn("RidePadControls: " + error + "; the default pad controls ride instead");
    return b;
}

void SaveRideBindings(pl::PrefsStore* prefs, const RideBindings& b) {
    if (!prefs)
        return;
    prefs->SetString(PrefKeys::RideKeys.name, EncodeKeys(b));
    prefs->SetString(PrefKeys::RidePadControls.name, EncodePads(b));
}

// Deletes the saved texts and nothing else. Bindings already in use stay until the caller loads
// and applies them again.
void ResetRideBindings(pl::PrefsStore* prefs) {
    if (!prefs)
        return;
    prefs->DeleteKey(PrefKeys::RideKeys.name);
    prefs->DeleteKey(PrefKeys::RidePadControls.name);
}

// A pad control works by standing in for its action's key, so the rest of the game can ask for
// keys alone. An action without a key therefore adds no entries, even if it has pad controls.
std::vector<pl::PadBinding> PadBindingsFor(const RideBindings& b) {
    std::vector<pl::PadBinding> out;
    for (int i = 0; i < kRideActionCount; ++i) {
        const RideAction a = ActionAt(i);
        const KeyCode key = b.Key(a);
        if (key == KeyCode::None)
            continue;
        for (const PadControl& p : b[a].pads) {
            pl::PadBinding pb;
            pb.key = key;
            pb.control = p.control;
            pb.sector = p.sector;
            switch (p.kind) {
                case Kind::None:
                    // This continues the loop over the pad slots, not the switch, so an empty slot
                    // adds no binding.
                    continue;
                case Kind::Button:
                    pb.kind = pl::PadBinding::Kind::Button;
                    break;
                case Kind::AxisAbove:
                case Kind::AxisBelow: {
                    const auto axis = static_cast<PadAxis>(p.control);
                    const bool trigger = axis == PadAxis::TriggerLeft || axis == PadAxis::TriggerRight;
                    pb.kind = p.kind == Kind::AxisAbove ? pl::PadBinding::Kind::AxisAbove
                                                        : pl::PadBinding::Kind::AxisBelow;
                    // Triggers and stick axes use different thresholds. Stick sectors below have a
                    // third one, and it applies to both sticks.
                    pb.threshold = trigger ? kTriggerPressed : kStickDeadZone;
                    break;
                }
                case Kind::StickSector:
                    pb.kind = pl::PadBinding::Kind::StickSector;
                    pb.threshold = kTrickStickDeadZone;
                    break;
            }
            out.push_back(pb);
        }
    }
    // B is the back key everywhere, whatever the player has bound.
    out.push_back({pl::PadBinding::Kind::Button, static_cast<int>(PadButton::B), 0.0f, 0, KeyCode::Escape});
    return out;
}

// Has to be called again after each change to the bindings, since the input gets a list built from
// `b` at this moment. Steering and pedalling are also set as axes, using both key slots of each
// direction.
void ApplyRideBindings(pl::Input& input, const RideBindings& b) {
    input.SetPadBindings(PadBindingsFor(b));
    const auto& right = b[RideAction::SteerRight].keys;
    const auto& left = b[RideAction::SteerLeft].keys;
    const auto& up = b[RideAction::Pedal].keys;
    const auto& down = b[RideAction::Brake].keys;
    input.SetAxisKeys("Horizontal", right[0], right[1], left[0], left[1]);
    input.SetAxisKeys("Vertical", up[0], up[1], down[0], down[1]);
}

// Replaces action ids in braces by the titles of their controls. With the defaults "{SteerLeft}"
// becomes "Left / A" and "{pad:SteerLeft}" becomes "Left Stick Left / D-Pad Left"; padNames gives
// the pad title without the prefix too. An unknown name is copied with its braces, so a mistyped
// id shows up in the text.
std::string FillBindingNames(std::string_view text, const RideBindings& b, bool padNames) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('{', i);
        if (open == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        const size_t close = text.find('}', open);
        // A brace that is never closed is ordinary text, and the rest is copied as it stands.
        if (close == std::string_view::npos) {
            out.append(text.substr(open));
            break;
        }
        std::string_view name = text.substr(open + 1, close - open - 1);
        const bool pad = name.substr(0, 4) == "pad:" || padNames;
        if (name.substr(0, 4) == "pad:")
            name.remove_prefix(4);
        if (const auto a = ActionFromId(name))
            out += pad ? ActionPadTitle(b, *a) : ActionKeysTitle(b, *a);
        else
            out.append(text.substr(open, close - open + 1));
        // Continues after the closing brace in the source text, so inserted titles are not
        // searched for braces themselves.
        i = close + 1;
    }
    return out;
}

}  // namespace rider
