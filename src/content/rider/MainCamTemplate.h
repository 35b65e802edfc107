#pragma once
// The camera template "MainCamPfb": a camera tagged "MainCamera" with the
// balance meter in front of it.
//
//   MainCamPfb                Camera, tag "MainCamera"
//     BalanceMeter            hidden; placed by the rider at BalanceMeterPos /
//       Dial, Rim              BalanceMeterEul (entry 0 grinds, 1 manuals)
//       BalanceFront          the needle; the rider turns it to (0, 90 x Balance, 0)
//
// The meter is a half dial lying in its local x-z plane, face up (+y): the
// needle points along +z at Balance 0 and sweeps to +x at 1 and -x at -1.
// The placements turn that face towards the camera. The dial's ends are red
// (the needle there throws the rider off), the middle green.
//
// The chase camera behaviour (SmoothFollow) is attached to the root by a
// later step; the run manager points it at the rider.
#include <array>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/World.h"

namespace parkline {

inline constexpr const char* kMainCamTemplateName = "MainCamPfb";
inline constexpr const char* kMainCameraTag = "MainCamera";
inline constexpr const char* kBalanceMeterName = "BalanceMeter";
inline constexpr const char* kBalanceFrontName = "BalanceFront";
inline constexpr float kChaseFieldOfView = 60.0f;

// The rider's BalanceMeterPos and BalanceMeterEul: the meter's local
// position and Euler angles under the camera.
struct BalanceMeterPlacements {
    std::array<pl::Vector3, 2> pos;
    std::array<pl::Vector3, 2> eul;
};
BalanceMeterPlacements DefaultBalanceMeterPlacements();

struct MainCamTemplateParts {
    pl::Ref<pl::GameObject> root;
    pl::Ref<pl::Camera> camera;
    pl::Ref<pl::GameObject> balanceMeter;
    pl::Ref<pl::GameObject> balanceFront;
    BalanceMeterPlacements placements;

    bool ok() const { return root != nullptr; }
};

MainCamTemplateParts BuildMainCamTemplate(pl::World& world);

// The meter alone under `parent` (a map's own camera can carry one too).
pl::GameObject* BuildBalanceMeter(pl::World& world, pl::Transform& parent);

}  // namespace parkline
