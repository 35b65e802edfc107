// The state hash: the same state hashes the same, and each part of the state
// it covers (the rider's transform, body, speed, the run's points) changes
// it, down to one bit of one float.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "app/ReplayStateHash.h"
#include "platform/Behaviour.h"
#include "platform/Rigidbody.h"

using namespace parkline;

namespace {

// Stand-ins that list the fields the hash reads, under the class names it looks for.
class RiderFields : public pl::Behaviour {
public:
    const char* TypeName() const override { return "PlayerScript"; }
    std::unique_ptr<pl::Component> Clone() const override { return std::make_unique<RiderFields>(*this); }
    void Reflect(pl::FieldVisitor& v) override {
        v.Field("TopSpeed", TopSpeed);
        v.Field("Speed", Speed);
    }
    float TopSpeed = 18.0f;
    float Speed = 4.0f;
};

class RunFields : public pl::Behaviour {
public:
    const char* TypeName() const override { return "MenuToMap"; }
    std::unique_ptr<pl::Component> Clone() const override { return std::make_unique<RunFields>(*this); }
    void Reflect(pl::FieldVisitor& v) override { v.Field("PointsEarned", PointsEarned); }
    int PointsEarned = 0;
};

struct HashWorld {
    pl::World world;
    pl::GameObject* rider = nullptr;
    RiderFields* fields = nullptr;
    RunFields* run = nullptr;

    HashWorld() {
        rider = world.CreateGameObject("PlayerPfb(Clone)");
        rider->transform().SetPosition({1.5f, 0.25f, -3.0f});
        rider->AddComponent<pl::Rigidbody>()->SetVelocity({0, 0, 4});
        fields = rider->AddComponent<RiderFields>();
        run = world.CreateGameObject("MenuToMapPfb(Clone)")->AddComponent<RunFields>();
        world.CreateGameObject("Scenery")->transform().SetPosition({9, 9, 9});
    }
};

float NextUp(float f) { return std::nextafter(f, INFINITY); }

}  // namespace

TEST(ReplayStateHash, TheSameStateHashesTheSame) {
    HashWorld a, b;
    EXPECT_EQ(StateHash(a.world), StateHash(b.world));
    EXPECT_EQ(StateHash(a.world), StateHash(a.world));
    // What the hash does not cover leaves it alone.
    b.world.Find("Scenery")->transform().SetPosition({0, 0, 0});
    b.fields->TopSpeed = 30.0f;
    EXPECT_EQ(StateHash(a.world), StateHash(b.world));
    // A run without its manager counts as no points yet.
    b.world.DestroyImmediate(&b.run->gameObject());
    EXPECT_EQ(StateHash(a.world), StateHash(b.world));
}

TEST(ReplayStateHash, EveryCoveredValueChangesIt) {
    const std::pair<const char*, std::function<void(HashWorld&)>> changes[] = {
        {"position by one bit", [](HashWorld& w) { w.rider->transform().SetPosition({NextUp(1.5f), 0.25f, -3.0f}); }},
        {"rotation", [](HashWorld& w) { w.rider->transform().Rotate({0, 0.01f, 0}); }},
        {"scale", [](HashWorld& w) { w.rider->transform().SetLocalScale({1, 1, NextUp(1.0f)}); }},
        {"velocity", [](HashWorld& w) { w.rider->GetComponent<pl::Rigidbody>()->SetVelocity({0, 0, NextUp(4.0f)}); }},
        {"angular velocity",
         [](HashWorld& w) { w.rider->GetComponent<pl::Rigidbody>()->SetAngularVelocity({0, 1, 0}); }},
        {"Speed", [](HashWorld& w) { w.fields->Speed = NextUp(4.0f); }},
        {"PointsEarned", [](HashWorld& w) { w.run->PointsEarned = 100; }},
        {"no rider", [](HashWorld& w) { w.world.DestroyImmediate(w.rider); }},
        {"another scene number", [](HashWorld& w) {
             w.world.RegisterScene(20, [](pl::World&) {});
             w.world.LoadSceneNow(20);
         }},
    };
    HashWorld reference;
    const uint64_t before = StateHash(reference.world);
    for (const auto& [what, change] : changes) {
        HashWorld changed;
        change(changed);
        EXPECT_NE(StateHash(changed.world), before) << what;
    }
}

TEST(ReplayStateHash, FieldsAreReadByNameAndAMissingOneReadsAsAbsent) {
    HashWorld w;
    double v = 0;
    ASSERT_TRUE(ReadNumberField(*w.rider, "PlayerScript", "Speed", v));
    EXPECT_EQ(v, 4.0);
    ASSERT_TRUE(ReadNumberField(w.run->gameObject(), "MenuToMap", "PointsEarned", v));
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(ReadNumberField(*w.rider, "PlayerScript", "NoSuchField", v));
    EXPECT_FALSE(ReadNumberField(*w.rider, "MenuToMap", "PointsEarned", v));
    // A rider hidden during a fall is still found.
    w.rider->SetActive(false);
    EXPECT_EQ(FindSceneObject(w.world, "PlayerPfb(Clone)"), w.rider);
}
