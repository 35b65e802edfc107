#pragma once
// A character joint ties its object's Rigidbody to `connectedBody` (or to
// the world when that is null) at `anchor`, allowing swing inside an
// elliptic cone and a limited twist: the joint of a rag doll's limb.
//
// `axis` is the twist axis and `swingAxis` the axis swing 1 turns about, both
// in the object's local space; swing 2 turns about the axis at right angles
// to both. Limits are in degrees. The joint's rest pose is the relative pose
// of the two bodies when the joint is first built (the first step or ray cast
// after it appears or is changed).
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/physics/ProxyLink.h"

namespace pl {

class Rigidbody;

namespace physics {
struct JointProxy;
class Core;
}  // namespace physics

class CharacterJoint : public Component {
    PL_COMPONENT(CharacterJoint)
public:
    CharacterJoint() = default;
    CharacterJoint(const CharacterJoint& o);
    ~CharacterJoint() override;

    Rigidbody* connectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return m_anchor; }
    void SetAnchor(Vector3 localPoint);
    Vector3 axis() const { return m_axis; }
    void SetAxis(Vector3 localAxis);
    Vector3 swingAxis() const { return m_swingAxis; }
    void SetSwingAxis(Vector3 localAxis);

    float lowTwistLimit() const { return m_lowTwist; }
    float highTwistLimit() const { return m_highTwist; }
    void SetTwistLimits(float low, float high);  // -177..177, low <= high
    float swing1Limit() const { return m_swing1; }
    float swing2Limit() const { return m_swing2; }
    void SetSwingLimits(float swing1, float swing2);  // 0..177

    // Preprocessing is a solver hint only; it is kept for the designer data.
    bool enablePreprocessing() const { return m_enablePreprocessing; }
    void SetEnablePreprocessing(bool on) { m_enablePreprocessing = on; }
    // With projection on, a connected body that drifts further than
    // `projectionDistance` from the anchor is put back on it after the step,
    // so a hard hit cannot tear a limb off.
    bool enableProjection() const { return m_enableProjection; }
    void SetEnableProjection(bool on) { m_enableProjection = on; }
    float projectionDistance() const { return m_projectionDistance; }
    void SetProjectionDistance(float distance);

    void OnAttached() override;
    void OnDetaching() override;
    void OnActiveInHierarchyChanged(bool active) override;
    // Lists connectedBody, so a copied rag doll's joints point at the copied bodies.
    void Reflect(FieldVisitor& visitor) override;

private:
    // `frames`: the rest pose is taken again when the joint is rebuilt.
    void Changed(bool frames);

    Ref<Rigidbody> m_connectedBody;
    Vector3 m_anchor{};
    Vector3 m_axis{1, 0, 0};
    Vector3 m_swingAxis{0, 1, 0};
    float m_lowTwist = -20.0f;
    float m_highTwist = 70.0f;
    float m_swing1 = 40.0f;
    float m_swing2 = 40.0f;
    bool m_enablePreprocessing = true;
    bool m_enableProjection = false;
    float m_projectionDistance = 0.1f;
    physics::ProxyLink<physics::JointProxy> m_link;
    physics::RefusalLog m_refusals;
    friend class physics::Core;
};

}  // namespace pl
