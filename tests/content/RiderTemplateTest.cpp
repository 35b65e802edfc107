// The rider template "PlayerPfb" and the camera template "MainCamPfb": the
// child paths the rider code looks up, the customization items, the layers,
// and the ride height once physics has settled the rider on flat ground.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/rider/BoneAttachments.h"
#include "content/rider/MainCamTemplate.h"
#include "content/rider/PlayerTemplate.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderMaterials.h"
#include "content/rider/RiderSkeleton.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace {

using parkline::PlayerTemplateParts;

// googletest makes a new fixture object for each test, so a test may instantiate, dress or re-pose
// things without the next one seeing it. The parts are declared after the world and so are
// destroyed before it, while the objects they refer to still have their world.
class RiderTemplateTest : public ::testing::Test {
protected:
    pl::World world;
    PlayerTemplateParts parts;

    void SetUp() override {
        parts = parkline::BuildPlayerTemplate(world);
        // A fatal failure in SetUp keeps the test body from running, which is why the tests below
        // use parts.root and parts.model without checking them first.
        ASSERT_TRUE(parts.ok());
    }
    // Gives the template's own transform, not a copy's. Lookups start below it, so "PlayerPfb"
    // itself is not a part of any path.
    pl::Transform& Root() { return parts.root->transform(); }
};

TEST_F(RiderTemplateTest, HoldsEveryChildPathTheRiderLooksUp) {
    EXPECT_EQ(parts.root->name, "PlayerPfb");
    EXPECT_TRUE(parts.root->isTemplate());
    const std::string m = "SaltoObj/NewBMX3/";
    const std::vector<std::string> paths = {
        "SaltoObj",
        "SaltoObj/NewBMX3",
        "Sounds",
        "BikeRail",
        "SlopeObj",
        m + "rig/root",
        m + parkline::BodyBone("ORG-hips"),
        m + parkline::BodyBone("ORG-hips/ORG-thigh_L"),
        m + parkline::BodyBone("ORG-hips/ORG-thigh_R"),
        m + parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_L/ORG-upper_arm_L"),
        m + parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_R/ORG-upper_arm_R"),
        m + parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/Eyes"),
        m + parkline::BodyBone("MCH-hips_rh_ns_ch"),
        m + parkline::BodyBone("MCH-hips_rh_ns_ch_001"),
        m + parkline::BodyBone("MCH-shoulder_rh_ns_ch_L"),
        m + parkline::BodyBone("MCH-shoulder_rh_ns_ch_R"),
        m + parkline::BodyBone("DEF-hips"),
        m + "rig/Bike",
        m + "rig/Steer",
        m + "Head",
        m + "Chest-Hood",
        m + "Chest-NewHoodie",
    };
    // A missing path is reported without stopping, so one run lists all the names that were lost
    // and not just the first.
    for (const std::string& p : paths)
        EXPECT_NE(Root().Find(p), nullptr) << p;
    for (const std::string& item : parkline::AllRiderItemNames())
        EXPECT_NE(Root().Find(m + item), nullptr) << item;

    // Pointers are compared, not names: the handle the builder returns must be the very object
    // that the path leads to, or code using one would change something other than code using the
    // other.
    EXPECT_EQ(parts.model.get(), &Root().Find(parkline::kModelPath)->gameObject());
    EXPECT_EQ(parts.sounds.get(), &Root().Find("Sounds")->gameObject());
    EXPECT_EQ(parts.eyeTransform.get(), Root().Find(m + parkline::kFirstPersonEyePath));
    EXPECT_EQ(parts.slopeObj.get(), &Root().Find("SlopeObj")->gameObject());
    EXPECT_NE(parts.model->GetComponent<pl::Animator>(), nullptr);
    // The shirts are matched by index, so the builder has to fill the array in the same order as
    // UnHoodedShirtNames.
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_NE(parts.unHoodedShirts[i], nullptr);
        EXPECT_EQ(parts.unHoodedShirts[i]->name, parkline::UnHoodedShirtNames()[i]);
    }
    EXPECT_EQ(parts.trickTable.TrickStateNames.size(), static_cast<size_t>(parkline::kTrickCount));
}

