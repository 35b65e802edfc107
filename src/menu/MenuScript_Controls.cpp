// The Controls screen: every riding action with its keys and pad controls.
// The player picks an action and presses the key or pad control he wants
// for it; a control another action had is swapped, and the screen says so.
// Each change is stored at once, like every other setting.
#include "menu/MenuScript.h"
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/World.h"

namespace {

// Lets the player rebind riding actions by pressing the wanted control. A row button in
// DrawControls calls PickControl, which starts a wait; ControlsCapture then watches the input
// until a key or pad control goes active or the wait is cancelled. ControlsBound turns the bind
// result into a notice, and ControlsChanged stores and applies m_controls when something changed.
// m_controlsPicked holds the waiting action, or -1 for none, and two frame numbers keep one press
// from being used twice.
constexpr int kRowsPerColumn = 11;
// How far a stick or trigger must go before it counts as the control pressed.
constexpr float kCaptureStick = 0.7f;
constexpr float kCaptureTrigger = 0.5f;

// Rich text tags put around a piece of a label; each opening mark is closed with kMarkEnd.
const char* const kMarkPicked = "<color=#FFD640FF>";
const char* const kMarkClash = "<color=#FF8A3DFF>";
const char* const kMarkEnd = "</color>";

// The pad control that went active since `before`, if any: a button, a
// trigger pulled or a stick pushed into one of its eight ways.
std::optional<rider::PadControl> NewPadControl(const pl::PadState& before, const pl::PadState& now) {
    using Kind = rider::PadControl::Kind;
    // Only a change from up to down counts, so a button still held from before binds nothing.
    // Buttons are tried before triggers and triggers before sticks; the first match wins.
    for (int b = 0; b < pl::kPadButtonCount; ++b)
        if (now.buttons[static_cast<size_t>(b)] && !before.buttons[static_cast<size_t>(b)])
            return rider::PadControl{Kind::Button, b, 0};
    for (pl::PadAxis t : {pl::PadAxis::TriggerLeft, pl::PadAxis::TriggerRight}) {
        const size_t i = static_cast<size_t>(t);
        // The pull has to cross the threshold between the two states: 0.4 to 0.6 counts, 0.6 to
        // 0.9 does not.
        if (now.axes[i] > kCaptureTrigger && before.axes[i] <= kCaptureTrigger)
            return rider::PadControl{Kind::AxisAbove, static_cast<int>(t), 0};
    }
    for (int stick = 0; stick < 2; ++stick) {
        const size_t x = static_cast<size_t>(stick == 0 ? pl::PadAxis::LeftX : pl::PadAxis::RightX);
        const size_t y = static_cast<size_t>(stick == 0 ? pl::PadAxis::LeftY : pl::PadAxis::RightY);
        const int was = pl::StickSector({before.axes[x], before.axes[y]}, kCaptureStick);
        const int is = pl::StickSector({now.axes[x], now.axes[y]}, kCaptureStick);
        // A sector below 0 means the stick is not pushed out far enough. Rolling a pushed stick
        // from one sector into the next is not a new press; it must come back first.
        if (is >= 0 && was < 0)
            return rider::PadControl{Kind::StickSector, stick, is};
    }
    return std::nullopt;
}

}  // namespace

// Replaces the bindings in memory with the stored ones and drops a running wait along with its
// notice, then hands the result to RideBindingsShown if one is set.
void MenuScript::LoadControls() {
    m_controls = rider::LoadRideBindings(Prefs());
    m_controlsPicked = -1;
    m_controlsClash = -1;
    m_controlsNotice.clear();
    if (RideBindingsShown)
        RideBindingsShown(*this, m_controls);
}

// Run after an edit to m_controls: the store, the live input and the listener all get the same
// set, so the new control works without a restart.
void MenuScript::ControlsChanged() {
    rider::SaveRideBindings(Prefs(), m_controls);
    rider::ApplyRideBindings(world().input(), m_controls);
    if (RideBindingsShown)
        RideBindingsShown(*this, m_controls);
}

void MenuScript::PickControl(int action) {
    m_controlsPicked = action;
    // The frame and the pad state are the baseline for the capture. Without them, the press that
    // clicked the row could be bound to the action at once.
    m_controlsPickFrame = world().time().frameCount();
    m_controlsPad = world().input().pad();
    m_controlsClash = -1;
    m_controlsNotice = "Press a key or a pad button for " +
                       std::string(rider::ActionTitle(static_cast<rider::RideAction>(action))) +
                       " (Escape or B: keep it as it is)";
}

