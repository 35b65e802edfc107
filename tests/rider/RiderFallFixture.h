#pragma once
// What the fall tests share: a run manager that counts what the rider
// reports to it, the rider on a flat floor with that manager in the scene,
// and ways to look at the model and the rag doll.
#include <cmath>
#include <string>
#include <vector>

#include "RiderScenarioFixture.h"
#include "content/rider/RiderSkeleton.h"
#include "platform/Behaviour.h"
#include "platform/MeshRenderer.h"
#include "rider/RunReports.h"
#include "save/PrefKeys.h"

namespace ridertest {

// Stands in for the run manager, which the rider finds by its object name.
class CountingRunManager : public pl::Behaviour, public RunReports {
    PL_COMPONENT(CountingRunManager)
public:
    int fallen = 0;
    std::vector<int> points;

    void Fallen() override { ++fallen; }
    void AddPoints(int val, int /*trickline*/) override { points.push_back(val); }
    void TrickNameReleased(const std::string& /*txt*/) override {}
    pl::Sequence ChallengeTry(float, float, float, float, float) override { co_return; }
    int ReportedGameMode() const override { return 0; }
    pl::GameObject* TransitionTemplate() const override { return nullptr; }
};

inline bool IsFinite(pl::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class RiderFallTest : public ::testing::Test {
protected:
    RiderWorld game;
    PlayerScript* rider = nullptr;
    CountingRunManager* manager = nullptr;

    // The rider on the floor at rest, started (both start steps have run),
    // with the counting run manager in the scene.
    void StartOnFloor(bool firstPerson = false) {
        if (firstPerson)
            game.prefs->SetInt(PrefKeys::IsCamFirstPerson, 1);
        rider = &game.LaunchOnFloor();
        pl::GameObject* m = game.world.CreateGameObject("MenuToMapPfb(Clone)");
        manager = m->AddComponent<CountingRunManager>();
        rider->Speed = 0.01f;
        game.RunFrames(3);
        ASSERT_TRUE(rider->Grounded);
        ASSERT_EQ(rider->MenToMap.get(), m);
    }

    pl::GameObject* RagDoll() const { return game.world.Find("RagDollPfb(Clone)"); }
    int RagDollCount() const {
        int n = 0;
        for (pl::GameObject* o : game.world.SceneObjects())
            n += o->name == "RagDollPfb(Clone)" && !o->pendingDestroy() ? 1 : 0;
        return n;
    }

    // The model is drawn when its worn parts' renderers are on.
    bool ModelShown() const {
        int on = 0, off = 0;
        for (pl::MeshRenderer* r : rider->Model->GetComponentsInChildren<pl::MeshRenderer>())
            (r->enabled ? on : off)++;
        EXPECT_TRUE(on == 0 || off == 0) << "the model is half shown";
        return on > 0;
    }

    pl::Transform& Model() const { return rider->Model->transform(); }

    // Runs frames until `done` holds; false after `maxFrames`.
    template <typename Fn>
    bool RunUntil(Fn done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            game.RunFrames(1);
            if (done())
                return true;
        }
        return false;
    }
};

}  // namespace ridertest
