// The camera view choice (screen 45) and the chase camera's options
// (screen 5), previewed live: while screen 5 is open the menu camera itself
// chases the display model with the settings on the sliders.
#include "camera/SmoothFollow.h"
#include "menu/CustomizationRules.h"
#include "menu/MenuScript.h"
#include "platform/GameTime.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "save/PrefKeys.h"

// Tunes four chase camera settings and shows the result live. StartCamOptions loads them from the
// store, finds the model's "CamPos" object and switches on the SmoothFollow found here on the
// menu's own object. CameraOptions then draws the screen named by Showing and passes the slider
// values on, while CamPreviewSpin turns the model under a drag. StopCamOptions ends the preview
// and puts camera and model back. StartCamOptions has to run before the preview is drawn, because
// it sets followobj and the chase target.
SmoothFollow* MenuScript::MenuFollow() const { return gameObject().GetComponent<SmoothFollow>(); }

void MenuScript::StartCamOptions() {
    // The rest rotation is kept on the first call only. "Reset To Default" calls this method again
    // in mid-preview, when the model may already be turned, and a second reading would lose the
    // pose that StopCamOptions restores.
    if (Model) {
        if (!m_modelRestKept) {
            m_modelRestRotation = Model->transform().rotation();
            m_modelRestKept = true;
        }
        Model->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    }
    if (pl::PrefsStore* prefs = Prefs()) {
        CamTargetX = prefs->GetFloat(PrefKeys::CamTargetX);
        CamDistance = prefs->GetFloat(PrefKeys::CamDistance);
        CamHeight = prefs->GetFloat(PrefKeys::CamHeight);
        CamDamping = prefs->GetFloat(PrefKeys::CamDamping);
    }
    // Cleared first, so that a missing model or "CamPos" leaves null and not the object of an
    // earlier call; the chase then gets a null target.
    followobj = nullptr;
    if (Model)
        if (pl::Transform* t = Model->transform().Find("CamPos"))
            followobj = &t->gameObject();
    if (SmoothFollow* follow = MenuFollow()) {
        follow->enabled = true;
        follow->target = followobj ? &followobj->transform() : nullptr;
        follow->distance = CamDistance;
        follow->height = CamHeight;
        // One slider drives both dampings, so height and rotation lag by the same setting.
        follow->heightDamping = follow->rotationDamping = CamDamping;
    }
}

void MenuScript::StopCamOptions(bool save) {
    if (CircleTrans)
        CircleTrans->SetActive(false);
    // Without `save` the store keeps its old values, and the next StartCamOptions reads those over
    // whatever the sliders left in the fields.
    if (save)
        if (pl::PrefsStore* prefs = Prefs()) {
            prefs->SetFloat(PrefKeys::CamTargetX, CamTargetX);
            prefs->SetFloat(PrefKeys::CamDistance, CamDistance);
            prefs->SetFloat(PrefKeys::CamHeight, CamHeight);
            prefs->SetFloat(PrefKeys::CamDamping, CamDamping);
        }
    // The chase goes off before the pose is set, or it could pull the camera away from the start
    // position again.
    if (SmoothFollow* follow = MenuFollow())
        follow->enabled = false;
    gameObject().transform().SetPosition(CamStartPos);
    gameObject().transform().SetEulerAngles(CamStartRot);
    // Back to the pose the menu scene gave the model, which faces the menu camera.
    if (Model && m_modelRestKept)
        Model->transform().SetRotation(m_modelRestRotation);
}

