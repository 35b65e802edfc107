// PlayerScript: the first-person view. The chase camera's set-up is a step
// of the start sequence (PlayerScript.cpp); the camera behaviours
// themselves live in camera/.
#include "camera/SmoothFollow.h"
#include "platform/Camera.h"
#include "rider/PlayerScript.h"

namespace {

constexpr float kFirstPersonFov = 75.0f;
// Relative to EyeTransform: looking ahead over the bars...
constexpr pl::Vector3 kForwardPos{0.0f, 0.11f, -0.246f};
constexpr pl::Vector3 kForwardEuler{30.0f, 0.0f, 0.0f};
// ...and, riding backwards on the ground, on a rail or along a wall,
// looking back over the shoulder the way he travels.
constexpr pl::Vector3 kFakiePos{-0.014f, 0.11f, -0.119f};
constexpr pl::Vector3 kFakieEuler{37.0f, 264.0f, 330.0f};

}  // namespace

void PlayerScript::FirstPersonCamSetup() {
    // During a fall the camera belongs to the rag doll.
    if (Falling || !MainCam)
        return;
    if (auto* follow = MainCam->GetComponent<SmoothFollow>())
        follow->enabled = false;
    if (EyeTransform) {
        pl::Transform& cam = MainCam->transform();
        cam.SetPosition(EyeTransform->position());
        cam.SetParent(EyeTransform.get(), true);
    }
    SetCamFirstPerson();
}

void PlayerScript::SetCamFirstPerson() {
    if (Falling || !MainCam)
        return;
    pl::Transform& cam = MainCam->transform();
    if (auto* camera = MainCam->GetComponent<pl::Camera>())
        camera->fieldOfView = kFirstPersonFov;
    cam.SetLocalPosition(kForwardPos);
    cam.SetLocalEulerAngles(kForwardEuler);
    // In the air without a wall ride the forward view stays, even fakie.
    const bool onSomething = Grounded || Sliding != nullptr || (!Grounded && WallRiding);
    if (RunningFakie && onSomething) {
        cam.SetLocalPosition(kFakiePos);
        cam.SetLocalEulerAngles(kFakieEuler);
    }
}
