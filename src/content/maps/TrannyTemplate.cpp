#include "content/maps/TrannyTemplate.h"

#include "platform/Collider.h"
#include "rider/TrannyScript.h"

namespace parkline {

pl::GameObject* CreateTrannyTemplate(pl::World& world) {
    pl::GameObject* tpl = world.CreateTemplate("TrannyPfb");
    auto* box = tpl->AddComponent<pl::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({1.0f, kTrannyBoxHeight, kTrannyBoxDepth});
    tpl->AddComponent<TrannyScript>();
    return tpl;
}

}  // namespace parkline