// Called with the result of a bind already tried on m_controls. The two early returns skip
// ControlsChanged, so a refused or unchanged control is not written again.
void MenuScript::ControlsBound(rider::RideAction action, const rider::BindResult& result,
                               const std::string& what, bool isKey) {
    using Outcome = rider::BindResult::Outcome;
    const std::string title(rider::ActionTitle(action));
    // m_controlsPicked is left set here, so the next press is tried for the same action.
    if (result.outcome == Outcome::Reserved) {
        m_controlsNotice = what + " stays the menus' own: pick another for " + title;
        return;  // still waiting
    }
    m_controlsPicked = -1;
    if (result.outcome == Outcome::Unchanged) {
        m_controlsNotice = title + " already has " + what;
        return;
    }
    Click();
    if (result.swappedWith) {
        const rider::RideAction other = *result.swappedWith;
        const std::string otherTitle(rider::ActionTitle(other));
        // DrawControls colours the other action's row, and m_controlsClashKey picks its key or its
        // pad column.
        m_controlsClash = static_cast<int>(other);
        m_controlsClashKey = isKey;
        // Read after the swap, so it names what the other action has now. If B takes K from A and
        // A gets L in return, the notice says "K was A's: swapped, A now has L".
        const std::string now =
            isKey ? rider::ActionKeysTitle(m_controls, other) : rider::ActionPadTitle(m_controls, other);
        m_controlsNotice = what + " was " + otherTitle + "'s: swapped, " + otherTitle +
                           (result.otherLeftWithout ? " now has none" : " now has " + now);
    } else {
        m_controlsNotice = title + ": " + what;
    }
    ControlsChanged();
}

// Tells the caller whether the wait used up this frame's input. It is false at once on other
// screens or when no action is picked.
bool MenuScript::ControlsCapture() {
    if (Showing != kControlsScreen || m_controlsPicked < 0)
        return false;
    const bool taken = ControlsCaptureStep();
    // DrawControls compares this frame with the current one and ignores its own buttons when they
    // match.
    if (taken)
        m_controlsInputFrame = world().time().frameCount();
    return taken;
}

bool MenuScript::ControlsCaptureStep() {
    const pl::Input& in = world().input();
    const auto action = static_cast<rider::RideAction>(m_controlsPicked);
    if (world().time().frameCount() == m_controlsPickFrame) {
        m_controlsPad = in.pad();
        return false;  // the press that picked the action binds nothing
    }
    // The old state is copied before m_controlsPad is overwritten, so each step compares the pad
    // with the step before it.
    const pl::PadState before = m_controlsPad;
    m_controlsPad = in.pad();
    const bool padBack = in.pad().buttons[static_cast<size_t>(pl::PadButton::B)] &&
                         !before.buttons[static_cast<size_t>(pl::PadButton::B)];
    // Tested ahead of the key loop and NewPadControl, so neither Escape nor B reaches a bind while
    // it cancels. Cancelling counts as taken input too.
    if (in.GetKeyboardKeyDown(pl::KeyCode::Escape) || padBack) {
        m_controlsPicked = -1;
        m_controlsNotice.clear();
        return true;
    }
    // Key code 0 is skipped. If several keys go down in one frame, the lowest code is bound, and a
    // reserved one still uses up the press.
    for (int k = 1; k < pl::kKeyCount; ++k) {
        const auto key = static_cast<pl::KeyCode>(k);
        if (!in.GetKeyboardKeyDown(key))
            continue;
        ControlsBound(action, rider::BindKey(m_controls, action, key), rider::KeyTitle(key), true);
        return true;
    }
    if (const auto pad = NewPadControl(before, in.pad())) {
        ControlsBound(action, rider::BindPad(m_controls, action, *pad), rider::PadControlTitle(*pad), false);
        return true;
    }
    return false;
}

