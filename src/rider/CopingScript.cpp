#include "rider/CopingScript.h"

#include "platform/Collider.h"
#include "platform/World.h"

namespace rider {

namespace {

// Picks the object reference listed as "TrannyPfb".
class TrannyFieldReader : public pl::FieldVisitorBase {
public:
    using pl::FieldVisitorBase::Field;
    void Field(const char* name, pl::RefBase& ref) override {
        if (found || std::string_view(name) != "TrannyPfb")
            return;
        found = dynamic_cast<pl::GameObject*>(ref.object());
    }
    pl::GameObject* found = nullptr;
};

}  // namespace

pl::GameObject* FindTrannyTemplate(pl::World& world) {
    pl::GameObject* manager = world.Find(kRunManagerName);
    if (!manager)
        return nullptr;
    TrannyFieldReader reader;
    for (pl::Behaviour* b : manager->GetComponents<pl::Behaviour>()) {
        b->Reflect(reader);
        if (reader.found)
            return reader.found;
    }
    return nullptr;
}

}  // namespace rider

void CopingScript::Reflect(pl::FieldVisitor& v) {
    v.Field("AmICorner", AmICorner);
    v.Field("CornerAngle", CornerAngle);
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
    if (pl::GameObject* tpl = rider::FindTrannyTemplate(world()))
        SpawnTranny(*tpl);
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