TEST_F(RiderTemplateTest, RailBoxSoundsAndProbePointAreWhereTheRiderExpectsThem) {
    pl::BoxCollider* rail = Root().Find("BikeRail")->gameObject().GetComponent<pl::BoxCollider>();
    ASSERT_NE(rail, nullptr);
    // One long and centred 0.2 ahead, the box runs from z = -0.3 to z = 0.7 in its own space,
    // further ahead of the rider than behind.
    EXPECT_FLOAT_EQ(rail->size().z, 1.0f);
    EXPECT_FLOAT_EQ(rail->center().z, 0.2f);
    EXPECT_TRUE(rail->isTrigger());

    // The sources are told apart only by their order on the object: the two loops come first, then
    // four one-shots. Adding or moving one shifts the indices, and the fatal size check stops the
    // test before it reads past the end.
    auto sources = Root().Find("Sounds")->gameObject().GetComponents<pl::AudioSource>();
    ASSERT_EQ(sources.size(), 6u);
    EXPECT_TRUE(sources[0]->loop);  // freewheel click
    EXPECT_TRUE(sources[1]->loop);  // rail slide
    for (size_t i = 2; i < 6; ++i)  // one-shots
        EXPECT_FALSE(sources[i]->loop);

    // The wall probe starts ahead of the rider at about his centre height.
    pl::Vector3 slope = parts.slopeObj->transform().localPosition();
    EXPECT_GT(slope.z, 0.4f);
    EXPECT_NEAR(slope.y, 0.0f, 0.2f);

    // The eye point is at the face: above the neck, ahead of the head's centre.
    pl::Transform* eyes = Root().Find(std::string("SaltoObj/NewBMX3/") + parkline::kEyesBonePath);
    pl::Transform* head = Root().Find("SaltoObj/NewBMX3/" +
                                      parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/ORG-head"));
    // Measured from the model's origin, which rests at the height of the ground once the rider has
    // settled. The root rides kRideHeight above that and would give too small a figure.
    const float aboveGround = eyes->position().y - parts.model->transform().position().y;
    EXPECT_GT(aboveGround, 1.5f);
    EXPECT_LT(aboveGround, 1.85f);
    EXPECT_GT(eyes->position().z, head->position().z);
    // The first-person camera, at its place under EyeTransform (0.246 behind,
    // 0.11 above, 30 degrees nose down), ends up at the eyes looking ahead
    // and down: within the head (not behind it, where the head fills the view).
    pl::Transform* anchor = parts.eyeTransform.get();
    // The offset is in the anchor's own axes, so any tilt of the anchor also swings the camera's
    // place and not only its view.
    const pl::Vector3 cam = anchor->TransformPoint({0.0f, 0.11f, -0.246f});
    EXPECT_LT(pl::Vector3::Distance(cam, eyes->position()), 0.15f);
    // The product applies from right to left: forward is pitched by 30 degrees, then turned by the
    // anchor. The result has length one, so the arcsine of its downward part is the angle below
    // level: a y of -0.5 gives 30 degrees. A level anchor would give just that, so the limits
    // leave it from 5 degrees up to 25 degrees down.
    const pl::Vector3 look = anchor->rotation() * pl::Quaternion::Euler(30, 0, 0) * pl::Vector3::forward();
    const float down = std::asin(-look.y) * pl::Mathf::Rad2Deg;
    EXPECT_GT(down, 25.0f);
    EXPECT_LT(down, 55.0f);
    EXPECT_NEAR(look.x, 0.0f, 1e-3f);
}

TEST_F(RiderTemplateTest, ItemsAreOffUntilDressedAndOneOfEachGroupIsWorn) {
    pl::Transform& model = parts.model->transform();
    for (const char* always :
         {parkline::kHeadPartName, parkline::kBodyPartName, parkline::kBikeCommonPartName})
        EXPECT_TRUE(model.Find(always)->gameObject().activeSelf()) << always;
    // The template carries all the items at once, switched off. Left on, the alternatives of one
    // group would be drawn through each other.
    for (const std::string& item : parkline::AllRiderItemNames())
        EXPECT_FALSE(model.Find(item)->gameObject().activeSelf()) << item;
    for (const std::string& hat : parkline::RiderClothingGroups()[0].items)
        EXPECT_EQ(model.Find(hat)->gameObject().tag, parkline::kHatTag) << hat;

    // Dressing is done on a copy, which leaves the template with its items off for whoever
    // instantiates it next.
    pl::GameObject* copy = world.Instantiate(*parts.root);
    EXPECT_EQ(copy->name, "PlayerPfb(Clone)");
    pl::Transform& cm = *copy->transform().Find(parkline::kModelPath);
    // Choices count from zero: hat 1 is Hat-Cap, because hat 0 is Hat-Helmet. The list has ten
    // places but names only seven items to wear here; place 5, for one, stays empty, and
    // DressModel must pass over it.
    const std::vector<std::string> names = parkline::ItemNamesFor({1, 2, 3, 1, 2}, 2, 1);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_TRUE(names[5].empty());
    EXPECT_EQ(parkline::DressModel(cm, names), 7);
    std::set<std::string> worn;
    // Walking the full item list catches an item wrongly left on as well as one that was not
    // switched on.
    for (const std::string& item : parkline::AllRiderItemNames())
        if (cm.Find(item)->gameObject().activeSelf())
            worn.insert(item);
    const std::set<std::string> expected = {"Hat-Cap",        "Chest-NewHoodie", "Legs-Cargo", "Feet-HighTop",
                                            "Acc-Headphones", "Frame-Retro",     "Bars-Race"};
    EXPECT_EQ(worn, expected);
    // Out-of-range choices fall back to the first item, as the menu's do.
    EXPECT_EQ(parkline::ItemNamesFor({9, -1, 0, 0, 0}, 7, 7)[0], "Hat-Helmet");
    // The 9 goes past the end of its group and the -1 before its start, so both directions of the
    // fallback are covered; the 7 does the same for the frame.
    EXPECT_EQ(parkline::ItemNamesFor({9, -1, 0, 0, 0}, 7, 7)[1], "Chest-Tee");
    EXPECT_EQ(parkline::ItemNamesFor({9, -1, 0, 0, 0}, 7, 7)[6], "Frame-Street");
}

TEST_F(RiderTemplateTest, EveryVisiblePieceUsesTheSharedMaterialsAndSitsOnItsBone) {
    const parkline::RiderMaterials& m = parkline::SharedRiderMaterials();
    // Holds addresses, so a material with equal values but made separately does not count as
    // shared. Recolouring works by changing the one object that the pieces point to.
    std::set<const pl::Material*> shared;
    for (const auto& p : m.clothing)
        shared.insert(p.get());
    for (const auto& p : m.skin)
        shared.insert(p.get());
    for (const auto& p : m.accessory)
        shared.insert(p.get());
    for (const auto& p : {m.design, m.frame, m.steer, m.pegs, m.rims, m.crank, m.tire, m.handle, m.seat,
                          m.hair, m.eyeWhite, m.eyeDark, m.chrome, m.darkRubber, m.sole, m.lens, m.strap})
        shared.insert(p.get());

    // The copy is moved and turned on purpose. Lying exactly over the template, pieces that still
    // followed the template's bones would seem to be in the right place.
    pl::GameObject* copy = world.Instantiate(*parts.root, {3, 1, 2}, pl::Quaternion::Euler(0, 40, 0));
    pl::Transform& model = *copy->transform().Find(parkline::kModelPath);
    int pieces = 0;
    for (pl::Transform* part : model.children()) {
        // The rig holds the bones that the pieces are tied to, so it has no attachments of its own
        // to check.
        if (part->gameObject().name == "rig")
            continue;
        auto* attach = part->gameObject().GetComponent<parkline::BoneAttachments>();
        ASSERT_NE(attach, nullptr) << part->gameObject().name;
        // The copy's pieces follow the copy's own bones.
        for (size_t i = 0; i < attach->bones.size(); ++i) {
            ASSERT_NE(attach->bones[i], nullptr);
            EXPECT_TRUE(attach->bones[i]->IsChildOf(model)) << part->gameObject().name;
            // The lists of bones, pieces and offsets run in parallel: entry i of each describes
            // one tie. The part object may itself be the tied piece, hence the second condition.
            EXPECT_TRUE(attach->pieces[i]->IsChildOf(*part) || attach->pieces[i].get() == part);
        }
        // This fixture runs no engine frames, so the pieces have to be put on their bones by hand
        // before their places are compared.
        attach->Apply();
        for (size_t i = 0; i < attach->pieces.size(); ++i) {
            const pl::Transform& piece = *attach->pieces[i];
            const pl::Transform& bone = *attach->bones[i];
            // The offset is kept in the bone's space. It has to go through the bone's transform,
            // not just be added to its position, or it would be wrong for a turned bone.
            EXPECT_LT(
                pl::Vector3::Distance(piece.position(), bone.TransformPoint(attach->offsetPositions[i])),
                1e-4f);
            ++pieces;
        }
        // The argument takes in inactive objects as well. The copy has not been dressed, so
        // without it the clothing and bike items would go unchecked.
        for (pl::MeshRenderer* r : part->gameObject().GetComponentsInChildren<pl::MeshRenderer>(true)) {
            EXPECT_EQ(shared.count(r->material.get()), 1u)
                << part->gameObject().name
                << " draws with a material of its own, which the menu cannot recolour";
            ASSERT_NE(r->mesh, nullptr);
            EXPECT_GT(r->mesh->triangleCount(), 0);
        }
    }
    // Keeps the loops above from passing on nothing, as they would if the model had lost its parts
    // or their ties.
    EXPECT_GT(pieces, 100);
}

TEST_F(RiderTemplateTest, TheRidersOwnCollidersAreOutOfTheGroundMask) {
    EXPECT_EQ(parts.groundMask, parkline::kGroundMask);
    // Bit n of the mask stands for layer n, so layer 12 is the bit 1 << 12 = 4096.
    for (int layer : {0, 12, 13, 17})
        EXPECT_NE(parts.groundMask & (1 << layer), 0) << layer;
    for (int layer : {parkline::kRiderLayer, parkline::kRagDollLayer, parkline::kRagDollBikeLayer, 14})
        EXPECT_EQ(parts.groundMask & (1 << layer), 0) << layer;
    // One collider left on a layer of the ground mask, such as layer 0, would let the rider's
    // downward probe hit the rider.
    for (pl::Collider* c : parts.root->GetComponentsInChildren<pl::Collider>(true))
        EXPECT_EQ(c->gameObject().layer, parkline::kRiderLayer) << c->gameObject().name;
}

TEST_F(RiderTemplateTest, TheCameraTemplateCarriesTheBalanceMeter) {
    parkline::MainCamTemplateParts cam = parkline::BuildMainCamTemplate(world);
    ASSERT_TRUE(cam.ok());
    EXPECT_EQ(cam.root->name, "MainCamPfb");
    EXPECT_EQ(cam.root->tag, "MainCamera");
    EXPECT_NE(cam.root->GetComponent<pl::Camera>(), nullptr);
    pl::Transform* meter = cam.root->transform().Find("BalanceMeter");
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->Find("BalanceFront"), nullptr);
    EXPECT_EQ(cam.balanceFront.get(), &meter->Find("BalanceFront")->gameObject());
    // The meter starts hidden, yet the lookups above must still find it so that it can be shown
    // later.
    EXPECT_FALSE(meter->gameObject().activeSelf());

    // Both placements put the dial in front of the camera, inside its view,
    // with its face towards the camera.
    pl::GameObject* live = world.Instantiate(*cam.root);
    pl::Camera* camera = live->GetComponent<pl::Camera>();
    pl::Transform* m = live->transform().Find("BalanceMeter");
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        m->SetLocalPosition(cam.placements.pos[static_cast<size_t>(k)]);
        m->SetLocalEulerAngles(cam.placements.eul[static_cast<size_t>(k)]);
        // Checked apart from the viewport position, since a point behind a perspective camera can
        // also project to coordinates between 0 and 1.
        EXPECT_GT(cam.placements.pos[static_cast<size_t>(k)].z, camera->nearClipPlane);
        pl::Vector3 v = camera->WorldToViewportPoint(m->position());
        EXPECT_GT(v.x, 0.05f);
        EXPECT_LT(v.x, 0.95f);
        EXPECT_GT(v.y, 0.05f);
        EXPECT_LT(v.y, 0.95f);
        // The dial's face looks along its local up. A dot product below -0.9 means it points back
        // at the camera to within about 26 degrees.
        EXPECT_LT(pl::Vector3::Dot(m->up(), live->transform().forward()), -0.9f);
        // The needle sweeps across the camera's view as Balance goes from -1 to 1.
        pl::Transform* needle = m->Find("BalanceFront");
        // The needle lies along its local z and turns about the axis that faces the camera. From
        // -90 to 90 degrees, a point 0.05 out moves from one side of the dial to the other, and
        // the two must be over a twentieth of the view apart.
        needle->SetLocalEulerAngles({0, -90, 0});
        pl::Vector3 a = camera->WorldToViewportPoint(needle->TransformPoint({0, 0, 0.05f}));
        needle->SetLocalEulerAngles({0, 90, 0});
        pl::Vector3 b = camera->WorldToViewportPoint(needle->TransformPoint({0, 0, 0.05f}));
        EXPECT_GT((pl::Vector2{a.x, a.y} - pl::Vector2{b.x, b.y}).magnitude(), 0.05f);
    }
}