void MenuScript::DrawControls(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    pl::GuiSkin& skin = gui.skin();
    // The skin is shared with the other screens, so the button size is put back at the end; label
    // styles are copies and need no such step.
    const int buttonFont = skin.button.fontSize;
    const int small = pl::FontSizeFor(w, 0.013f);
    gui.Box({0.02f * w, 0.02f * h, 0.96f * w, 0.96f * h}, "");
    gui.Label({0.02f * w, 0.03f * h, 0.96f * w, 0.08f * h}, "Controls");

    pl::GuiStyle cell = skin.label;
    cell.alignment = pl::TextAnchor::MiddleLeft;
    cell.fontSize = small;
    cell.wordWrap = false;
    pl::GuiStyle head = cell;
    head.fontSize = pl::FontSizeFor(w, 0.012f);
    skin.button.fontSize = small;

    // The key or button a wait just took (Space, the pad's A) must not
    // also press the focused button.
    const bool inputTaken = world().time().frameCount() == m_controlsInputFrame;
    const float rowH = 0.062f * h, top = 0.17f * h;
    for (int col = 0; col < 2; ++col) {
        const float x0 = (0.03f + 0.48f * static_cast<float>(col)) * w;
        gui.Label({x0, top - 0.055f * h, 0.15f * w, 0.05f * h}, "Action", head);
        gui.Label({x0 + 0.16f * w, top - 0.055f * h, 0.11f * w, 0.05f * h}, "Key", head);
        gui.Label({x0 + 0.265f * w, top - 0.055f * h, 0.2f * w, 0.05f * h}, "Pad", head);
    }
    for (int i = 0; i < rider::kRideActionCount; ++i) {
        const auto action = static_cast<rider::RideAction>(i);
        // Rows fill the left column first: action 13 lands in column 1, row 2. Two columns hold 22
        // actions.
        const int col = i / kRowsPerColumn, row = i % kRowsPerColumn;
        const float x0 = (0.03f + 0.48f * static_cast<float>(col)) * w;
        const float y = top + rowH * static_cast<float>(row);
        // The button call stands before the inputTaken test, so the row is still drawn in a frame
        // whose press is ignored.
        if (gui.Button({x0, y, 0.15f * w, rowH * 0.86f}, std::string(rider::ActionTitle(action))) &&
            !inputTaken)
            PickControl(i);
        std::string keys = rider::ActionKeysTitle(m_controls, action);
        std::string pads = rider::ActionPadTitle(m_controls, action);
        // The row that waits shows prompts in place of its controls, and this wins over the mark
        // for a swapped row.
        if (i == m_controlsPicked) {
            keys = std::string(kMarkPicked) + "press a key..." + kMarkEnd;
            pads = std::string(kMarkPicked) + "...or a pad button" + kMarkEnd;
        } else if (i == m_controlsClash) {
            std::string& changed = m_controlsClashKey ? keys : pads;
            changed = kMarkClash + changed + kMarkEnd;
        }
        gui.Label({x0 + 0.16f * w, y, 0.1f * w, rowH * 0.86f}, keys, cell);
        gui.Label({x0 + 0.265f * w, y, 0.2f * w, rowH * 0.86f}, pads, cell);
    }

    pl::GuiStyle notice = cell;
    notice.wordWrap = true;
    if (!m_controlsNotice.empty())
        gui.Label({0.035f * w, 0.86f * h, 0.5f * w, 0.1f * h}, kMarkPicked + m_controlsNotice + kMarkEnd,
                  notice);
    if (gui.Button({0.55f * w, 0.87f * h, 0.2f * w, 0.08f * h}, "Reset To Default") && !inputTaken) {
        Click();
        m_controls = rider::DefaultRideBindings();
        m_controlsPicked = -1;
        m_controlsClash = -1;
        m_controlsNotice = "Every action has its default controls again";
        // The store is reset here instead of saved through ControlsChanged; applying and telling
        // the listener are the same as there.
        rider::ResetRideBindings(Prefs());
        rider::ApplyRideBindings(world().input(), m_controls);
        if (RideBindingsShown)
            RideBindingsShown(*this, m_controls);
    }
    // Leaving ends a running wait, so the next visit does not start by catching a press. Bindings
    // need no saving here, as each change was stored when it was made.
    if (gui.Button({0.77f * w, 0.87f * h, 0.18f * w, 0.08f * h}, "Back") && !inputTaken) {
        Click();
        m_controlsPicked = -1;
        m_controlsNotice.clear();
        m_controlsClash = -1;
        Showing = kOptionsScreen;
    }
    skin.button.fontSize = buttonFont;
}
