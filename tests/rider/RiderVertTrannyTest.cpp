// The volumes round the test park's ramps: the transition volumes copings
// put above themselves and the short nose-down turn they give a rider
// flying over a coping into the ramp, dropping down from a coping grind into
// the ramp on a layer-12 coping, and the respawn volume below the world.
#include <cmath>

#include "RiderVertFixture.h"
#include "content/maps/TrannyTemplate.h"
#include "rider/GuiTextScript.h"
#include "rider/RunReports.h"
#include "rider/TrannyScript.h"

namespace ridertest {
namespace {

using pl::Vector3;

constexpr const char* kQuarterPipeCoping = "QuarterPipe/Coping0";
constexpr const char* kDropInCoping = "DropInDeck/Coping0";

std::vector<CopingScript*> Copings(pl::World& world) {
    std::vector<CopingScript*> out;
    for (pl::GameObject* o : world.SceneObjects())
        if (auto* c = o->GetComponent<CopingScript>())
            out.push_back(c);
    return out;
}

TEST(RiderVertCopings, WithoutARunManagerTheParksOwnTemplateGivesEveryCopingItsTransition) {
    RiderWorld game;
    game.LoadTestPark();
    game.RunFrames(2);
    const std::vector<CopingScript*> copings = Copings(game.world);
    ASSERT_EQ(copings.size(), 8u);
    for (CopingScript* c : copings) {
        SCOPED_TRACE(c->gameObject().name);
        pl::GameObject* tranny = c->spawnedTranny();
        ASSERT_NE(tranny, nullptr);
        EXPECT_EQ(tranny->name, "TrannyPfb(Clone)");
        EXPECT_NE(tranny->GetComponent<TrannyScript>(), nullptr);
        EXPECT_FLOAT_EQ(tranny->GetComponent<pl::BoxCollider>()->size().x,
                        c->gameObject().GetComponent<pl::BoxCollider>()->size().x);
    }
}

// A run that hands out its own transition template and nothing else.
class TemplateRun : public pl::Behaviour, public RunReports {
    PL_COMPONENT(TemplateRun)
public:
    pl::Ref<pl::GameObject> tranny;
    void AddPoints(int, int) override {}
    pl::Sequence ChallengeTry(float, float, float, float, float) override { co_return; }
    void Fallen() override {}
    void TrickNameReleased(const std::string&) override {}
    int ReportedGameMode() const override { return 2; }
    pl::GameObject* TransitionTemplate() const override { return tranny.get(); }
};

TEST(RiderVertCopings, ARunManagersTemplateComesFirst) {
    RiderWorld game;
    game.LoadTestPark();
    pl::GameObject* own = parkline::CreateTrannyTemplate(game.world);
    own->name = "ManagersTranny";
    auto* run = game.world.CreateGameObject(kRunManagerObjectName)->AddComponent<TemplateRun>();
    run->tranny = own;
    game.RunFrames(2);
    for (CopingScript* c : Copings(game.world)) {
        ASSERT_NE(c->spawnedTranny(), nullptr);
        EXPECT_EQ(c->spawnedTranny()->name, "ManagersTranny(Clone)");
    }
}

class RiderVertTranny : public RiderVert {
protected:
    pl::GameObject* TrannyOf(const char* coping) {
        pl::GameObject* o = Find(coping);
        return o ? o->GetComponent<CopingScript>()->spawnedTranny() : nullptr;
    }

    // In the air over the quarter pipe's deck, level, heading `heading`.
    void FlyOverDeck(Vector3 at, float heading, float speed) {
        pl::Transform& root = rider->transform();
        root.SetPosition(at);
        root.SetRotation(pl::Quaternion::Euler(0.0f, heading, 0.0f));
        rider->Speed = speed;
        rider->Grounded = false;
    }

