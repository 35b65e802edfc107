#include "rider/CopingScript.h"

#include "platform/Collider.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/RunReports.h"

namespace rider {

pl::GameObject* FindTrannyTemplate(pl::World& world) {
    const RunReports* run = FindRunReports(world);
    return run ? run->TransitionTemplate() : nullptr;
}

}  // namespace rider

namespace {

PlayerScript* RiderOf(pl::Collider& other) {
    return other.transform().root().gameObject().GetComponent<PlayerScript>();
}

}  // namespace

void CopingScript::Reflect(pl::FieldVisitor& v) {
    v.Field("AmICorner", AmICorner);
    v.Field("CornerAngle", CornerAngle);
    v.Field("MapTrannyPfb", MapTrannyPfb);
}

void CopingScript::Start() {
    // The menu scene shows ramps as scenery; nobody rides them there.
    if (world().activeScene() == 0)
        return;
    StartSequence(SpawnTrannyNextFrame());
}

pl::Sequence CopingScript::SpawnTrannyNextFrame() {
    // One frame later the run manager, which starts in the same frame as the
    // map, is certainly there to be asked.
    co_await pl::NextFrame{};
    pl::GameObject* tpl = rider::FindTrannyTemplate(world());
    if (!tpl)
        tpl = MapTrannyPfb.get();
    if (tpl)
        SpawnTranny(*tpl);
}

void CopingScript::OnTriggerEnter(pl::Collider& other) {
    PlayerScript* rider = RiderOf(other);
    if (!rider)
        return;
    const pl::Transform& root = rider->transform();
    // Up the face: no higher above the lip than his forward axis rises.
    const float a = root.position().y;
    const float b = root.forward().y;
    const float c = transform().position().y;
    if (c >= a - b)
        rider->VertAir(&gameObject());
    else if (world().time().time() > rider->LastTranny + 1.0f)
        rider->VertSlide(&gameObject(), false, 0.0f);
}

void CopingScript::OnTriggerExit(pl::Collider& other) {
    if (PlayerScript* rider = RiderOf(other))
        rider->StopSlide(&gameObject());
}

pl::GameObject* CopingScript::SpawnTranny(const pl::GameObject& trannyTemplate) {
    pl::Transform& t = transform();
    const pl::Vector3 at = t.position() - t.forward() + pl::Vector3(0.0f, 3.0f, 0.0f);
    pl::GameObject* copy = world().Instantiate(trannyTemplate, at, t.rotation());
    auto* ownBox = gameObject().GetComponent<pl::BoxCollider>();
    auto* copyBox = copy->GetComponent<pl::BoxCollider>();
    if (ownBox && copyBox) {
        pl::Vector3 size = copyBox->size();
        size.x = ownBox->size().x;
        copyBox->SetSize(size);
    }
    copy->transform().SetParent(t.parent(), true);
    m_tranny = copy;
    return copy;
}
