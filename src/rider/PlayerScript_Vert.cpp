// PlayerScript: vert airs, coping grinds, transitions and drop-ins. They
// arrive with the grinds and vert issue; until then copings and transition
// volumes leave the rider to ride on, and each operation reports once that
// it was called.
#include "platform/World.h"
#include "rider/PlayerScript.h"

void PlayerScript::VertAir(pl::GameObject* /*from*/) {
    // arrives with the grinds and vert issue
    Pending("VertAir");
}

void PlayerScript::VertSlide(pl::GameObject* /*from*/, bool /*fromramp*/, float /*angle*/) {
    // arrives with the grinds and vert issue
    Pending("VertSlide");
}

void PlayerScript::MoveOnVert() {
    // arrives with the grinds and vert issue; a vert air ends at once until then
    Pending("MoveOnVert");
    VertPoint = pl::Vector3::zero();
    LandPoint = pl::Vector3::zero();
    HitVertPoint = false;
}

void PlayerScript::StartTranny(pl::GameObject* /*tranny*/) {
    // arrives with the grinds and vert issue
    Pending("StartTranny");
}

void PlayerScript::TransitionStep() {
    // arrives with the grinds and vert issue; a transition ends at once until then
    Pending("TransitionStep");
    Trannying = nullptr;
}

void PlayerScript::DropDown() {
    // arrives with the grinds and vert issue
    Pending("DropDown");
}
