/*
 * Sets the whole pose afresh from the target each frame.
 */
#include "camera/UnsmoothFollow.h"

void UnsmoothFollow::LateUpdate() {
    pl::Transform* f = Follow.get();
    if (!f)
        return;
    pl::Transform& self = transform();
    self.SetPosition(f->position() + f->right() * PosOffset.y + f->forward() * PosOffset.x);
    self.SetRotation(f->rotation());
    // Turned after the rotation is overwritten, so the roll cannot accumulate.
    self.Rotate(pl::Vector3::forward(), 90.0f, pl::Space::Self);
}

void UnsmoothFollow::Reflect(pl::FieldVisitor& v) {
    v.Field("Follow", Follow);
    v.Field("PosOffset", PosOffset);
}
