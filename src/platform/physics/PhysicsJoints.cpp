// Character joints as Bullet cone-twist constraints.
//
// The constraint frame's x axis is the twist axis; Bullet's swing span 1 is
// the turn about the frame's z axis and span 2 about its y axis, so the swing
// axis goes on z. Bullet's twist limit is symmetric, so an uneven range
// [low, high] is a symmetric span about its middle, with the joint's own frame
// turned by that middle.
#include <algorithm>
#include <cmath>

#include "platform/CharacterJoint.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"
#include "platform/physics/CoreHelpers.h"
#include "platform/physics/PhysicsCore.h"

namespace pl::physics {

namespace {

constexpr float kMaxLimit = 177.0f;
constexpr float kAnchorErp = 0.8f;

// The joint frame in its own object's axes: x along the twist axis, z along
// the swing axis made square to it.
btMatrix3x3 JointBasis(Vector3 axis, Vector3 swingAxis) {
    Vector3 x = axis.normalized();
    if (x.sqrMagnitude() == 0.0f)
        x = Vector3::right();
    Vector3 z = (swingAxis - x * Vector3::Dot(swingAxis, x)).normalized();
    if (z.sqrMagnitude() == 0.0f) {
        // Any axis square to the twist axis will do.
        const Vector3 helper = std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::forward();
        z = Vector3::Cross(x, helper).normalized();
    }
    const Vector3 y = Vector3::Cross(z, x);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

float Radians(float degrees) {
    return std::clamp(degrees, 0.0f, kMaxLimit) * Mathf::Deg2Rad;
}

}  // namespace

bool Core::BuildFrames(JointProxy& jp, BodyProxy& a, BodyProxy* b) {
    const CharacterJoint& j = *jp.joint;
    const Transform& ta = a.rb->transform();
    const btTransform aPose = RigidPose(ta);
    if (!IsFinite(aPose) || (b && !IsFinite(RigidPose(b->rb->transform()))))
        return false;
    jp.frameA =
        btTransform(JointBasis(j.m_axis, j.m_swingAxis), ToBt(Vector3::Scale(ta.lossyScale(), j.m_anchor)));
    // The rest pose is the bodies' relative pose now: the other end's frame
    // sits where the joint frame is in the world at this moment.
    const btTransform inWorld = aPose * jp.frameA;
    jp.frameB = b ? RigidPose(b->rb->transform()).inverse() * inWorld : inWorld;
    jp.builtConnected = b ? static_cast<Object*>(b->rb) : nullptr;
    jp.framesBuilt = true;
    return true;
}

void Core::ReconcileJoint(JointProxy& jp) {
    CharacterJoint& j = *jp.joint;
    GameObject& go = j.gameObject();
    Rigidbody* own = go.GetComponent<Rigidbody>();
    BodyProxy* a = own ? own->m_link.get() : nullptr;
    Rigidbody* connected = j.m_connectedBody.get();
    BodyProxy* b = connected ? connected->m_link.get() : nullptr;
    const bool connectedReady = !connected || (b && b->core == this && b->inWorld);
    const bool want =
        go.activeInHierarchy() && a && a->core == this && a->inWorld && connectedReady && a != b;

    if (jp.constraint && (!want || jp.a != a || jp.b != b || jp.changed || !(a->comLocal == jp.comA) ||
                          (b && !(b->comLocal == jp.comB))))
        DestroyConstraint(jp);
    if (!want || jp.constraint)
        return;

    if (!jp.framesBuilt || jp.builtConnected != static_cast<Object*>(connected)) {
        if (!BuildFrames(jp, *a, b))
            return;
    }
    jp.changed = false;

    const float low = std::clamp(j.m_lowTwist, -kMaxLimit, kMaxLimit);
    const float high = std::clamp(j.m_highTwist, low, kMaxLimit);
    const float middle = (low + high) * 0.5f * Mathf::Deg2Rad;
    const float span = (high - low) * 0.5f * Mathf::Deg2Rad;
    // Bullet measures the twist of this end against the other, the opposite
    // way round to the game's sense of turning about the axis.
    const btTransform turned = jp.frameA * btTransform(btQuaternion(btVector3(1, 0, 0), -middle));
    jp.comFrameA = Translation(-a->comLocal) * turned;
    jp.comFrameB = b ? Translation(-b->comLocal) * jp.frameB : jp.frameB;
    jp.comA = a->comLocal;
    jp.comB = b ? b->comLocal : Vector3{};
    btRigidBody& other = b ? *b->body : btTypedConstraint::getFixedBody();
    jp.constraint = std::make_unique<btConeTwistConstraint>(*a->body, other, jp.comFrameA, jp.comFrameB);
    jp.constraint->setLimit(Radians(j.m_swing1), Radians(j.m_swing2), span);
    // Stiffer than Bullet's default hold on the anchor: limbs flung hard must not stretch.
    for (int axis = 0; axis < 3; ++axis)
        jp.constraint->setParam(BT_CONSTRAINT_ERP, kAnchorErp, axis);
    // The two ends of a limb overlap at the joint; they must not fight it.
    m_world->addConstraint(jp.constraint.get(), true);
    jp.a = a;
    jp.b = b;
    a->joints.push_back(&jp);
    if (b)
        b->joints.push_back(&jp);
}

void Core::ProjectJoints() {
    for (auto& jpPtr : m_joints) {
        JointProxy& jp = *jpPtr;
        if (!jp.constraint || !jp.b || !jp.joint->m_enableProjection || jp.a->kinematic)
            continue;
        const btVector3 anchorA = jp.a->body->getWorldTransform() * jp.comFrameA.getOrigin();
        const btVector3 anchorB = jp.b->body->getWorldTransform() * jp.comFrameB.getOrigin();
        const btVector3 gap = anchorB - anchorA;
        const btScalar length = gap.length();
        const float allowed = std::max(0.0f, jp.joint->m_projectionDistance);
        if (!(length > allowed))
            continue;
        // Move the joint's own body (the limb) back to within the allowed distance of its parent.
        btTransform pose = jp.a->body->getWorldTransform();
        pose.setOrigin(pose.getOrigin() + gap * ((length - allowed) / length));
        jp.a->body->setWorldTransform(pose);
        jp.a->body->setInterpolationWorldTransform(pose);
    }
}

}  // namespace pl::physics
