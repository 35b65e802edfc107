// PlayerScript: grinds, slides, manuals and wall rides. Their mechanics
// arrive with the grinds and vert issue; until then a rail never takes the
// rider (so the grind and manual steps of the update are never reached) and
// each operation reports once that it was called. The small helpers the
// direction switch on a rail needs are here already.
#include "platform/Collider.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"

namespace {
constexpr float kBikeRailSize = 1.0f;
constexpr float kBikeRailCenter = 0.2f;
constexpr float kBikeRailShortFor = 0.2f;  // seconds
}  // namespace

void PlayerScript::Slide(pl::GameObject* /*trans*/, float /*railwidth*/, bool /*rightonly*/) {
    // arrives with the grinds and vert issue
    Pending("Slide");
}

void PlayerScript::StopSlide(pl::GameObject* /*trans*/) {
    // arrives with the grinds and vert issue
    Pending("StopSlide");
}

void PlayerScript::ForceStopSlide() {
    // arrives with the grinds and vert issue
    Pending("ForceStopSlide");
}

void PlayerScript::FallOffSlide(int /*dir*/) {
    // arrives with the grinds and vert issue
    Pending("FallOffSlide");
}

void PlayerScript::BalanceCalc() {
    // arrives with the grinds and vert issue
    Pending("BalanceCalc");
}

pl::Sequence PlayerScript::StopMan() {
    // arrives with the grinds and vert issue
    Pending("StopMan");
    co_return;
}

bool PlayerScript::MoveTowards() {
    // arrives with the grinds and vert issue; a lock-in never holds the rider until then
    Pending("MoveTowards");
    LockForMove = 0;
    return true;
}

void PlayerScript::GrindStep() {
    // arrives with the grinds and vert issue
    Pending("GrindStep");
}

void PlayerScript::ManualEndStep() {
    // arrives with the grinds and vert issue
    Pending("ManualEndStep");
}

void PlayerScript::WallRideStep() {
    // arrives with the grinds and vert issue; the landing ends the ride until then
    Pending("WallRideStep");
}

void PlayerScript::ResetBikeRail() {
    pl::Transform* rail = Root().Find("BikeRail");
    if (!rail)
        return;
    auto* box = rail->gameObject().GetComponent<pl::BoxCollider>();
    if (!box)
        return;
    pl::Vector3 size = box->size();
    size.z = kBikeRailSize;
    box->SetSize(size);
    pl::Vector3 center = box->center();
    center.z = kBikeRailCenter;
    box->SetCenter(center);
}

pl::Sequence PlayerScript::ResetBikeRailLater() {
    co_await pl::WaitForSeconds{kBikeRailShortFor};
    ResetBikeRail();
}

pl::Quaternion PlayerScript::GetModelRot() {
    if (!Model)
        return pl::Quaternion::identity();
    if (SaltoRotated == 0.0f || !SaltoObj)
        return Model->transform().rotation();
    // The model's rotation with the flip taken out.
    const float angle = SaltoRotated * SaltoDir;
    SaltoObj->Rotate(pl::Vector3::right(), -angle, pl::Space::Self);
    const pl::Quaternion r = Model->transform().rotation();
    SaltoObj->Rotate(pl::Vector3::right(), angle, pl::Space::Self);
    return r;
}