// Steps the real physics through the engine. Members are destroyed in reverse order, so the engine
// goes before the world it refers to, and the physics installed in both goes last.
class RiderPhysicsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    pl::PhysicsWorld physics;
    pl::World world;
    pl::Engine engine{world};

    RiderPhysicsTest() {
        physics.Install(world);
        engine.SetFixedStepSystem(&physics);
        parkline::ConfigureRiderLayers(world);
    }
    void Run(float seconds) {
        // The time is summed in floats, so rounding may add or drop a frame; tests that use this
        // should not rely on an exact frame count.
        for (float t = 0; t < seconds; t += kFrame)
            engine.RunFrame(kFrame);
    }
    pl::GameObject* Ground() {
        pl::GameObject* g = world.CreateGameObject("Ground");
        // The box is one thick and centred at -0.5, which puts its top at y = 0. Heights in the
        // tests can then be read directly as heights above the ground.
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<pl::BoxCollider>()->SetSize({40, 1, 40});
        return g;
    }
};

TEST_F(RiderPhysicsTest, TheRiderSettlesAtRideHeightAndItsProbesSeeOnlyTheGround) {
    Ground();
    PlayerTemplateParts parts = parkline::BuildPlayerTemplate(world);
    ASSERT_TRUE(parts.ok());
    // Starts above the ride height, so the check below shows that the rider came to rest there and
    // was not merely placed there.
    pl::GameObject* rider = world.Instantiate(*parts.root, {0, 1.2f, 0}, pl::Quaternion::identity());
    Run(2.0f);
    EXPECT_NEAR(rider->transform().position().y, parkline::kRideHeight, 0.01f);
    EXPECT_LT(pl::Quaternion::Angle(rider->transform().rotation(), pl::Quaternion::identity()), 1.0f);
    // The model's wheels touch the ground.
    EXPECT_NEAR(rider->transform().Find(parkline::kModelPath)->position().y, 0.0f, 0.01f);

    // Cast from inside the rider's own collider, the ground probe reaches the ground.
    pl::RaycastHit hit;
    // The ray starts at the height of the rider's centre and the ground is at zero, so the
    // distance it reports must equal the ride height. The fatal check protects the use of
    // hit.collider below.
    ASSERT_TRUE(pl::Physics::Raycast(world, rider->transform().position() + pl::Vector3{0, 0, 0.4f},
                                     pl::Vector3::down(), hit, 0.85f, parkline::kGroundMask));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    EXPECT_NEAR(hit.distance, parkline::kRideHeight, 0.01f);
}