    std::vector<GuiTextScript*> Labels(const std::string& text) {
        std::vector<GuiTextScript*> out;
        for (pl::GameObject* o : game.world.SceneObjects())
            if (auto* l = o->GetComponent<GuiTextScript>(); l && l->text == text)
                out.push_back(l);
        return out;
    }
};

TEST_F(RiderVertTranny, FlyingOverTheCopingIntoTheRampTurnsHimNoseDownInHalfASecond) {
    pl::GameObject* tranny = TrannyOf(kQuarterPipeCoping);
    ASSERT_NE(tranny, nullptr);
    game.RunFrames(30);  // a volume takes no entry in the map's first half second
    // From the deck's back towards the open side: the volume's own heading.
    FlyOverDeck({-35.0f, 4.5f, -33.0f}, 180.0f, 8.0f);
    ASSERT_TRUE(RunUntil([&] { return rider->Trannying != nullptr; }, 30)) << "never entered the volume";
    const float started = game.world.time().time();
    EXPECT_EQ(rider->Trannying, tranny);
    EXPECT_NEAR(rider->LastTranny, started, 0.02f);
    EXPECT_NEAR(tranny->GetComponent<TrannyScript>()->LastHit, started, 0.02f);
    EXPECT_TRUE(Kinematic());
    // Level when he met it: 90 degrees plus his (small) pitch.
    EXPECT_NEAR(rider->TrannyTurn, 90.0f, 6.0f);
    const std::vector<GuiTextScript*> label = Labels("Transition");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0]->Do, 1);  // rising and fading
    EXPECT_FLOAT_EQ(label[0]->Position.x, 0.6f);
    EXPECT_NEAR(label[0]->Position.y, 0.4f, 0.01f);  // it has begun to rise
    EXPECT_FLOAT_EQ(label[0]->fontSize,
                    static_cast<float>(pl::Mathf::RoundToInt(rider->_ScreenWidth * 0.04f)));

    const float turn = rider->TrannyTurn;
    ASSERT_TRUE(RunUntil([&] { return rider->Trannying == nullptr; }, 40));
    EXPECT_NEAR(game.world.time().time() - started, 0.5f, 0.04f);
    EXPECT_FALSE(Kinematic());
    // Turned `turn` degrees about his right axis (a frame or two more, as
    // the half second ends between frames): nose down into the ramp.
    const float pitchDown = Vector3::Angle(rider->transform().forward(), Vector3::forward() * -1.0f);
    EXPECT_GE(pitchDown, turn - 1.0f);
    EXPECT_LE(pitchDown, turn + 8.0f);
    EXPECT_LT(rider->transform().forward().y, -0.95f);
}

// Which entries the volume takes: only from the air, within 35 degrees of
// its heading, one per half second.
TEST_F(RiderVertTranny, GroundedRidersAndOtherHeadingsAreLeftAlone) {
    pl::GameObject* tranny = TrannyOf(kQuarterPipeCoping);
    ASSERT_NE(tranny, nullptr);
    auto* script = tranny->GetComponent<TrannyScript>();
    pl::Collider* body = rider->gameObject().GetComponent<pl::SphereCollider>();
    ASSERT_NE(body, nullptr);
    game.RunFrames(60);  // past the first half second of the map

    struct Case {
        float heading;
        bool grounded;
        bool starts;
    };
    for (const Case& c : {Case{180.0f, true, false}, Case{0.0f, false, false},
                          Case{180.0f + 40.0f, false, false}, Case{180.0f - 30.0f, false, true}}) {
        SCOPED_TRACE(c.heading);
        rider->Trannying = nullptr;
        script->LastHit = 0.0f;
        FlyOverDeck({-35.0f, 4.5f, -35.5f}, c.heading, 8.0f);
        rider->Grounded = c.grounded;
        script->OnTriggerEnter(*body);
        EXPECT_EQ(rider->Trannying != nullptr, c.starts);
    }
    // A second entry within half a second is not taken, even by a rider free for it.
    const float first = script->LastHit;
    rider->Trannying = nullptr;
    game.RunFrames(10);
    rider->Grounded = false;
    script->OnTriggerEnter(*body);
    EXPECT_EQ(rider->Trannying, nullptr);
    EXPECT_EQ(script->LastHit, first);
}

class RiderVertDropIn : public RiderVert {
protected:
    // Dropped onto `coping` from just beyond its end, above its deck,
    // travelling along it, until he grinds it (the grind's lock-in done).
    void GrindCoping(const char* coping, Vector3 from, float heading) {
        game.RunFrames(60);  // copings take no grind in the first second after a transition (none yet)
        pl::Transform& root = rider->transform();
        root.SetPosition(from);
        root.SetRotation(pl::Quaternion::Euler(0.0f, heading, 0.0f));
        rider->Speed = 3.0f;
        pl::GameObject* target = Find(coping);
        ASSERT_TRUE(RunUntil([&] { return rider->Sliding.get() == target; }, 60)) << "never took the coping";
        ASSERT_TRUE(RunUntil([&] { return rider->LockForMove == 0; }, 60));
        ASSERT_EQ(rider->Sliding.get(), target);
    }
    // Off balance towards the ramp's face: the side the coping's forward axis points to.
    int TowardsTheFace(const char* coping) {
        const Vector3 f = Find(coping)->transform().forward();
        return Vector3::Dot(rider->transform().right(), f) > 0.0f ? 1 : -1;
    }
};

