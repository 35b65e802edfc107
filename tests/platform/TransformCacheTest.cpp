// Cached world values must always equal the chain computed afresh, to the
// bit, whatever order moves, reparenting, destroys and reads come in: a stale
// cache would move a rider piece, a stale version would leave a body unsynced.
#include <gtest/gtest.h>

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