TEST_F(RiderPhysicsTest, AJumpFromRestHopsAboutHalfAMetre) {
    Ground();
    PlayerTemplateParts parts = parkline::BuildPlayerTemplate(world);
    ASSERT_TRUE(parts.ok());
    pl::GameObject* rider =
        world.Instantiate(*parts.root, {0, parkline::kRideHeight, 0}, pl::Quaternion::identity());
    // Lets the body come to rest first, so that leftover motion does not add to the hop or take
    // from it.
    Run(0.5f);
    auto* body = rider->GetComponent<pl::Rigidbody>();
    // The rider's jump without crouching: lifted 0.2, then up x mass x JumpPower x 0.5.
    rider->transform().Translate({0, 0.2f, 0});
    // Multiplying by the mass cancels it out: the push is 290 x 0.5 = 145 per unit of mass, so a
    // heavier rider hops just as high.
    body->AddForce(pl::Vector3::up() * body->mass() * 290.0f * 0.5f);
    float top = 0.0f;
    for (int i = 0; i < 120; ++i) {
        engine.RunFrame(kFrame);
        // The rise is taken from the ride height, so it includes the 0.2 lift. The 120 frames last
        // two seconds, long enough to land again before the last check.
        top = std::max(top, rider->transform().position().y - parkline::kRideHeight);
    }
    EXPECT_GT(top, 0.4f);
    EXPECT_LT(top, 0.65f);
    EXPECT_NEAR(rider->transform().position().y, parkline::kRideHeight, 0.02f);
}

}  // namespace

