#pragma once
// The test park with the rider placed in front of its vert features: the
// quarter pipes, the corner, the drop-in deck. Adds to RiderWorld what vert
// scenarios need: riding at a coping at a given speed and angle, holding the
// crouch, running until something happens, and reading the copings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RiderScenarioFixture.h"
#include "platform/Collider.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "rider/CopingScript.h"

namespace ridertest {

class RiderVert : public ::testing::Test {
protected:
    RiderWorld game;
    PlayerScript* rider = nullptr;

    void SetUp() override {
        rider = &game.LoadTestPark();
        rider->Speed = 0.01f;
        game.RunFrames(3);  // the start sequences have run; transition volumes are up
    }

    static pl::Vector3 Dir(float heading) {
        return pl::Quaternion::Euler(0.0f, heading, 0.0f) * pl::Vector3::forward();
    }

    pl::GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        pl::GameObject* root = game.world.Find(path.substr(0, slash));
        if (!root || slash == std::string::npos)
            return root;
        pl::Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }

    // On the floor `before` short of the feature's foot, `offset` to the
    // side of its approach line, heading `turn` degrees off its heading, at
    // rest for a few frames and then given `speed`.
    void RideAt(const parkline::TestParkFeature& f, float before, float speed, float offset = 0.0f,
                float turn = 0.0f) {
        const pl::Vector3 side = Dir(f.heading + 90.0f);
        game.PlaceRider(f.approach + Dir(f.heading) * (f.distance - before) + side * offset,
                        f.heading + turn);
        game.RunFrames(3);
        ASSERT_TRUE(rider->Grounded);
        rider->Speed = speed;
    }

    // Held crouch: the jump key down and the crouch already full, so the
    // rider reaches the coping crouched whatever the run-up.
    void Crouch() {
        game.Key(pl::KeyCode::Space, true);
        rider->JumpCharge = 0.45f;
    }

    template <typename Fn>
    bool RunUntil(Fn done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            game.RunFrames(1);
            if (done())
                return true;
        }
        return false;
    }

    bool VertAirUnderWay() const { return rider->VertPoint != pl::Vector3::zero(); }
    bool Kinematic() const {
        const auto* body = rider->gameObject().GetComponent<pl::Rigidbody>();
        return body && body->isKinematic();
    }
    pl::Vector3 Position() const { return rider->transform().position(); }

    // The name of the piece right below the rider (a ray along his down axis), or "".
    std::string Under() {
        pl::RaycastHit hit;
        const pl::Transform& t = rider->transform();
        if (!pl::Physics::Raycast(game.world, t.position(), -t.up(), hit, 1.5f, rider->GroundMask))
            return {};
        return hit.gameObject() ? hit.gameObject()->transform().root().gameObject().name : std::string();
    }
};

}  // namespace ridertest
