// The rider keeps hold of his bike in the game's own poses: in every state
// of the animation graph, at every key the pose tool wrote, with the bars
// steered either way and between the poses a blend mixes, each hand that
// the pose puts on a grip is on it and each foot on a pedal stands on it.
// Which hands and feet hold in which key comes from data/rider/holds.json,
// written by the pose tool beside the graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/rider/PlayerTemplate.h"
#include "content/rider/RiderAnimator.h"
#include "content/rider/RiderMaterials.h"
#include "content/rider/RiderSkeleton.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/World.h"

namespace {

// A hand this far from its grip, or a foot's ball this far from its pedal,
// shows as floating: a grip is 3 cm thick, a pedal 2 cm.
constexpr float kHoldTolerance = 0.02f;

struct HoldKey {
    float t;
    std::set<std::string> holds;
};
using Holds = std::map<std::string, std::vector<HoldKey>>;

Holds LoadHolds() {
    Holds out;
    std::ifstream in(std::string(PARKLINE_SOURCE_DIR) + "/data/rider/holds.json");
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("clips"))
        return out;
    for (const auto& [clip, keys] : doc["clips"].items())
        for (const auto& k : keys)
            out[clip].push_back({k["t"].get<float>(), k["holds"].get<std::set<std::string>>()});
    return out;
}

class RiderPose : public ::testing::Test {
protected:
    pl::World world;
    pl::GameObject* model = nullptr;
    pl::Animator* anim = nullptr;
    std::shared_ptr<const pl::AnimatorController> graph = parkline::RiderAnimatorController();
    const parkline::RiderSkeleton* skel = parkline::DefaultRiderSkeleton();
    Holds holds = LoadHolds();

    struct Limb {
        std::string key;    // as holds.json names it
        pl::Transform* bone;  // the hand or the foot
        pl::Transform* on;    // the bars or the pedal
        pl::Vector3 local;  // the contact point in `bone`'s space
        pl::Vector3 onLocal;  // and in `on`'s space
    };
    std::vector<Limb> limbs;

    int Bone(const std::string& name) const {
        for (size_t i = 0; i < skel->bones.size(); ++i)
            if (skel->bones[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    void SetUp() override {
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(skel, nullptr);
        ASSERT_FALSE(holds.empty()) << "data/rider/holds.json is missing: run tools/ridergen/graph.py";
        model = parkline::BuildRiderModel(world, nullptr, parkline::SharedRiderMaterials());
        ASSERT_NE(model, nullptr);
        anim = model->GetComponent<pl::Animator>();
        const int steer = Bone("Steer");
        for (const char* side : {"L", "R"}) {
            const int hand = Bone(std::string("ORG-hand_") + side);
            const int foot = Bone(std::string("ORG-foot_") + side);
            const int pedal = Bone(std::string("Pedal") + side);
            ASSERT_TRUE(hand >= 0 && foot >= 0 && pedal >= 0 && steer >= 0);
            // At rest he sits on the bike holding on: the rest pose says
            // where on the hand the grip is and where on the foot the pedal.
            const pl::Vector3 handAt = skel->RestPosition(hand);
            limbs.push_back({std::string("hand_") + side, Find(hand), Find(steer), pl::Vector3::zero(),
                             skel->ToBoneSpace(steer, handAt)});
            const pl::Vector3 pedalAt = skel->RestPosition(pedal);
            limbs.push_back({std::string("foot_") + side, Find(foot), Find(pedal), skel->ToBoneSpace(foot, pedalAt),
                             pl::Vector3::zero()});
        }
        for (const Limb& l : limbs)
            ASSERT_TRUE(l.bone && l.on) << l.key;
    }
    pl::Transform* Find(int bone) { return model->transform().Find(skel->bones[static_cast<size_t>(bone)].path); }

    float Gap(const Limb& l) const {
        return (l.bone->TransformPoint(l.local) - l.on->TransformPoint(l.onLocal)).magnitude();
    }

    // Poses the model in `state` at `seconds` into its clip, with no fade
    // from whatever was shown before.
    void Pose(const pl::AnimatorState& state, float seconds, float clipLength, float blendValue, float turn) {
        anim->SetController(graph);
        if (state.blendParameter >= 0)
            anim->SetFloat(graph->parameters()[static_cast<size_t>(state.blendParameter)].name, blendValue);
        anim->SetFloat("Turn", turn);
        anim->Play(state.fullPathHash, clipLength > 0.0f ? seconds / clipLength : 0.0f);
        anim->Evaluate(1e-4f);
    }
};

TEST_F(RiderPose, HandsStayOnTheGripsAndFeetOnThePedalsInEveryState) {
    std::vector<std::string> misses;
    int measured = 0;
    float worst = 0.0f;
    for (const pl::AnimatorState& state : graph->states()) {
        // The clips the state shows, each with the blend value that shows it
        // alone, and the half-way values where two are mixed.
        struct Shown {
            int clip;
            int other;  // -1, or the clip mixed in half and half
            float value;
        };
        std::vector<Shown> shown;
        if (state.clip >= 0)
            shown.push_back({state.clip, -1, 0.0f});
        for (size_t i = 0; i < state.blend.size(); ++i) {
            shown.push_back({state.blend[i].clip, -1, state.blend[i].threshold});
            if (i + 1 < state.blend.size())
                shown.push_back({state.blend[i].clip, state.blend[i + 1].clip,
                                 0.5f * (state.blend[i].threshold + state.blend[i + 1].threshold)});
        }
        for (const Shown& s : shown) {
            const auto& clip = *graph->clips()[static_cast<size_t>(s.clip)];
            const auto it = holds.find(clip.name());
            ASSERT_NE(it, holds.end()) << clip.name() << " is not in holds.json";
            for (const HoldKey& key : it->second) {
                std::set<std::string> held = key.holds;
                if (s.other >= 0) {
                    // Only what both mixed poses hold at that moment.
                    const auto& otherName = graph->clips()[static_cast<size_t>(s.other)]->name();
                    const auto& otherKeys = holds[otherName];
                    if (otherKeys.size() != 1)
                        continue;
                    std::set<std::string> both;
                    for (const std::string& k : held)
                        if (otherKeys[0].holds.count(k))
                            both.insert(k);
                    held = both;
                }
                for (float turn : {-1.0f, 0.0f, 1.0f}) {
                    Pose(state, key.t, clip.length(), s.value, turn);
                    for (const Limb& l : limbs) {
                        if (!held.count(l.key))
                            continue;
                        const float gap = Gap(l);
                        ++measured;
                        worst = std::max(worst, gap);
                        if (gap > kHoldTolerance) {
                            std::ostringstream m;
                            m << state.name << " (" << clip.name() << " at " << key.t << " s, blend " << s.value
                              << ", turn " << turn << "): " << l.key << " " << gap << " off";
                            misses.push_back(m.str());
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(measured, 1000) << "every state measured";
    std::ostringstream all;
    for (size_t i = 0; i < misses.size() && i < 40; ++i)
        all << misses[i] << "\n";
    EXPECT_TRUE(misses.empty()) << misses.size() << " holds lost, worst " << worst << ":\n" << all.str();
    RecordProperty("worstGap", std::to_string(worst));
}

}  // namespace