// A part ties its pieces again only when some tie changed; the one it must
// notice is a piece of its own moved by hand, and a copy ties its own pieces.
TEST(BoneAttachmentsTest, APieceMovedByHandIsTiedAgainAndACopyTiesItsOwnPieces) {
    pl::World world;
    pl::Engine engine{world};
    pl::GameObject* model = world.CreateGameObject("model");
    // The bone and the part are siblings under the model, so the piece does not inherit the bone's
    // motion; only the tie can carry it along.
    pl::GameObject* bone = world.CreateGameObject("bone", &model->transform());
    pl::GameObject* part = world.CreateGameObject("part", &model->transform());
    pl::GameObject* piece = world.CreateGameObject("piece", &part->transform());
    auto* attach = part->AddComponent<parkline::BoneAttachments>();
    attach->Add(piece->transform(), bone->transform(), {0, 1, 0});
    attach->Apply();
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 60.0f);
    // No frame runs between this move and the checks: the tie itself must carry the piece at once.
    // The bone at (2, 0, 0) plus the offset (0, 1, 0) gives (2, 1, 0).
    bone->transform().SetLocalPosition({2, 0, 0});
    EXPECT_NEAR(piece->transform().position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(piece->transform().position().y, 1.0f, 1e-5f);

    piece->transform().SetPosition({9, 9, 9});  // lets go of the bone
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(piece->transform().followed(), &bone->transform());
    EXPECT_NEAR(piece->transform().position().x, 2.0f, 1e-5f);

    // Copies the whole model, so the part and the bone it is tied to are duplicated together and
    // the copied tie can point at the copied bone.
    pl::GameObject* copy = world.Instantiate(*model);
    pl::Transform* twin = copy->transform().Find("part/piece");
    pl::Transform* twinBone = copy->transform().Find("bone");
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(twinBone, nullptr);
    engine.RunFrame(1.0f / 60.0f);  // the copy starts
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(twin->followed(), twinBone);
    // Moving only the copy separates the two: its piece goes to z = 5 with its bone, while the
    // first piece stays at 0. A tie still shared with the first model would fail here.
    copy->transform().SetPosition({0, 0, 5});
    EXPECT_NEAR(twin->position().z, 5.0f, 1e-5f);
    EXPECT_NEAR(piece->transform().position().z, 0.0f, 1e-5f);
}
