/*
 * Turns the player's keys, pointer and on-screen buttons into playback, camera and picture actions
 * on a TheatrePlayer. TheatreScreenDriver calls Update to advance the run, PlaceCamera to set the
 * view and DrawControls to paint the kept HUD with the controls over it. The theatre has no camera
 * object of its own: it borrows the run's main camera, saving its pose in PlaceCamera, and
 * RestoreCamera must put that back before the run simulates again. Seeking goes through SeekTo,
 * which does this and drops the kept HUD first.
 */
#include "app/TheatreScreen.h"

#include <algorithm>
#include <cmath>

#include "app/ReplayStateHash.h"
#include "platform/Camera.h"
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace parkline {

namespace {

constexpr float kSeekStepSeconds = 5.0f;
constexpr float kFreeSpeed = 8.0f;        // units a second
constexpr float kDragTurn = 0.25f;        // degrees a pixel
constexpr float kNoticeSeconds = 6.0f;
// Where the first person looks from, on the rider's own axes.
constexpr float kEyeHeight = 1.55f, kEyeForward = 0.15f;
// Where a tripod stands when the run's camera is not to be had.
const pl::Vector3 kTripodOffset{3.0f, 1.6f, -5.0f};
// The tripod zooms to keep the rider about this tall in its picture (units
// of the view's height at his distance), within these fields of view.
constexpr float kTripodFrameHeight = 6.0f, kTripodMinFov = 8.0f, kTripodMaxFov = 60.0f;

std::string SpeedText(float speed) {
    // Both values are exact in binary, so comparing with == works. Other speeds are cut to whole
    // numbers: 2.0 gives "2x".
    if (speed == 0.25f) return "0.25x";
    if (speed == 0.5f) return "0.5x";
    return pl::Str(static_cast<int>(speed), "x");
}

}  // namespace

const char* TheatreCameraName(TheatreCamera camera) {
    switch (camera) {
        case TheatreCamera::Chase: return "Chase";
        case TheatreCamera::FirstPerson: return "First person";
        case TheatreCamera::Free: return "Free";
        case TheatreCamera::Tripod: return "Tripod";
    }
    return "Chase";
}

std::string ClockText(float seconds) {
    // Negative times show as 0:00. Minutes are not split into hours, so 3700 seconds gives
    // "61:40".
    const int s = std::max(0, static_cast<int>(std::floor(seconds)));
    const int rest = s % 60;
    return pl::Str(s / 60, rest < 10 ? ":0" : ":", rest);
}

// No session exists yet; the player remembers the backend and hands it to each session it makes.
TheatreScreen::TheatreScreen() { m_player.SetGuiBackend(&m_capture); }

bool TheatreScreen::Open(const std::filesystem::path& file, const AppOptions& commandLine) {
    m_open = m_player.Open(file, commandLine, &m_problem);
    return m_open;
}

bool TheatreScreen::Open(ReplayData replay, const AppOptions& commandLine) {
    m_open = m_player.Open(std::move(replay), commandLine, &m_problem);
    return m_open;
}

// Looked up on each call, because a seek back replaces the session and its world, which would
// leave a stored pointer dangling. The m_open test comes first since a refused replay has no
// session to ask.
pl::Transform* TheatreScreen::RunCamera() {
    if (!m_open) return nullptr;
    pl::Camera* camera = pl::Camera::main(m_player.world());
    return camera ? &camera->gameObject().transform() : nullptr;
}

pl::Transform* TheatreScreen::Rider() {
    if (!m_open) return nullptr;
    pl::GameObject* rider = FindSceneObject(m_player.world(), kRiderObjectName);
    return rider ? &rider->transform() : nullptr;
}

void TheatreScreen::RestoreCamera() {
    // Does nothing unless PlaceCamera has moved the camera, so it can be called freely. It has to
    // run before a seek replaces the session, or the old pose would be written to the new
    // session's camera.
    if (!m_cameraMoved) return;
    m_cameraMoved = false;
    if (pl::Transform* camera = RunCamera()) {
        camera->SetPosition(m_savedPosition);
        camera->SetRotation(m_savedRotation);
        if (auto* lens = camera->gameObject().GetComponent<pl::Camera>()) lens->fieldOfView = m_savedFieldOfView;
    }
}

void TheatreScreen::SetPlaying(bool playing) {
    // Play at the end starts the run again.
    if (playing && m_open && m_player.atEnd()) SeekTo(0);
    m_playing = playing && m_open;
}

void TheatreScreen::SetCamera(TheatreCamera camera) {
    // Restored first, so that the position read below is the run's own camera and not the view the
    // theatre was showing.
    RestoreCamera();
    pl::Transform* run = RunCamera();
    pl::Transform* rider = Rider();
    // Without a run camera the view starts beside the rider, and without a rider at the origin.
    const pl::Vector3 from = run ? run->position() : rider ? rider->position() + kTripodOffset : pl::Vector3{};
    if (camera == TheatreCamera::Free) {
        // It starts where the run's camera is, looking the same way.
        m_freePosition = from;
        const pl::Vector3 e = run ? run->eulerAngles() : pl::Vector3{m_pitch, m_yaw, 0.0f};
        // Angles above 180 become negative, so 350 turns into -10. Left at 350, the pitch would
        // jump to 85 at the first drag, which clamps it to -85..85.
        m_pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
        m_yaw = e.y;
    } else if (camera == TheatreCamera::Tripod) {
        // It stands where the run's camera is now and stays there.
        m_tripodPosition = from;
    }
    m_camera = camera;
}

void TheatreScreen::SeekTo(int frame) {
    if (!m_open) return;
    RestoreCamera();
    // The kept HUD's pictures belong to the session a seek back replaces.
    m_capture.Clear();
    m_player.SeekTo(frame);
}

void TheatreScreen::SeekBySeconds(float seconds) {
    if (!m_open) return;
    // The current frame's length stands for all the frames in the jump: at 0.02 s, 5 seconds is
    // 250 frames. With uneven frame times the jump is approximate. The player clamps the target to
    // the run.
    const float dt = m_player.replay().FrameTime(m_player.frame());
    SeekTo(m_player.frame() + static_cast<int>(std::lround(seconds / dt)));
}

bool TheatreScreen::TakePictureRequest() {
    // Reading the request clears it, so one press gives one picture.
    const bool asked = m_picture;
    m_picture = false;
    return asked;
}

void TheatreScreen::NotePicture(const std::optional<std::filesystem::path>& saved) {
    m_notice = saved ? "Picture saved to " + saved->string() : std::string("The picture could not be saved.");
    m_noticeTime = kNoticeSeconds;
}

void TheatreScreen::FreeCameraInput(const pl::Input& input, float realDt, float screenHeight) {
    // W, S, A and D move along the view, pitch included, while E and Q move straight up and down
    // in the world. Opposite keys cancel out.
    const pl::Quaternion look = pl::Quaternion::Euler(m_pitch, m_yaw, 0.0f);
    pl::Vector3 move;
    if (input.GetKey(pl::KeyCode::W)) move = move + look * pl::Vector3::forward();
    if (input.GetKey(pl::KeyCode::S)) move = move - look * pl::Vector3::forward();
    if (input.GetKey(pl::KeyCode::D)) move = move + look * pl::Vector3::right();
    if (input.GetKey(pl::KeyCode::A)) move = move - look * pl::Vector3::right();
    if (input.GetKey(pl::KeyCode::E)) move = move + pl::Vector3::up();
    if (input.GetKey(pl::KeyCode::Q)) move = move - pl::Vector3::up();
    // Uses real time rather than the run's, so the camera also flies while the playback is paused.
    m_freePosition = m_freePosition + move * (kFreeSpeed * realDt);

    // A drag above the control rows turns it (pointer or one finger).
    bool held = input.GetMouseButton(0);
    pl::Vector2 at = input.mousePosition();
    // Touches override the mouse, and with several fingers the last in the list counts.
    for (const pl::Touch& t : input.touches()) {
        held = t.phase != pl::TouchPhase::Ended && t.phase != pl::TouchPhase::Canceled;
        at = t.position;
    }
    // Pointer y grows upwards, so this measures from the top. On a screen 1000 high, y 300 is 700
    // down and over the scene; y 200 is 800 down and over the controls, whose box starts at 745.
    const bool overScene = screenHeight - at.y < 0.74f * screenHeight;
    // A drag begun over the scene goes on when it slides down over the controls.
    if (held && (m_dragging || overScene)) {
        // The first held frame only notes the position; turning at once would jump by the distance
        // from the last drag. After that, 100 pixels turn the view 25 degrees.
        if (m_dragging) {
            m_yaw += (at.x - m_lastPointer.x) * kDragTurn;
            m_pitch = std::clamp(m_pitch - (at.y - m_lastPointer.y) * kDragTurn, -85.0f, 85.0f);
        }
        m_dragging = true;
        m_lastPointer = at;
    } else {
        m_dragging = false;
    }
}

void TheatreScreen::Update(const pl::Input& input, float realDt, float /*screenWidth*/, float screenHeight,
                           bool focusInUse) {
    if (m_noticeTime > 0.0f) m_noticeTime -= realDt;
    // Handled before the m_open test, so Escape also leaves the refusal screen.
    if (input.GetKeyDown(pl::KeyCode::Escape)) m_close = true;
    if (!m_open) return;
    // Comes before the keys and the playback: seeking, changing camera and Advance all need the
    // run's camera back in its own pose.
    RestoreCamera();
    if (!focusInUse && input.GetKeyDown(pl::KeyCode::Space)) SetPlaying(!m_playing);
    if (input.GetKeyDown(pl::KeyCode::RightArrow)) SeekBySeconds(kSeekStepSeconds);
    if (input.GetKeyDown(pl::KeyCode::LeftArrow)) SeekBySeconds(-kSeekStepSeconds);
    const pl::KeyCode speedKeys[] = {pl::KeyCode::Alpha1, pl::KeyCode::Alpha2, pl::KeyCode::Alpha3,
                                     pl::KeyCode::Alpha4};
    // The keys pair with kTheatreSpeeds by index, so both lists must keep the same length and
    // order.
    for (int i = 0; i < 4; ++i)
        if (input.GetKeyDown(speedKeys[i])) m_speed = kTheatreSpeeds[i];
    // Relies on kTheatreCameras listing the cameras in enum order: Tripod is 3, and (3 + 1) % 4
    // leads back to Chase.
    if (input.GetKeyDown(pl::KeyCode::C)) SetCamera(kTheatreCameras[(static_cast<int>(m_camera) + 1) % 4]);
    if (input.GetKeyDown(pl::KeyCode::H)) m_hideHud = !m_hideHud;
    if (input.GetKeyDown(pl::KeyCode::P)) m_picture = true;
    if (m_camera == TheatreCamera::Free) FreeCameraInput(input, realDt, screenHeight);

    if (m_playing) {
        m_player.Advance(m_speed);
        // Stopping here turns the button back to Play, which starts the run over through
        // SetPlaying.
        if (m_player.atEnd()) m_playing = false;
    }
}

void TheatreScreen::PlaceCamera() {
    if (!m_open || m_camera == TheatreCamera::Chase) return;
    pl::Transform* camera = RunCamera();
    pl::Transform* rider = Rider();
    if (!camera) return;
    pl::Camera* lens = camera->gameObject().GetComponent<pl::Camera>();
    // Must not run twice without a RestoreCamera between, or the theatre's own view would be saved
    // as the run's. Update restores on each shown frame, paused or not.
    m_savedPosition = camera->position();
    m_savedRotation = camera->rotation();
    if (lens) m_savedFieldOfView = lens->fieldOfView;
    m_cameraMoved = true;
    switch (m_camera) {
        case TheatreCamera::Chase: break;
        case TheatreCamera::FirstPerson:
            if (rider) {
                camera->SetPosition(rider->position() + rider->up() * kEyeHeight + rider->forward() * kEyeForward);
                camera->SetRotation(rider->rotation());
            }
            break;
        case TheatreCamera::Free:
            camera->SetPosition(m_freePosition);
            camera->SetRotation(pl::Quaternion::Euler(m_pitch, m_yaw, 0.0f));
            break;
        case TheatreCamera::Tripod:
            camera->SetPosition(m_tripodPosition);
            if (rider) {
                // Aims one unit above the rider's position.
                const pl::Vector3 target = rider->position() + pl::Vector3::up();
                camera->LookAt(target);
                const float distance = (target - m_tripodPosition).magnitude();
                // The angle that spans 6 units at this distance, in degrees. At 20 units it is 2 *
                // atan(3 / 20), about 17. At 5 units it would be about 62 and is held to 60; at 50
                // it would be about 7 and is raised to 8.
                const float fov = 2.0f * std::atan2(0.5f * kTripodFrameHeight, distance) * 57.29578f;
                if (lens) lens->fieldOfView = std::clamp(fov, kTripodMinFov, kTripodMaxFov);
            }
            break;
    }
}

void TheatreScreen::DrawControls(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    // The HUD is painted first so that the controls lie on top of it.
    if (m_open && !m_hideHud && gui.backend()) m_capture.Paint(*gui.backend(), w, h);
    pl::GuiSkin& skin = gui.skin();
    skin.button.fontSize = skin.label.fontSize = skin.box.fontSize = pl::FontSizeFor(w, 0.02f);
    skin.label.alignment = pl::TextAnchor::MiddleCenter;
    if (!m_open) {
        gui.Box({-0.1f * w, -0.1f * h, 1.2f * w, 1.2f * h}, "");
        gui.Label({0.1f * w, 0.35f * h, 0.8f * w, 0.2f * h}, m_problem);
        if (gui.Button({0.4f * w, 0.6f * h, 0.2f * w, 0.1f * h}, "Back")) m_close = true;
        return;
    }
    // The top row goes first because it also draws the box behind both rows.
    DrawTopRow(gui);
    DrawBottomRow(gui);
    if (m_noticeTime > 0.0f && !m_notice.empty()) {
        skin.label.alignment = pl::TextAnchor::MiddleLeft;
        // Under the run's clock and points, clear of the rider in the middle.
        gui.Box({0.01f * w, 0.13f * h, 0.98f * w, 0.07f * h}, "");
        gui.Label({0.02f * w, 0.13f * h, 0.96f * w, 0.07f * h}, m_notice);
        skin.label.alignment = pl::TextAnchor::MiddleCenter;
    }
}

void TheatreScreen::DrawTopRow(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    const float y = 0.76f * h, bh = 0.09f * h;
    gui.Box({0.0f, 0.745f * h, w, 0.265f * h}, "");
    // The four camera buttons and their gaps run from 0.01 to 0.5 of the width, clear of the HUD
    // button at 0.6.
    float x = 0.01f * w;
    for (TheatreCamera c : kTheatreCameras) {
        const float bw = c == TheatreCamera::FirstPerson ? 0.15f * w : 0.1f * w;
        // The camera in use is drawn inactive, as a chosen setting is.
        const bool was = gui.enabled;
        gui.enabled = was && c != m_camera;
        if (gui.Button({x, y, bw, bh}, TheatreCameraName(c))) SetCamera(c);
        gui.enabled = was;
        x += bw + 0.01f * w;
    }
    if (gui.Button({0.6f * w, y, 0.17f * w, bh}, m_hideHud ? "Show HUD" : "Hide HUD")) m_hideHud = !m_hideHud;
    if (gui.Button({0.78f * w, y, 0.21f * w, bh}, "Save Picture")) m_picture = true;
}

void TheatreScreen::DrawBottomRow(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    const float y = 0.88f * h, bh = 0.1f * h;
    if (gui.Button({0.01f * w, y, 0.1f * w, bh}, "Back")) m_close = true;
    if (gui.Button({0.12f * w, y, 0.1f * w, bh}, m_playing ? "Pause" : "Play")) SetPlaying(!m_playing);

    // At least 1, so the slider's range is not empty.
    const int frames = std::max(1, m_player.frames());
    const float at = static_cast<float>(m_player.frame());
    const float to = gui.HorizontalSlider({0.24f * w, y + 0.035f * h, 0.3f * w, 0.03f * h}, at, 0.0f,
                                          static_cast<float>(frames));
    // Smaller differences are ignored, so the slider does not seek while it rests on the current
    // frame: from 300, a value of 300.4 does nothing and 450.3 seeks to 450.
    if (std::fabs(to - at) >= 1.0f) SeekTo(static_cast<int>(std::lround(to)));
    // The clock takes the first frame's length for the whole run: 3900 frames of 1/60 s show as
    // 1:05.
    const float dt = m_player.replay().FrameTime(0);
    gui.Label({0.545f * w, y, 0.15f * w, bh},
              ClockText(static_cast<float>(m_player.frame()) * dt) + " / " +
                  ClockText(static_cast<float>(frames) * dt));

    float x = 0.695f * w;
    for (float s : kTheatreSpeeds) {
        const bool was = gui.enabled;
        // Exact comparison works here because the button sets m_speed from this same table. A GUI
        // that was already disabled stays so.
        gui.enabled = was && s != m_speed;
        if (gui.Button({x, y, 0.07f * w, bh}, SpeedText(s))) m_speed = s;
        gui.enabled = was;
        x += 0.075f * w;
    }
}

void TheatreScreenDriver::Update() {
    if (!screen) return;
    const pl::Gui* gui = world().service<pl::Gui>();
    // Without a Gui service the width is 0, the height is the default and no focus is reported, so
    // the keys still work.
    screen->Update(world().input(), world().time().unscaledDeltaTime(), gui ? gui->screenWidth() : 0.0f,
                   gui ? gui->screenHeight() : pl::Gui::kDefaultHeight, gui && gui->focusShown());
}

void TheatreScreenDriver::LateUpdate() {
    if (screen) screen->PlaceCamera();
}

void TheatreScreenDriver::OnGUI() {
    pl::Gui* gui = world().service<pl::Gui>();
    // Buttons and the slider act during this call, when the camera may still be in its theatre
    // pose; that is why SeekTo and SetCamera restore it themselves.
    if (screen && gui) screen->DrawControls(*gui);
}

}  // namespace parkline
