/*
 * Builds the chase camera's template and the balance meter that hangs in front of it. The meter is
 * assembled from flat bands, one mesh and one material per colour, with the needle as a separate
 * child so that it can turn alone. The template builder puts the meter under the camera, gives it
 * the grind placement, hides it, and hands back the objects along with both placements, so the
 * rider can later switch between them.
 */
#include "content/rider/MainCamTemplate.h"

#include <algorithm>
#include <cmath>

#include "content/rider/RiderShapes.h"
#include "platform/MeshRenderer.h"

namespace parkline {

using pl::Vector2;
using pl::Vector3;

namespace {

constexpr float kDialRadius = 0.055f;
constexpr float kDialWidth = 0.014f;
constexpr float kDialDepth = 0.002f;

// Unlit, so the dial colours read the same whatever the light in the park.
pl::MaterialPtr Flat(const char* name, pl::Color c) {
    pl::MaterialPtr m = pl::MakeMaterial(name, c);
    m->unlit = true;
    return m;
}

// A band of the dial from angle a0 to a1 (degrees from +z towards +x).
void Arc(ShapeBuilder& b, float a0, float a1, float inner, float outer, float y) {
    // One slice per 6 degrees and at least two: the 60 degree green band gets 10 slices, the 192
    // degree backing 32. Each slice starts at the angle where the one before ended, which leaves
    // no gaps.
    const int steps = std::max(2, static_cast<int>(std::fabs(a1 - a0) / 6.0f));
    for (int i = 0; i < steps; ++i) {
        float t0 = (a0 + (a1 - a0) * static_cast<float>(i) / steps) * pl::Mathf::Deg2Rad;
        float t1 = (a0 + (a1 - a0) * static_cast<float>(i + 1) / steps) * pl::Mathf::Deg2Rad;
        // Sine goes to x and cosine to z, so angle 0 lies on +z and positive angles lean to +x,
        // matching the way the needle turns.
        std::vector<Vector2> outline = {{std::sin(t0) * inner, std::cos(t0) * inner},
                                        {std::sin(t0) * outer, std::cos(t0) * outer},
                                        {std::sin(t1) * outer, std::cos(t1) * outer},
                                        {std::sin(t1) * inner, std::cos(t1) * inner}};
        b.Prism(outline, {0, y, 0}, Vector3::right(), Vector3::forward(), kDialDepth);
    }
}

// Takes over the finished mesh. The meter is a display, so it neither casts shadows into the scene
// nor receives them.
void Add(pl::World& world, pl::Transform& parent, const char* name, pl::MeshPtr mesh,
         const pl::MaterialPtr& mat) {
    pl::GameObject* o = world.CreateGameObject(name, &parent);
    auto* r = o->AddComponent<pl::MeshRenderer>(std::move(mesh), mat);
    r->shadowCastingMode = pl::ShadowCastingMode::Off;
    r->receiveShadows = false;
}

}  // namespace

BalanceMeterPlacements DefaultBalanceMeterPlacements() {
    BalanceMeterPlacements p;
    // Grinds: above the rider, face to the camera, the needle swinging left
    // and right like the rider's lean.
    p.pos[0] = {0.0f, 0.21f, 0.6f};
    // The -90 about x stands the dial up: its +z, where the needle rests, becomes up, and its +y
    // face looks back along -z to the camera.
    p.eul[0] = {-90.0f, 0.0f, 0.0f};
    // Manuals: beside the rider, turned a quarter so that the needle, which
    // points at the rider at Balance 0, swings up towards 1 (the front wheel
    // too high in a manual) and down towards -1.
    p.pos[1] = {0.2f, 0.0f, 0.6f};
    p.eul[1] = {0.0f, -90.0f, 90.0f};
    return p;
}

pl::GameObject* BuildBalanceMeter(pl::World& world, pl::Transform& parent) {
    pl::GameObject* meter = world.CreateGameObject(kBalanceMeterName, &parent);
    const float inner = kDialRadius - kDialWidth;
    ShapeBuilder back("BalanceBack"), green("BalanceGreen"), yellow("BalanceYellow"), red("BalanceRed");
    // The backing sits one depth below the bands and reaches 0.006 past them on both radii and 6
    // degrees past each end, which leaves a dark rim around the colours.
    Arc(back, -96.0f, 96.0f, inner - 0.006f, kDialRadius + 0.006f, -kDialDepth);
    back.Cylinder({0, -kDialDepth * 1.5f, 0}, {0, kDialDepth, 0}, 0.012f, 12);
    // With the needle at 90 x Balance degrees, green covers Balance up to 1/3 either way, yellow
    // up to 2/3 and red the rest. A Balance of 0.5 gives 45 degrees, in the yellow.
    Arc(green, -30.0f, 30.0f, inner, kDialRadius, 0.0f);
    Arc(yellow, -60.0f, -30.0f, inner, kDialRadius, 0.0f);
    Arc(yellow, 30.0f, 60.0f, inner, kDialRadius, 0.0f);
    Arc(red, -90.0f, -60.0f, inner, kDialRadius, 0.0f);
    Arc(red, 60.0f, 90.0f, inner, kDialRadius, 0.0f);
    Add(world, meter->transform(), "Rim", back.Finish(), Flat("BalanceBack", {0.08f, 0.08f, 0.1f}));
    Add(world, meter->transform(), "Green", green.Finish(), Flat("BalanceGreen", {0.2f, 0.85f, 0.25f}));
    Add(world, meter->transform(), "Yellow", yellow.Finish(), Flat("BalanceYellow", {1.0f, 0.8f, 0.1f}));
    Add(world, meter->transform(), "Red", red.Finish(), Flat("BalanceRed", {0.95f, 0.15f, 0.12f}));

    // The needle's origin is the dial's centre, so a turn about its own y swings the tip along the
    // bands. It is raised above them to stay visible, and its tip at 0.059 ends just inside the
    // rim at 0.061.
    pl::GameObject* needle = world.CreateGameObject(kBalanceFrontName, &meter->transform());
    ShapeBuilder n("BalanceNeedle");
    n.Prism({{-0.0035f, 0.0f},
             {0.0035f, 0.0f},
             {0.0012f, kDialRadius + 0.004f},
             {-0.0012f, kDialRadius + 0.004f}},
            {0, kDialDepth * 1.5f, 0}, Vector3::right(), Vector3::forward(), kDialDepth);
    n.Cylinder({0, kDialDepth, 0}, {0, kDialDepth * 2.5f, 0}, 0.006f, 10);
    auto* r = needle->AddComponent<pl::MeshRenderer>(n.Finish(), Flat("BalanceNeedle", {1.0f, 1.0f, 1.0f}));
    r->shadowCastingMode = pl::ShadowCastingMode::Off;
    r->receiveShadows = false;
    return meter;
}

MainCamTemplateParts BuildMainCamTemplate(pl::World& world) {
    MainCamTemplateParts parts;
    pl::GameObject* root = world.CreateTemplate(kMainCamTemplateName);
    root->tag = kMainCameraTag;
    auto* cam = root->AddComponent<pl::Camera>();
    cam->fieldOfView = kChaseFieldOfView;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 600.0f;
    pl::GameObject* meter = BuildBalanceMeter(world, root->transform());
    parts.placements = DefaultBalanceMeterPlacements();
    // Starts at entry 0, the grind placement.
    meter->transform().SetLocalPosition(parts.placements.pos[0]);
    meter->transform().SetLocalEulerAngles(parts.placements.eul[0]);
    meter->SetActive(false);
    parts.root = root;
    parts.camera = cam;
    parts.balanceMeter = meter;
    // Looked up by name, so the needle must keep kBalanceFrontName as a direct child of the meter.
    pl::Transform* front = meter->transform().Find(kBalanceFrontName);
    parts.balanceFront = front ? &front->gameObject() : nullptr;
    return parts;
}

}  // namespace parkline
