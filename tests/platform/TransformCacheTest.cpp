// Cached world values must always equal the chain computed afresh, to the
// bit, whatever order moves, reparenting, destroys and reads come in: a stale
// cache would move a rider piece, a stale version would leave a body unsynced.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "WorldFixture.h"
#include "platform/Transform.h"

using namespace pl;
using pltest::WorldTest;

namespace {

struct Fresh {
    Matrix4x4 matrix;
    Quaternion rotation;
    Vector3 scale;
};

// The chain walked from the top, the way an uncached transform computes it.
Fresh Recompute(const Transform& t) {
    Fresh f;
    const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    if (const Transform* p = t.parent()) {
        Fresh pf = Recompute(*p);
        f.matrix = pf.matrix * local;
        f.rotation = (pf.rotation * t.localRotation()).normalized();
        f.scale = Vector3::Scale(pf.scale, t.localScale());
    } else {
        f.matrix = local;
        f.rotation = t.localRotation();
        f.scale = t.localScale();
    }
    return f;
}

void ExpectSameBits(const Transform& t, const std::string& where) {
    Fresh f = Recompute(t);
    const Matrix4x4& m = t.localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_EQ(m.m[c][r], f.matrix.m[c][r]) << where;
    Quaternion q = t.rotation();
    ASSERT_EQ(q.x, f.rotation.x) << where;
    ASSERT_EQ(q.y, f.rotation.y) << where;
    ASSERT_EQ(q.z, f.rotation.z) << where;
    ASSERT_EQ(q.w, f.rotation.w) << where;
    Vector3 s = t.lossyScale();
    ASSERT_EQ(s.x, f.scale.x) << where;
    ASSERT_EQ(s.y, f.scale.y) << where;
    ASSERT_EQ(s.z, f.scale.z) << where;
    Vector3 p = t.position();
    Vector3 fp = t.parent() ? Recompute(*t.parent()).matrix.MultiplyPoint(t.localPosition()) : t.localPosition();
    ASSERT_EQ(p.x, fp.x) << where;
    ASSERT_EQ(p.y, fp.y) << where;
    ASSERT_EQ(p.z, fp.z) << where;
    Matrix4x4 inv = f.matrix.inverse();
    const Matrix4x4& ci = t.worldToLocalMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_EQ(ci.m[c][r], inv.m[c][r]) << where;
}

}  // namespace

TEST_F(WorldTest, CachedWorldValuesMatchTheChainAfterEveryKindOfChange) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f), angle(-180.0f, 180.0f), scale(0.5f, 2.0f);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 24; ++i) {
        Transform* parent = objects.empty() || i % 5 == 0 ? nullptr : &objects[rng() % objects.size()]->transform();
        objects.push_back(world.CreateGameObject(std::to_string(i), parent));
    }
    for (int step = 0; step < 2000; ++step) {
        Transform& t = objects[rng() % objects.size()]->transform();
        std::string where = "step ";
        where += std::to_string(step);
        switch (rng() % 9) {
            case 0: t.SetLocalPosition({coord(rng), coord(rng), coord(rng)}); break;
            case 1: t.SetPosition({coord(rng), coord(rng), coord(rng)}); break;
            case 2: t.SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)}); break;
            case 3: t.SetRotation(Quaternion::Euler({angle(rng), angle(rng), angle(rng)})); break;
            case 4: t.SetLocalScale({scale(rng), scale(rng), scale(rng)}); break;
            case 5: t.Rotate({0, 1, 0}, angle(rng), rng() % 2 ? Space::Self : Space::World); break;
            case 6: {
                // Reparent, sometimes to the top, never under its own child (refused and logged).
                Transform& other = objects[rng() % objects.size()]->transform();
                if (!other.IsChildOf(t)) t.SetParent(rng() % 4 ? &other : nullptr, rng() % 2);
                break;
            }
            default: break;  // reads only
        }
        // Read a few at random, deep ones included, so caches are cleaned in every order.
        for (int k = 0; k < 3; ++k) ExpectSameBits(objects[rng() % objects.size()]->transform(), where);
    }
    for (GameObject* o : objects) ExpectSameBits(o->transform(), "at the end");
}

