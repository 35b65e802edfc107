/*
 * Holds a joint's settings and passes changes on to the physics core through m_link, the joint's
 * proxy there. OnAttached registers the joint if the world has a PhysicsWorld; OnDetaching and the
 * destructor take it out again. While there is no proxy the setters just store their values. A
 * change to the connected body, anchor or axes has the rest pose taken again, while a change of
 * limits keeps it.
 */
#include "platform/CharacterJoint.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "platform/physics/PhysicsCore.h"
#include "platform/physics/Refuse.h"

namespace pl {

using physics::Refusal;

// m_link and m_refusals are deliberately not copied: the proxy belongs to the source joint, and
// the copy is registered on its own when it is attached.
CharacterJoint::CharacterJoint(const CharacterJoint& o)
    : Component(o),
      m_connectedBody(o.m_connectedBody),
      m_anchor(o.m_anchor),
      m_axis(o.m_axis),
      m_swingAxis(o.m_swingAxis),
      m_lowTwist(o.m_lowTwist),
      m_highTwist(o.m_highTwist),
      m_swing1(o.m_swing1),
      m_swing2(o.m_swing2),
      m_enablePreprocessing(o.m_enablePreprocessing),
      m_enableProjection(o.m_enableProjection),
      m_projectionDistance(o.m_projectionDistance) {}

CharacterJoint::~CharacterJoint() {
    // Covers a joint destroyed while still registered; without this the core would keep a proxy
    // for a dead component.
    if (auto* jp = m_link.get())
        jp->core->RemoveJoint(*jp);
}

void CharacterJoint::OnAttached() {
    if (auto* physics = world().service<PhysicsWorld>())
        physics->core().AddJoint(*this);
}

void CharacterJoint::OnDetaching() {
    if (auto* jp = m_link.get())
        jp->core->RemoveJoint(*jp);
}

void CharacterJoint::OnActiveInHierarchyChanged(bool) {
    // The new state is not passed on; false keeps the rest pose across switching off and on.
    if (auto* jp = m_link.get())
        jp->core->JointChanged(*jp, false);
}

void CharacterJoint::Changed(bool frames) {
    if (auto* jp = m_link.get())
        jp->core->JointChanged(*jp, frames);
}

Rigidbody* CharacterJoint::connectedBody() const {
    return m_connectedBody.get();
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
    m_connectedBody = body;
    Changed(true);
}

void CharacterJoint::SetAnchor(Vector3 localPoint) {
    // A refused value leaves the old anchor in force and does not disturb the built joint.
    if (!physics::Finite(localPoint)) {
        physics::LogRefusal(m_refusals, Refusal::Anchor, *this, "a non-finite joint anchor");
        return;
    }
    m_anchor = localPoint;
    Changed(true);
}

void CharacterJoint::SetAxis(Vector3 localAxis) {
    if (!physics::Finite(localAxis)) {
        physics::LogRefusal(m_refusals, Refusal::Axis, *this, "a non-finite joint axis");
        return;
    }
    m_axis = localAxis;
    Changed(true);
}

void CharacterJoint::SetSwingAxis(Vector3 localAxis) {
    if (!physics::Finite(localAxis)) {
        physics::LogRefusal(m_refusals, Refusal::Axis, *this, "a non-finite joint axis");
        return;
    }
    m_swingAxis = localAxis;
    Changed(true);
}

void CharacterJoint::SetTwistLimits(float low, float high) {
    if (!std::isfinite(low) || !std::isfinite(high)) {
        physics::LogRefusal(m_refusals, Refusal::Limit, *this, "a non-finite joint limit");
        return;
    }
    // Limits given the wrong way round are accepted: (70, -20) is stored as low -20, high 70.
    if (low > high)
        std::swap(low, high);
    m_lowTwist = low;
    m_highTwist = high;
    Changed(false);
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
    if (!std::isfinite(swing1) || !std::isfinite(swing2)) {
        physics::LogRefusal(m_refusals, Refusal::Limit, *this, "a non-finite joint limit");
        return;
    }
    // The cone is symmetric, so only the size of each angle counts: -40 is stored as 40.
    m_swing1 = std::fabs(swing1);
    m_swing2 = std::fabs(swing2);
    Changed(false);
}

void CharacterJoint::SetProjectionDistance(float distance) {
    if (!std::isfinite(distance))
        return;
    // Negative distances become 0. The value is only stored; the joint is not rebuilt for it.
    m_projectionDistance = distance < 0.0f ? 0.0f : distance;
}

void CharacterJoint::Reflect(FieldVisitor& visitor) {
    visitor.Field("connectedBody", m_connectedBody);
    // The visitor may write to what it is given, so it gets copies, and edited values then go
    // through the setters with their checks.
    Vector3 anchor = m_anchor, axis = m_axis, swingAxis = m_swingAxis;
    float low = m_lowTwist, high = m_highTwist, swing1 = m_swing1, swing2 = m_swing2;
    bool preprocessing = m_enablePreprocessing, projection = m_enableProjection;
    visitor.Field("anchor", anchor);
    visitor.Field("axis", axis);
    visitor.Field("swingAxis", swingAxis);
    visitor.Field("lowTwistLimit", low);
    visitor.Field("highTwistLimit", high);
    visitor.Field("swing1Limit", swing1);
    visitor.Field("swing2Limit", swing2);
    visitor.Field("enablePreprocessing", preprocessing);
    visitor.Field("enableProjection", projection);
    // Compared first because SetAnchor would have the rest pose taken again even for an equal
    // value, and merely listing the fields must not do that.
    if (!(anchor == m_anchor))
        SetAnchor(anchor);
    if (!(axis == m_axis))
        SetAxis(axis);
    if (!(swingAxis == m_swingAxis))
        SetSwingAxis(swingAxis);
    // The setter takes both limits, so a change to either one sends the pair.
    if (low != m_lowTwist || high != m_highTwist)
        SetTwistLimits(low, high);
    if (swing1 != m_swing1 || swing2 != m_swing2)
        SetSwingLimits(swing1, swing2);
    m_enablePreprocessing = preprocessing;
    m_enableProjection = projection;
}

}  // namespace pl