void MenuScript::CameraOptions(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    const bool was = gui.enabled;
    if (Showing == kCameraOptionsScreen) {
        gui.Box({0.05f * w, 0.22f * h, 0.46f * w, 0.42f * h}, "");
        gui.Label({0.07f * w, 0.25f * h, 0.4f * w, 0.1f * h}, "Camera view");
        // The view in use has its button greyed. With IsCamFirstPerson at 1, "First Person" and
        // the chase options are off and "Third Person" is live.
        gui.enabled = was && IsCamFirstPerson != 1;
        if (gui.Button({0.07f * w, 0.35f * h, 0.21f * w, 0.1f * h}, "First Person")) {
            IsCamFirstPerson = 1;
            // The view choice is stored on the click; the slider values wait for "Accept".
            if (pl::PrefsStore* prefs = Prefs())
                prefs->SetInt(PrefKeys::IsCamFirstPerson, 1);
        }
        gui.enabled = was && IsCamFirstPerson != 0;
        if (gui.Button({0.28f * w, 0.35f * h, 0.21f * w, 0.1f * h}, "Third Person")) {
            IsCamFirstPerson = 0;
            if (pl::PrefsStore* prefs = Prefs())
                prefs->SetInt(PrefKeys::IsCamFirstPerson, 0);
        }
        gui.enabled = was && IsCamFirstPerson != 1;
        if (gui.Button({0.07f * w, 0.5f * h, 0.42f * w, 0.1f * h}, "Third Person Camera Options")) {
            Click();
            StartCamOptions();
            Showing = kCameraPreviewScreen;
            if (CircleTrans)
                CircleTrans->SetActive(true);
        }
        gui.enabled = was;
        if (gui.Button({0.7f * w, 0.8f * h, 0.2f * w, 0.1f * h}, "Back")) {
            Click();
            Showing = kOptionsScreen;
        }
        return;
    }
    if (Showing != kCameraPreviewScreen)
        return;
    struct SliderRow {
        float boxY;
        const char* label;
        float sliderY;
        float& value;
        float min, max;
    };
    // Each row holds a reference to its field, so writing r.value below changes the member itself.
    // The last two numbers are the slider's range.
    SliderRow rows[4] = {{0.1f, "Camera Offset", 0.23f, CamTargetX, -1.0f, 1.0f},
                         {0.32f, "Camera Distance", 0.45f, CamDistance, 1.5f, 5.0f},
                         {0.54f, "Camera Height", 0.67f, CamHeight, 0.0f, 1.8f},
                         {0.76f, "Camera Damping", 0.89f, CamDamping, 3.0f, 15.0f}};
    for (SliderRow& r : rows) {
        gui.Box({0.07f * w, r.boxY * h, 0.36f * w, 0.2f * h}, "");
        gui.Label({0.1f * w, (r.boxY + 0.02f) * h, 0.3f * w, 0.1f * h}, r.label);
        const float v = gui.HorizontalSlider({0.1f * w, r.sliderY * h, 0.3f * w, 0.1f * h}, r.value, r.min, r.max);
        // The address tells the offset row from the others. Its value is snapped only when the
        // slider moved it, so merely opening the screen does not alter a stored offset.
        r.value = &r.value == &CamTargetX && v != r.value ? menu::SnapCameraOffset(v) : v;
    }
    // The offset runs along the model's own right, so the target swings round with a spun model.
    // With the model at the origin, right along x and an offset of 0.5, it sits at (0.5, 0.677,
    // 0).
    if (Model && followobj)
        followobj->transform().SetPosition(Model->transform().position() + pl::Vector3{0.0f, 0.677f, 0.0f} +
                                           Model->transform().right() * CamTargetX);
    if (SmoothFollow* follow = MenuFollow()) {
        follow->distance = CamDistance;
        follow->height = CamHeight;
        follow->heightDamping = follow->rotationDamping = CamDamping;
    }
    gui.Label({0.55f * w, 0.25f * h, 0.3f * w, 0.2f * h}, "Drag your finger here to see the damping effect.");
    if (gui.Button({0.5f * w, 0.8f * h, 0.2f * w, 0.1f * h}, "Reset To Default")) {
        Click();
        SetCamDefault();
        // Reads the four values back from the store, so slider changes not yet accepted are
        // dropped, and squares the model up again.
        StartCamOptions();
    }
    if (gui.Button({0.7f * w, 0.8f * h, 0.2f * w, 0.1f * h}, "Accept")) {
        Click();
        StopCamOptions(true);
        Showing = kCameraOptionsScreen;
    }
}

// Spinning the model on screen 5 so the chase camera swings after it.
void MenuScript::CamPreviewSpin() {
    if (Showing != kCameraPreviewScreen || !Model)
        return;
    const pl::Input& in = world().input();
    const float w = ScreenWidth(), h = ScreenHeight();
    bool held = in.GetMouseButton(0);
    pl::Vector2 at = in.mousePosition();
    // Mouse and touch share one path. With several touches the last in the list gives the
    // position.
    for (const pl::Touch& t : in.touches()) {
        held |= t.phase == pl::TouchPhase::Began || t.phase == pl::TouchPhase::Moved ||
                t.phase == pl::TouchPhase::Stationary;
        at = t.position;
    }
    if (!held) {
        LastMousePos = {};
        return;
    }
    // Input y counts from the bottom, Gui y from the top. The 0.2 lower bound therefore keeps the
    // drag clear of the buttons, which end at 0.8 of the height in Gui terms.
    if (at.x > 0.5f * w && at.x < w && at.y > 0.2f * h && at.y < 0.9f * h) {
        // A zero LastMousePos means no drag is running. The first frame takes the current point,
        // so dx is 0 and the model does not jump.
        if (LastMousePos.sqrMagnitude() < 1e-10f)
            LastMousePos = at;
        const float dx = at.x - LastMousePos.x;
        LastMousePos = at;
        Model->transform().Rotate(pl::Vector3::up(), -30.0f * dx * world().time().deltaTime(), pl::Space::Self);
    } else {
        LastMousePos = {};
    }
}
