/*
 * Turns one frame's raw events into the state the getters answer from until the next frame.
 * BeginFrame clears the old edges, ages the touches, applies the events in order, then settles the
 * keys the pad holds and last the axes, which read the finished keys. Keyboard and pad holds are
 * stored apart and merged in GetKey and in the edges, so either can let go without releasing the
 * other's key. Each touch has a track at the same index of a second list, and the two must change
 * together.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace pl {
namespace {

// Keyboard axis ramp, in units per second: towards the held direction and back to rest.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

size_t Index(KeyCode key) {
    return static_cast<size_t>(key);
}

bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

void Input::BeginFrame(float unscaledDt, const std::vector<InputEvent>& events) {
    // With a dt of 0 the ramps stand still, but raw values still follow the keys and a reversal
    // still snaps to 0.
    float dt = std::isfinite(unscaledDt) && unscaledDt > 0.0f ? unscaledDt : 0.0f;

    // Edges live for one frame, so they go before any event is applied. The held arrays stay,
    // since a key remains down until its release arrives.
    m_pressed.fill(false);
    m_released.fill(false);
    m_keyboardPressed.fill(false);
    m_pointerPressed = false;
    m_pointerReleased = false;
    m_padLost = false;
    // Has to run before the events: afterwards it would remove the touches that ended in this
    // frame and turn a new Began into Stationary.
    AgeTouches();

    for (const InputEvent& event : events) {
        if (const auto* key = std::get_if<KeyEvent>(&event)) {
            ApplyKey(*key);
        } else if (const auto* touch = std::get_if<TouchEvent>(&event)) {
            ApplyTouch(*touch);
        } else if (const auto* tilt = std::get_if<TiltEvent>(&event)) {
            // A sensor glitch must not poison the steering filters for the rest of the run.
            if (IsFinite(tilt->acceleration))
                m_acceleration = tilt->acceleration;
        } else if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
            ApplyPointer(*pointer);
        } else if (const auto* pad = std::get_if<PadEvent>(&event)) {
            ApplyPad(*pad);
        }
    }
    // Works from the pad's state after all events, and comes before the axes because they read
    // pad-held keys through GetKey.
    UpdatePadKeys();

    // The axes see the keys as they are after this frame's events, so the
    // frame in which a key goes down already moves the axis by its own dt.
    UpdateAxis(m_horizontal, dt);
    UpdateAxis(m_vertical, dt);
}

void Input::ApplyKey(const KeyEvent& e) {
    if (!IsValidKey(e.key))
        return;
    size_t i = Index(e.key);
    if (e.down) {
        if (m_held[i])
            return;  // auto-repeat
        m_held[i] = true;
        // Set even when the pad already holds the key. In that case GetKeyboardKeyDown reports the
        // press while GetKeyDown does not, since the merged key was down before.
        m_keyboardPressed[i] = true;
        if (!m_padHeld[i])
            m_pressed[i] = true;
    } else {
        if (!m_held[i])
            return;
        m_held[i] = false;
        // m_padHeld still shows last frame here. If the pad lets go in this same frame too,
        // UpdatePadKeys finds the key free and reports the one release.
        if (!m_padHeld[i])
            m_released[i] = true;
    }
}

void Input::ApplyPad(const PadEvent& e) {
    switch (e.kind) {
        case PadEvent::Kind::Connected:
            // Starts from a blank state, so nothing held on an earlier pad carries over.
            m_pad = PadState{};
            m_pad.connected = true;
            break;
        case PadEvent::Kind::Disconnected:
            // A repeated Disconnected reports no second loss.
            if (m_pad.connected)
                m_padLost = true;
            m_pad = PadState{};
            break;
        case PadEvent::Kind::ButtonDown:
        case PadEvent::Kind::ButtonUp:
            if (e.control >= 0 && e.control < kPadButtonCount) {
                // Input from a control proves there is a pad, even if no Connected event came
                // first.
                m_pad.connected = true;
                m_pad.buttons[static_cast<size_t>(e.control)] = e.kind == PadEvent::Kind::ButtonDown;
            }
            break;
        case PadEvent::Kind::Axis:
            if (e.control >= 0 && e.control < kPadAxisCount && std::isfinite(e.value)) {
                m_pad.connected = true;
                m_pad.axes[static_cast<size_t>(e.control)] = Mathf::Clamp(e.value, -1.0f, 1.0f);
            }
            break;
    }
}

void Input::UpdatePadKeys() {
    // Collected over all bindings before comparing, so a key bound to two controls stays down
    // until both have let go.
    std::array<bool, kKeyCount> now{};
    for (const PadBinding& b : m_padBindings)
        if (IsValidKey(b.key) && PadBindingActive(m_pad, b))
            now[Index(b.key)] = true;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == m_padHeld[i])
            continue;
        // Stored before the keyboard check: the pad's hold must be right even when it makes no
        // edge, or a later keyboard release would be judged against a stale value.
        m_padHeld[i] = now[i];
        if (m_held[i])
            continue;  // the keyboard holds it anyway
        if (now[i])
            m_pressed[i] = true;
        else
            m_released[i] = true;
    }
}

void Input::SetPadBindings(std::vector<PadBinding> bindings) {
    // Takes effect at the next BeginFrame, where a key held only through an old binding is
    // released with its edge.
    m_padBindings = std::move(bindings);
}

void Input::ApplyPointer(const PointerEvent& e) {
    if (!IsFinite(e.position))
        return;
    m_pointerPosition = e.position;
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            // A second Down while held makes no new edge, and an Up without a Down makes none
            // either.
            if (!m_pointerHeld) {
                m_pointerHeld = true;
                m_pointerPressed = true;
            }
            break;
        case PointerEvent::Kind::Up:
            if (m_pointerHeld) {
                m_pointerHeld = false;
                m_pointerReleased = true;
            }
            break;
        case PointerEvent::Kind::Move:
            break;
    }
}

// Start of a frame: drop the touches that ended last frame, report the ends
// held back from last frame, and make every other finger Stationary until an
// event says otherwise.
void Input::AgeTouches() {
    // Compacts both lists in place. The order survives, so touches stay listed as they began.
    size_t kept = 0;
    for (size_t i = 0; i < m_touches.size(); ++i) {
        if (IsEnd(m_touches[i].phase))
            continue;
        m_touches[kept] = m_touches[i];
        m_tracks[kept] = m_tracks[i];
        ++kept;
    }
    m_touches.resize(kept);
    m_tracks.resize(kept);

    for (size_t i = 0; i < m_touches.size(); ++i) {
        Touch& t = m_touches[i];
        TouchTrack& track = m_tracks[i];
        // Taken before a held-back end moves the touch, so that end still reports its movement:
        // begun at x 10 and ended at 14, it shows a delta of 4.
        track.lastFramePosition = t.position;
        track.beganThisFrame = false;
        t.deltaPosition = Vector2::zero();
        if (track.endPending) {
            track.endPending = false;
            t.phase = track.pendingPhase;
            t.position = track.pendingPosition;
            t.deltaPosition = t.position - track.lastFramePosition;
        } else {
            t.phase = TouchPhase::Stationary;
        }
    }
}

void Input::ApplyTouch(const TouchEvent& e) {
    if (!IsFinite(e.position))
        return;
    int found = FindTouch(e.fingerId);

    if (e.phase == TouchPhase::Began) {
        // A second Began for a live finger restarts it, as the newest touch.
        if (found >= 0) {
            // Erasing and appending moves the finger to the back of both lists, and an end still
            // pending for the old touch goes with it.
            m_touches.erase(m_touches.begin() + found);
            m_tracks.erase(m_tracks.begin() + found);
        }
        m_touches.push_back(Touch{e.fingerId, e.position, Vector2::zero(), TouchPhase::Began});
        TouchTrack track;
        track.lastFramePosition = e.position;
        track.beganThisFrame = true;
        m_tracks.push_back(track);
        return;
    }

    // Events for a finger that never began here (it was down before a Reset,
    // or has already ended) are ignored until it begins again.
    if (found < 0)
        return;
    Touch& t = m_touches[static_cast<size_t>(found)];
    TouchTrack& track = m_tracks[static_cast<size_t>(found)];
    // Also covers an end AgeTouches has just released: later events in the frame cannot overwrite
    // it, and only a new Began revives the finger.
    if (IsEnd(t.phase) || track.endPending)
        return;

    if (track.beganThisFrame) {
        // Keep the Began edge for this frame; movement only updates where it is.
        if (IsEnd(e.phase)) {
            // The touch keeps its starting position for this frame; the end's phase and position
            // wait in the track for AgeTouches.
            track.endPending = true;
            track.pendingPhase = e.phase;
            track.pendingPosition = e.position;
        } else {
            t.position = e.position;
        }
        return;
    }

    t.position = e.position;
    // Measured from last frame, not from the previous event, so several moves in a frame add up:
    // 10 to 13 to 18 gives 8.
    t.deltaPosition = t.position - track.lastFramePosition;
    // A later Stationary event within the frame must not hide that it moved.
    if (!(e.phase == TouchPhase::Stationary && t.phase == TouchPhase::Moved))
        t.phase = e.phase;
}

void Input::UpdateAxis(AxisState& axis, float dt) {
    // Opposite keys held together cancel to 0, and the axis then falls back as if neither were
    // down.
    float target = 0.0f;
    if (GetKey(axis.plus) || GetKey(axis.plusAlt))
        target += 1.0f;
    if (GetKey(axis.minus) || GetKey(axis.minusAlt))
        target -= 1.0f;
    axis.raw = target;

    float value = axis.value;
    if (target != 0.0f) {
        // A negative product means the axis still leans the other way. From -0.6 with the plus key
        // down and a dt of 0.02, it jumps to 0 and ends the frame at 0.06.
        if (value * target < 0.0f)
            value = 0.0f;  // reversing snaps through 0
        value = Mathf::MoveTowards(value, target, kAxisSensitivity * dt);
    } else {
        value = Mathf::MoveTowards(value, 0.0f, kAxisGravity * dt);
    }
    axis.value = Mathf::Clamp(value, -1.0f, 1.0f);
}

int Input::FindTouch(int fingerId) const {
    for (size_t i = 0; i < m_touches.size(); ++i) {
        if (m_touches[i].fingerId == fingerId)
            return static_cast<int>(i);
    }
    return -1;
}

const Input::AxisState* Input::FindAxis(std::string_view name) const {
    if (name == "Horizontal")
        return &m_horizontal;
    if (name == "Vertical")
        return &m_vertical;
    // Code may ask for the same axis every frame; remembering the names keeps the log to one line
    // for each.
    if (std::find(m_loggedAxisNames.begin(), m_loggedAxisNames.end(), name) == m_loggedAxisNames.end()) {
        m_loggedAxisNames.emplace_back(name);
        Log::Warn(Str("input: unknown axis \"", name, "\" reads 0"));
    }
    return nullptr;
}

bool Input::GetKey(KeyCode key) const {
    return IsValidKey(key) && (m_held[Index(key)] || m_padHeld[Index(key)]);
}
bool Input::GetKeyDown(KeyCode key) const {
    return IsValidKey(key) && m_pressed[Index(key)];
}
bool Input::GetKeyUp(KeyCode key) const {
    return IsValidKey(key) && m_released[Index(key)];
}

float Input::GetAxis(std::string_view name) const {
    const AxisState* axis = FindAxis(name);
    return axis ? axis->value : 0.0f;
}

void Input::SetAxisKeys(std::string_view name, KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) {
    // Looked up without FindAxis, so an unknown name is not logged here. The axis keeps its
    // present value and ramps on from it under the new keys.
    AxisState* axis = name == "Horizontal" ? &m_horizontal : name == "Vertical" ? &m_vertical : nullptr;
    if (!axis)
        return;
    axis->plus = plus;
    axis->plusAlt = plusAlt;
    axis->minus = minus;
    axis->minusAlt = minusAlt;
}

bool Input::GetKeyboardKeyDown(KeyCode key) const {
    return IsValidKey(key) && m_keyboardPressed[Index(key)];
}

float Input::GetAxisRaw(std::string_view name) const {
    const AxisState* axis = FindAxis(name);
    return axis ? axis->raw : 0.0f;
}

const Touch& Input::GetTouch(int index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const Touch kNoTouch{};
    if (index < 0 || index >= touchCount()) {
        if (!m_loggedTouchIndex) {
            // Stays set for the life of the object, through Reset as well, so only the first bad
            // index is logged.
            m_loggedTouchIndex = true;
            Log::Warn(Str("input: touch index ", index, " out of range (", touchCount(), " touches)"));
        }
        return kNoTouch;
    }
    return m_touches[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) const {
    return button == 0 && m_pointerHeld;
}
bool Input::GetMouseButtonDown(int button) const {
    return button == 0 && m_pointerPressed;
}
bool Input::GetMouseButtonUp(int button) const {
    return button == 0 && m_pointerReleased;
}

void Input::Reset() {
    m_held.fill(false);
    // Cleared together with the pad's controls below. Were it left set, the next UpdatePadKeys
    // would see those keys go up and report releases.
    m_padHeld.fill(false);
    // The pad's releases will not arrive either; it stays connected.
    m_pad.buttons.fill(false);
    m_pad.axes.fill(0.0f);
    m_pressed.fill(false);
    m_released.fill(false);
    m_keyboardPressed.fill(false);
    m_horizontal.value = m_horizontal.raw = 0.0f;
    m_vertical.value = m_vertical.raw = 0.0f;
    // Fingers still on the screen are forgotten: ApplyTouch ignores their later events until they
    // begin again.
    m_touches.clear();
    m_tracks.clear();
    m_pointerHeld = false;
    m_pointerPressed = false;
    m_pointerReleased = false;
}

}  // namespace pl