TEST_F(WorldTest, AParentsMoveChangesTheVersionOfEveryTransformBelowIt) {
    GameObject* a = world.CreateGameObject("a");
    GameObject* b = world.CreateGameObject("b", &a->transform());
    GameObject* c = world.CreateGameObject("c", &b->transform());
    GameObject* other = world.CreateGameObject("other");
    const uint64_t before = c->transform().version(), otherBefore = other->transform().version();
    a->transform().SetLocalPosition({1, 0, 0});
    EXPECT_NE(c->transform().version(), before);
    EXPECT_EQ(other->transform().version(), otherBefore);
    EXPECT_FLOAT_EQ(c->transform().position().x, 1.0f);
    // Moved out from under its parent, a child no longer follows it.
    c->transform().SetParent(&other->transform());
    a->transform().SetLocalPosition({5, 0, 0});
    EXPECT_FLOAT_EQ(c->transform().position().x, 1.0f);
    // A destroyed parent's child is gone too; the survivor reads its own values.
    world.DestroyImmediate(b);
    EXPECT_FLOAT_EQ(a->transform().position().x, 5.0f);
}

// ---- following another transform ------------------------------------------------

namespace {

struct Offset {
    Vector3 position;
    Quaternion rotation;
};

struct FreshPose {
    Matrix4x4 matrix;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Worked out from scratch: a follower from its target's fresh pose and the
// offsets the test gave it, everything else from its parent chain.
FreshPose Fresh(const Transform& t, const std::map<const Transform*, Offset>& offsets) {
    FreshPose f;
    const Transform* p = t.parent();
    const FreshPose pf = p ? Fresh(*p, offsets) : FreshPose{};
    f.scale = p ? Vector3::Scale(pf.scale, t.localScale()) : t.localScale();
    if (const Transform* target = t.followed()) {
        const FreshPose tf = Fresh(*target, offsets);
        const Offset& o = offsets.at(&t);
        f.position = tf.position + tf.rotation * o.position;
        f.rotation = (tf.rotation * o.rotation).normalized();
        f.matrix = Matrix4x4::TRS(f.position, f.rotation, f.scale);
        return f;
    }
    const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    f.matrix = p ? pf.matrix * local : local;
    f.position = p ? pf.matrix.MultiplyPoint(t.localPosition()) : t.localPosition();
    f.rotation = p ? (pf.rotation * t.localRotation()).normalized() : t.localRotation();
    return f;
}

// Random reparenting with uneven scales builds parents whose matrices lose
// most of a float's digits on the way back; only the others are compared.
bool WellConditioned(const Matrix4x4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(m.m[c][r]) > 20.0f) return false;
    for (int c = 0; c < 3; ++c) {
        const float column = Vector3(m.m[c][0], m.m[c][1], m.m[c][2]).magnitude();
        if (column < 0.2f || column > 5.0f) return false;
    }
    return true;
}

void ExpectFreshBits(const Transform& t, const std::map<const Transform*, Offset>& offsets, const std::string& where) {
    const FreshPose f = Fresh(t, offsets);
    const Matrix4x4& m = t.localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_EQ(m.m[c][r], f.matrix.m[c][r]) << where;
    const Vector3 p = t.position();
    ASSERT_EQ(p.x, f.position.x) << where;
    ASSERT_EQ(p.y, f.position.y) << where;
    ASSERT_EQ(p.z, f.position.z) << where;
    const Quaternion q = t.rotation();
    ASSERT_EQ(q.x, f.rotation.x) << where;
    ASSERT_EQ(q.y, f.rotation.y) << where;
    ASSERT_EQ(q.z, f.rotation.z) << where;
    ASSERT_EQ(q.w, f.rotation.w) << where;
    if (t.followed() && t.parent() && WellConditioned(t.parent()->localToWorldMatrix())) {
        // Its local values put it back where it is, through its parent.
        const Vector3 back = t.parent()->TransformPoint(t.localPosition());
        const float tolerance = 1e-3f * (1.0f + p.magnitude());
        ASSERT_NEAR(back.x, p.x, tolerance) << where;
        ASSERT_NEAR(back.y, p.y, tolerance) << where;
        ASSERT_NEAR(back.z, p.z, tolerance) << where;
    }
}

}  // namespace

