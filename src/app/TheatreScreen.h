#pragma once
// The replay theatre as the player uses it: a recorded run played again
// with play/pause, a seek bar, four speeds, four cameras (the run's chase
// camera, first person, a free camera, a tripod that stays put and turns to
// watch the rider), the run's HUD shown or hidden, a picture of the current
// frame, and the way back. Keys: Space play/pause, Left/Right seek 5 s,
// 1-4 the speeds, C the next camera, H the HUD, P a picture, Escape back;
// W/A/S/D and Q/E move the free camera, a drag turns it. The buttons take
// the pointer, touch and the GUI's focus (Tab, Return).
//
// A replay this build cannot show is not played: the screen shows its one
// line of refusal and the way back.
//
// The screen runs in a small world of its own (TheatreStage), whose input is
// the player's and whose GUI draws the controls; the played run has its own
// world inside the TheatrePlayer, which sees only the recorded input.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/TheatreGuiCapture.h"
#include "app/TheatrePlayer.h"
#include "platform/Behaviour.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace parkline {

enum class TheatreCamera { Chase, FirstPerson, Free, Tripod };
inline constexpr TheatreCamera kTheatreCameras[] = {TheatreCamera::Chase, TheatreCamera::FirstPerson,
                                                    TheatreCamera::Free, TheatreCamera::Tripod};
const char* TheatreCameraName(TheatreCamera camera);
// "1:05" for 65 seconds.
std::string ClockText(float seconds);

class TheatreScreen {
public:
    TheatreScreen();
    // Opens the replay; on a refusal the screen shows the problem instead.
    bool Open(const std::filesystem::path& file, const AppOptions& commandLine);
    bool Open(ReplayData replay, const AppOptions& commandLine);

    // One shown frame: the player's keys and pointer, then the playback.
    // While the GUI's keyboard focus is shown (`focusInUse`), Space presses
    // the focused button instead of playing or pausing.
    void Update(const pl::Input& input, float realDt, float screenWidth, float screenHeight,
                bool focusInUse = false);
    // After the playback's frame: puts the run's camera where the chosen
    // camera looks from (until the next Update puts it back).
    void PlaceCamera();
    void DrawControls(pl::Gui& gui);

    bool open() const { return m_open; }
    const std::string& problem() const { return m_problem; }
    bool closeRequested() const { return m_close; }
    bool playing() const { return m_playing; }
    float speed() const { return m_speed; }
    TheatreCamera camera() const { return m_camera; }
    bool hudHidden() const { return m_hideHud; }
    const std::string& notice() const { return m_notice; }
    TheatrePlayer& player() { return m_player; }
    const TheatreGuiCapture& hud() const { return m_capture; }

    // The picture: asked for by P or the button, taken by the front end
    // right after the played world is drawn (without any GUI on it).
    bool TakePictureRequest();
    void NotePicture(const std::optional<std::filesystem::path>& saved);

    void SetPlaying(bool playing);
    void SetSpeed(float speed) { m_speed = speed; }
    void SetCamera(TheatreCamera camera);
    void SeekTo(int frame);
    void SeekBySeconds(float seconds);

private:
    void FreeCameraInput(const pl::Input& input, float realDt, float screenHeight);
    void RestoreCamera();
    pl::Transform* RunCamera();
    pl::Transform* Rider();
    void DrawTopRow(pl::Gui& gui);
    void DrawBottomRow(pl::Gui& gui);

    TheatrePlayer m_player;
    TheatreGuiCapture m_capture{nullptr};
    bool m_open = false, m_close = false, m_playing = true, m_hideHud = false, m_picture = false;
    std::string m_problem, m_notice;
    float m_noticeTime = 0.0f;
    float m_speed = 1.0f;
    TheatreCamera m_camera = TheatreCamera::Chase;
    // The run's camera as the run left it, put back before its next frame.
    bool m_cameraMoved = false;
    pl::Vector3 m_savedPosition;
    pl::Quaternion m_savedRotation;
    float m_savedFieldOfView = 60.0f;
    // Free camera and tripod.
    pl::Vector3 m_freePosition, m_tripodPosition;
    float m_yaw = 0.0f, m_pitch = 10.0f;
    bool m_dragging = false;
    pl::Vector2 m_lastPointer;
};

// Runs a TheatreScreen's Update, camera and GUI in the stage world's frame.
class TheatreScreenDriver : public pl::Behaviour {
    PL_COMPONENT(TheatreScreenDriver)
public:
    TheatreScreen* screen = nullptr;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;
};

}  // namespace parkline
