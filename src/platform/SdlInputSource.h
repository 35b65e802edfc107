#pragma once
// Input from SDL: the keyboard, the mouse as the primary pointer (and, in a
// touch build, as one touch), touch screens and the accelerometer. The
// window hands it every input event it polls; the engine collects what has
// queued up once per frame.
//
// Touch builds steer by tilting the device. On a machine without an
// accelerometer the left and right arrow keys stand in for it: held, they
// report the device tipped kStandInTiltDeg to that side (both at once or
// neither: flat), so a touch build can be ridden on a desktop with the mouse
// and two keys. The keys are reported as keys as well.
//
// One mouse is one finger, but riding often needs two at once (the special
// button held while choosing on the trick pad, the pedal held while pressing
// a turn button). So in a touch build the right mouse button pins a second
// finger where it is clicked: it stays down there, without moving, until the
// next right click lifts it.
//
// Game controllers go through SDL's controller layer and its mapping
// database, so any pad it knows reports the standard layout. Pads may come
// and go while the game runs; the first one connected drives the game, the
// next one takes over when it goes away.
//
// Positions are drawable pixels from the bottom-left, the frame of the GUI
// and of Camera::ScreenPointToRay; SDL reports the mouse in window
// coordinates from the top-left, which differ on high-DPI screens.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Input.h"

union SDL_Event;
struct _SDL_Sensor;
struct _SDL_GameController;

namespace pl {

// How the screen is turned against the device's natural (portrait) pose.
enum class ScreenOrientation { Portrait, Landscape, LandscapeFlipped, PortraitFlipped };

class SdlInputSource : public InputSource, public PadRumble {
public:
    // How far the arrow keys tip the missing device: enough for full tilt steering.
    static constexpr float kStandInTiltDeg = 25.0f;

    // mouseAsTouch: the mouse is also reported as a touch, and the arrow keys
    // tilt the device while no accelerometer is open (touch builds on a desktop).
    explicit SdlInputSource(bool mouseAsTouch = false);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    // Window size (SDL's mouse units) and drawable size (pixels).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    void SetOrientation(ScreenOrientation o) { m_orientation = o; }
    // Opens the first accelerometer SDL knows of; false (quietly) when there is none.
    bool OpenAccelerometer();
    // Starts listening for game controllers (those already plugged in arrive
    // as connections); false (quietly) when SDL has no controller support here.
    bool OpenGamepads();
    bool hasGamepad() const { return m_pad != nullptr; }
    void Rumble(float strength, float seconds) override;

    void HandleEvent(const SDL_Event& event);
    void Collect(int frame, std::vector<InputEvent>& out) override;
    // Forgets held mouse buttons and fingers whose releases will never come
    // (the window lost focus); pair with Input::Reset.
    void Reset();

    static std::optional<KeyCode> KeyFromScancode(int sdlScancode);
    static std::optional<PadButton> PadButtonFromSdl(int sdlButton);
    // An SDL axis reading (-32768..32767) in the game's terms: sticks -1..1
    // with y up, triggers 0..1.
    static std::optional<PadEvent> PadAxisFromSdl(int sdlAxis, int value);
    // Device acceleration in m/s^2 (SDL's sensor axes) to the game's tilt:
    // units of gravity, x along the screen's width to the right, y up the
    // screen, and -1 on z for a device lying flat, screen up.
    static Vector3 TiltFromSensor(const float data[3], ScreenOrientation orientation);

    int liveTouches() const {
        return static_cast<int>(m_fingers.size()) + (m_mouseTouch ? 1 : 0) + (m_pinnedTouch ? 1 : 0);
    }
    bool hasAccelerometer() const { return m_accelerometer != nullptr; }
    // The tilt the arrow keys report for that many held keys to the right
    // minus those to the left (-1, 0 or 1).
    static Vector3 StandInTilt(int side);

private:
    struct Finger {
        int64_t touchDevice = 0;
        int64_t sdlFinger = 0;
        int id = 0;
    };
    Vector2 MousePixels(int x, int y) const;
    Vector2 NormalizedPixels(float x, float y) const;
    int FreeTouchId() const;
    // A right click in a touch build: pins a finger there, or lifts the pinned one.
    void TogglePinnedTouch(Vector2 at);
    void Push(InputEvent e) { m_queue.push_back(e); }
    // The arrow keys as tilt, in touch builds without an accelerometer.
    void StandInKey(int sdlScancode, bool down);
    // Opens the controller at SDL device index `index` as the pad in use.
    bool OpenPad(int index);
    void ClosePad();

    bool m_mouseAsTouch;
    std::vector<InputEvent> m_queue;
    std::vector<Finger> m_fingers;
    bool m_mouseHeld = false;
    std::optional<int> m_mouseTouch;   // the touch id the mouse holds
    std::optional<int> m_pinnedTouch;  // the touch the right button pinned
    Vector2 m_pinnedAt;
    int m_windowW = 1, m_windowH = 1, m_drawableW = 1, m_drawableH = 1;
    ScreenOrientation m_orientation = ScreenOrientation::Landscape;
    _SDL_Sensor* m_accelerometer = nullptr;
    int32_t m_accelerometerId = -1;
    bool m_sensorSubsystem = false;
    bool m_standInLeft = false;
    bool m_standInRight = false;
    _SDL_GameController* m_pad = nullptr;
    int32_t m_padId = -1;
    bool m_padSubsystem = false;
};

}  // namespace pl