// Followers among ordinary transforms, every kind of change in random order
// (following, letting go, moves of targets, parents and the followers
// themselves): every read gives the pose worked out afresh, to the bit.
TEST_F(WorldTest, FollowersAlwaysReadTheirTargetsPoseTimesTheirOffset) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f), angle(-180.0f, 180.0f), scale(0.5f, 2.0f);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 24; ++i) {
        Transform* parent = objects.empty() || i % 5 == 0 ? nullptr : &objects[rng() % objects.size()]->transform();
        objects.push_back(world.CreateGameObject(std::to_string(i), parent));
    }
    std::map<const Transform*, Offset> offsets;
    int follows = 0, refusals = 0;
    for (int step = 0; step < 3000; ++step) {
        Transform& t = objects[rng() % objects.size()]->transform();
        const std::string where = "step " + std::to_string(step);
        switch (rng() % 10) {
            case 0: t.SetLocalPosition({coord(rng), coord(rng), coord(rng)}); break;
            case 1: t.SetPosition({coord(rng), coord(rng), coord(rng)}); break;
            case 2: t.SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)}); break;
            case 3: t.SetRotation(Quaternion::Euler({angle(rng), angle(rng), angle(rng)})); break;
            case 4: t.SetLocalScale({scale(rng), scale(rng), scale(rng)}); break;
            case 5: {
                Transform& other = objects[rng() % objects.size()]->transform();
                if (!other.IsChildOf(t)) t.SetParent(rng() % 4 ? &other : nullptr, rng() % 2);
                break;
            }
            case 6:
            case 7: {
                Transform& target = objects[rng() % objects.size()]->transform();
                const Offset o{{coord(rng), coord(rng), coord(rng)}, Quaternion::Euler({angle(rng), angle(rng), 0})};
                t.Follow(target, o.position, o.rotation);
                if (t.followed() == &target) {
                    offsets[&t] = o;
                    ++follows;
                } else {
                    ++refusals;  // the target hangs on t's own pose
                }
                break;
            }
            case 8: t.StopFollowing(); break;
            default: break;  // reads only
        }
        for (int k = 0; k < 3; ++k) ExpectFreshBits(objects[rng() % objects.size()]->transform(), offsets, where);
    }
    for (GameObject* o : objects) ExpectFreshBits(o->transform(), offsets, "at the end");
    EXPECT_GT(follows, 100);
    EXPECT_GT(refusals, 0);
}

TEST_F(WorldTest, AFollowerStaysWhereItIsWhenItsPoseIsSetOrItsTargetIsDestroyed) {
    GameObject* bone = world.CreateGameObject("bone");
    GameObject* part = world.CreateGameObject("part");
    GameObject* piece = world.CreateGameObject("piece", &part->transform());
    part->transform().SetLocalPosition({0, 2, 0});
    bone->transform().SetLocalPosition({1, 0, 0});
    bone->transform().SetLocalEulerAngles({0, 90, 0});
    Transform& t = piece->transform();
    t.Follow(bone->transform(), {0, 0, 1});
    // Offset in the bone's space: a quarter turn about y points its forward along +x.
    EXPECT_NEAR(t.position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(t.position().z, 0.0f, 1e-5f);
    EXPECT_NEAR(t.localPosition().y, -2.0f, 1e-5f);
    // Its own parent moving does not move it; its target does.
    const uint64_t version = t.version();
    part->transform().SetLocalPosition({0, 5, 0});
    EXPECT_NEAR(t.position().y, 0.0f, 1e-5f);
    bone->transform().SetLocalPosition({1, 3, 0});
    EXPECT_NEAR(t.position().y, 3.0f, 1e-5f);
    EXPECT_NE(t.version(), version) << "physics tells moved transforms by their version";

    // Setting its rotation lets it go and keeps its position.
    t.SetRotation(Quaternion::identity());
    EXPECT_EQ(t.followed(), nullptr);
    bone->transform().SetLocalPosition({9, 9, 9});
    EXPECT_NEAR(t.position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(t.position().y, 3.0f, 1e-5f);

    // A destroyed target hands the follower the pose it had.
    t.Follow(bone->transform());
    EXPECT_NEAR(t.position().x, 9.0f, 1e-5f);
    world.DestroyImmediate(bone);
    EXPECT_EQ(t.followed(), nullptr);
    EXPECT_NEAR(t.position().x, 9.0f, 1e-5f);
    part->transform().SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(t.position().y, 4.0f, 1e-5f) << "from now on it moves with its parent";
}

TEST_F(WorldTest, AFollowerDestroyedBeforeItsTargetLeavesTheTargetWhole) {
    GameObject* bone = world.CreateGameObject("bone");
    GameObject* piece = world.CreateGameObject("piece");
    piece->transform().Follow(bone->transform());
    world.DestroyImmediate(piece);
    bone->transform().SetLocalPosition({1, 0, 0});  // would reach a freed follower
    EXPECT_FLOAT_EQ(bone->transform().position().x, 1.0f);
}

TEST_F(WorldTest, AFollowersCopyStartsWhereTheFollowerIs) {
    GameObject* root = world.CreateGameObject("root");
    GameObject* bone = world.CreateGameObject("bone", &root->transform());
    GameObject* piece = world.CreateGameObject("piece", &root->transform());
    bone->transform().SetLocalPosition({0, 1, 0});
    piece->transform().Follow(bone->transform(), {2, 0, 0});
    GameObject* copy = world.Instantiate(*root);
    Transform* twin = copy->transform().Find("piece");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->followed(), nullptr) << "a copy follows only once its own code ties it";
    EXPECT_NEAR(twin->localPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(twin->localPosition().y, 1.0f, 1e-5f);
}
