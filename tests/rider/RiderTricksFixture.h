#pragma once
// Helpers for the trick tests: a run manager that records what the rider
// hands it, and a rider on the flat floor whose animation state the test
// sets directly, so recognition and scoring can be checked without a jump.
#include <string>
#include <vector>

#include "RiderScenarioFixture.h"
#include "platform/Behaviour.h"
#include "rider/GuiTextScript.h"
#include "rider/RunReports.h"

namespace ridertest {

// Stands in for the run manager: the calls the rider makes, and nothing of
// a run of its own (no start-up, clock or screens).
class RecordingRunManager : public pl::Behaviour, public RunReports {
    PL_COMPONENT(RecordingRunManager)
public:
    struct Points {
        int val = 0;
        int trickline = 0;
    };
    struct Challenge {
        float man = 0, slide = 0, flip = 0, grab = 0, combo = 0;
    };
    std::vector<Points> points;
    std::vector<Challenge> challenges;
    std::vector<std::string> released;
    int GameMode = 0;

    void AddPoints(int val, int trickline) override { points.push_back({val, trickline}); }
    pl::Sequence ChallengeTry(float man, float slide, float flip, float grab, float combo) override {
        challenges.push_back({man, slide, flip, grab, combo});
        co_return;
    }
    void TrickNameReleased(const std::string& txt) override { released.push_back(txt); }
    void Fallen() override {}
    int ReportedGameMode() const override { return GameMode; }
    pl::GameObject* TransitionTemplate() const override { return nullptr; }
};

// The rider launched on the floor (the real template: trick table and
// animation graph from the designer data), started and standing still.
// With `manager` a run manager named as the rider looks for it is in the
// scene before the rider starts.
class TrickRider {
public:
    RiderWorld game;
    PlayerScript* rider = nullptr;
    RecordingRunManager* manager = nullptr;

    explicit TrickRider(bool withManager, int mode = 0, bool touch = false) {
        game.launch.touch = touch;
        if (withManager) {
            pl::GameObject* o = game.world.CreateGameObject("MenuToMapPfb(Clone)");
            manager = o->AddComponent<RecordingRunManager>();
            manager->GameMode = mode;
        }
        rider = &game.LaunchOnFloor();
        rider->Speed = 0.0f;
        game.RunFrames(3);
    }

    // Puts the animation straight into `state` and runs the recognition
    // step once, as the per-frame update does.
    void Enter(const char* state) {
        rider->Anim->Play(state);
        rider->PointsForTrick();
    }
    // The recognition step on `frames` more frames of the same state.
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i)
            rider->PointsForTrick();
    }

    std::string TrickLabel() const { return LabelText(rider->CurrentPtsPrefab); }
    std::string PointsText() const { return LabelText(rider->PointsLabel); }

    static GuiTextScript* Label(const pl::Ref<pl::GameObject>& o) {
        return o ? o->GetComponent<GuiTextScript>() : nullptr;
    }
    static std::string LabelText(const pl::Ref<pl::GameObject>& o) {
        GuiTextScript* l = Label(o);
        return l ? l->text : std::string("<no label>");
    }
    // Every label copy in the scene showing `text`.
    std::vector<GuiTextScript*> LabelsReading(const std::string& text) {
        std::vector<GuiTextScript*> out;
        for (pl::GameObject* o : game.world.SceneObjects())
            if (GuiTextScript* l = o->GetComponent<GuiTextScript>(); l && l->text == text)
                out.push_back(l);
        return out;
    }
    std::vector<const pl::GameEvent*> Events(std::string_view type) {
        return game.world.events().OfType(type);
    }
};

inline bool SameColor(pl::Color a, pl::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
inline const pl::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline const pl::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace ridertest
