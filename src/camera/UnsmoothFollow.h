#pragma once
// A rigid follower: sticks its object to `Follow` every frame, without lag,
// offset in the followed object's own axes, and rolled a quarter turn about
// its own forward axis.
//
// Callbacks: LateUpdate only (after every Update, like the chase camera).
// It moves and turns its own object; an empty `Follow` leaves it alone.
#include "platform/Behaviour.h"
#include "platform/Transform.h"

class UnsmoothFollow : public pl::Behaviour {
    PL_COMPONENT(UnsmoothFollow)
public:
    pl::Ref<pl::Transform> Follow;
    // x along the followed object's forward axis, y along its right axis;
    // z is not used.
    pl::Vector3 PosOffset;

    void LateUpdate() override;
    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }
};