TEST_F(RiderVertDropIn, LosingBalanceTowardsTheRampOnALayer12CopingDropsHimIntoIt) {
    // Along the drop-in deck's coping (+x), from its -x end.
    GrindCoping(kDropInCoping, {20.8f, 3.3f, -12.19f}, 90.0f);
    const pl::Transform& coping = Find(kDropInCoping)->transform();
    ASSERT_EQ(Find(kDropInCoping)->layer, 12);
    rider->FallOffSlide(TowardsTheFace(kDropInCoping));

    EXPECT_EQ(game.EventCount("fallRequested"), 0);
    EXPECT_EQ(rider->Sliding, nullptr);
    EXPECT_EQ(rider->LockForMove, 0);
    EXPECT_EQ(rider->CurrentTrick, 0);
    EXPECT_FALSE(Kinematic());
    // Nose down just in front of the lip, on the face.
    EXPECT_LT(rider->transform().forward().y, -0.8f);
    EXPECT_GT(Vector3::Dot(Position() - coping.position(), coping.forward()), 0.2f);
    EXPECT_EQ(Under(), "DropInDeck");

    // And down the face onto the floor, riding away from the deck.
    ASSERT_TRUE(RunUntil([&] { return rider->Grounded && Under() == "ParkFloor"; }, 120));
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
    EXPECT_GT(rider->Speed, 1.0f);
    EXPECT_GT(Vector3::Dot(rider->transform().forward(), coping.forward()), 0.9f);
}

TEST_F(RiderVertDropIn, OnAnOrdinaryCopingTheSameLossOfBalanceIsACrash) {
    // Along the quarter pipe's coping (-x), from its +x end.
    GrindCoping(kQuarterPipeCoping, {-28.8f, 3.3f, -36.97f}, 270.0f);
    ASSERT_EQ(Find(kQuarterPipeCoping)->layer, 0);
    rider->FallOffSlide(TowardsTheFace(kQuarterPipeCoping));
    ASSERT_EQ(game.EventCount("fallRequested"), 1);
    EXPECT_EQ(game.world.events().OfType("fallRequested")[0]->data["rag"], true);
}

TEST_F(RiderVertDropIn, DropDownLeavesTheGrindForTheFaceEvenRiddenBackwards) {
    GrindCoping(kDropInCoping, {20.8f, 3.3f, -12.19f}, 90.0f);
    const pl::Transform& coping = Find(kDropInCoping)->transform();
    // Grinding backwards: the model turned about.
    rider->Model->transform().SetLocalRotation(pl::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    rider->DropDown();
    EXPECT_EQ(rider->Model->transform().localRotation(), pl::Quaternion::identity());
    EXPECT_EQ(rider->Sliding, nullptr);
    EXPECT_LT(rider->transform().forward().y, -0.8f);
    EXPECT_GT(Vector3::Dot(Position() - coping.position(), coping.forward()), 0.2f);
    // Not grinding, DropDown does nothing.
    const Vector3 at = Position();
    rider->DropDown();
    EXPECT_EQ(Position(), at);
}

TEST_F(RiderVert, FallingIntoTheRespawnVolumePutsHimBackAtSpawnPosWithoutARagDoll) {
    pl::GameObject* spawn = game.world.Find("SpawnPos");
    ASSERT_NE(spawn, nullptr);
    // Off the edge of the world, beyond the terrain.
    rider->transform().SetPosition({520.0f, 5.0f, 10.0f});
    rider->Speed = 2.0f;
    ASSERT_TRUE(
        RunUntil([&] { return Vector3::Distance(Position(), spawn->transform().position()) < 1.0f; }, 400))
        << "never came back";
    EXPECT_GT(Vector3::Dot(rider->transform().forward(), spawn->transform().forward()), 0.99f);
    const auto falls = game.world.events().OfType("fallRequested");
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(falls[0]->data["rag"], false);
    EXPECT_TRUE(rider->Falling);
    EXPECT_EQ(rider->Speed, 0.0f);

    // The blink over, he stands at the spawn point, ready to ride.
    ASSERT_TRUE(RunUntil([&] { return !rider->Falling; }, 60));
    game.RunFrames(10);
    EXPECT_TRUE(rider->Grounded);
    EXPECT_LT(Vector3::Distance(Position(), spawn->transform().position()), 1.0f);
    EXPECT_EQ(game.world.events().OfType("fallRequested").size(), 1u);
}

}  // namespace
}  // namespace ridertest
