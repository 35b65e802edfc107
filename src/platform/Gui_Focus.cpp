// Gui: the keyboard and pad focus, which walks the buttons and sliders of
// the last pass and presses or moves the one it is on.
#include <algorithm>
#include <cmath>

#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/World.h"

namespace pl {

void Gui::UpdateFocus() {
    m_focusPress = false;
    m_sliderNudge = 0.0f;
    const Input& in = m_world.input();
    for (const Contact& c : m_contacts)
        if (c.downThisPass)
            m_focusShown = false;  // the player is using his hands

    // The pad's own buttons, not the keys its controls hold for the ride:
    // the menus stay on the D-pad and A whatever the riding controls are.
    const PadState& pad = in.pad();
    auto padDown = [&](PadButton b) {
        const size_t i = static_cast<size_t>(b);
        return pad.buttons[i] && !m_padWas[i];
    };
    const bool dpadUp = padDown(PadButton::DpadUp), dpadDown = padDown(PadButton::DpadDown);
    const bool dpadLeft = padDown(PadButton::DpadLeft), dpadRight = padDown(PadButton::DpadRight);
    const bool padA = padDown(PadButton::A);
    const bool leftHeld =
        in.GetKey(KeyCode::LeftArrow) || pad.buttons[static_cast<size_t>(PadButton::DpadLeft)];
    const bool rightHeld =
        in.GetKey(KeyCode::RightArrow) || pad.buttons[static_cast<size_t>(PadButton::DpadRight)];
    m_padWas = pad.buttons;

    // The controls the player saw, in reading order: rows from the top (a
    // control whose middle lies within half a row of another's shares its
    // row), left to right.
    m_focusOrder.clear();
    for (const Hit& h : m_lastHits)
        if ((h.key.kind == HitKind::Button || h.key.kind == HitKind::Slider) && h.enabled && h.focusable &&
            h.area.width > 0.0f && h.area.height > 0.0f)
            m_focusOrder.push_back(h);
    if (m_focusOrder.empty()) {
        m_focusShown = false;
        return;
    }
    std::stable_sort(m_focusOrder.begin(), m_focusOrder.end(), [](const Hit& a, const Hit& b) {
        const float ay = a.area.y + a.area.height * 0.5f, by = b.area.y + b.area.height * 0.5f;
        const float row = std::min(a.area.height, b.area.height) * 0.5f;
        if (std::fabs(ay - by) > row)
            return ay < by;
        return a.area.x < b.area.x;
    });

    int at = -1;
    if (m_focusShown)
        for (size_t i = 0; i < m_focusOrder.size(); ++i)
            if (m_focusOrder[i].key.Matches(m_focus))
                at = static_cast<int>(i);
    const bool onSlider = at >= 0 && m_focus.kind == HitKind::Slider;

    const bool shift = in.GetKey(KeyCode::LeftShift) || in.GetKey(KeyCode::RightShift);
    const bool tab = in.GetKeyboardKeyDown(KeyCode::Tab);
    const bool left = in.GetKeyboardKeyDown(KeyCode::LeftArrow) || dpadLeft;
    const bool right = in.GetKeyboardKeyDown(KeyCode::RightArrow) || dpadRight;
    int step = 0;
    if ((tab && !shift) || in.GetKeyboardKeyDown(KeyCode::DownArrow) || dpadDown || (right && !onSlider))
        step = 1;
    if ((tab && shift) || in.GetKeyboardKeyDown(KeyCode::UpArrow) || dpadUp || (left && !onSlider))
        step = -1;

    if (onSlider) {
        // Left and Right move a focused slider: a step per press, and
        // steadily once held.
        const float dt = m_world.time().unscaledDeltaTime();
        if (left != right)
            m_sliderNudge = right ? kSliderStep : -kSliderStep;
        if (leftHeld != rightHeld) {
            m_sliderHeldFor += dt;
            if (m_sliderHeldFor > kSliderRepeatDelay && m_sliderNudge == 0.0f)
                m_sliderNudge = (rightHeld ? 1.0f : -1.0f) * kSliderRepeatRate * dt;
        } else {
            m_sliderHeldFor = 0.0f;
        }
    }

    if (step != 0) {
        const int n = static_cast<int>(m_focusOrder.size());
        at = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
        m_focus = m_focusOrder[static_cast<size_t>(at)].key;
        m_focusShown = true;
        m_sliderNudge = 0.0f;
        m_sliderHeldFor = 0.0f;
        return;
    }
    if (at < 0) {
        m_focusShown = false;  // its screen has gone
        return;
    }
    m_focusPress = !onSlider &&
                   (in.GetKeyboardKeyDown(KeyCode::Return) || in.GetKeyboardKeyDown(KeyCode::Space) || padA);
}

void Gui::DrawFocusFrame(const Rect& sr) {
    if (!m_backend)
        return;
    // A bright frame round the focused control, drawn over its edges.
    const float t = std::max(2.0f, std::round(std::min(m_screenWidth, m_screenHeight) * 0.004f));
    const Color ring{1.0f, 0.82f, 0.15f, 1.0f};
    m_backend->FillRect({sr.x - t, sr.y - t, sr.width + 2 * t, t}, ring, 0.0f);
    m_backend->FillRect({sr.x - t, sr.y + sr.height, sr.width + 2 * t, t}, ring, 0.0f);
    m_backend->FillRect({sr.x - t, sr.y, t, sr.height}, ring, 0.0f);
    m_backend->FillRect({sr.x + sr.width, sr.y, t, sr.height}, ring, 0.0f);
}

}  // namespace pl
