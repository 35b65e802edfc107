// Shared materials and meshes: one change shows on every renderer that uses
// them, which is how a ramp texture pack or a shirt colour is switched.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/RenderSettings.h"

using namespace pl;
using pltest::WorldTest;

// A getter for a name that was never set answers with a fallback: white for the main colour, black
// for the emission colour, null for a texture and the caller's own second argument for a float.
// color() and mainTexture() read the "_Color" and "_MainTex" entries, so values set by name and by
// shorthand must agree.
TEST(Material, PropertiesByName) {
    Material m("Ramp");
    EXPECT_EQ(m.color(), Color::white());  // never set: white, so textures show as they are
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::black());
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    auto wood = std::make_shared<Texture>("wood", 4, 4);
    auto bumps = std::make_shared<Texture>("bumps", 4, 4);
    m.SetTexture("_MainTex", wood);
    m.SetTexture("_BumpMap", bumps);
    EXPECT_EQ(m.mainTexture(), wood);
    EXPECT_EQ(m.GetTexture("_BumpMap"), bumps);
    // Setting null empties this one slot. The bump map must stay, since the two textures are
    // stored under separate names.
    m.SetTexture("_MainTex", nullptr);
    EXPECT_EQ(m.mainTexture(), nullptr);
    EXPECT_EQ(m.GetTexture("_BumpMap"), bumps);
    m.SetColor(Color::red());
    EXPECT_EQ(m.GetColor("_Color"), Color::red());
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness", 0.25f), 0.25f);
    m.SetFloat("_Glossiness", 0.8f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness", 0.25f), 0.8f);
}

TEST_F(WorldTest, AMaterialChangeShowsOnEveryRendererAndCopyThatSharesIt) {
    auto mesh = std::make_shared<Mesh>();
    auto ramp1 = MakeMaterial("Ramp1Mat");
    GameObject* tmpl = world.CreateTemplate("RampPfb");
    tmpl->AddComponent<MeshRenderer>(mesh, ramp1);
    GameObject* a = world.Instantiate(*tmpl);
    GameObject* b = world.Instantiate(*tmpl);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    ASSERT_TRUE(ra && rb);
    // Both checks compare pointers, not contents: the copies must hold the very same mesh and
    // material objects, or the edit to ramp1 below would never reach rb.
    EXPECT_EQ(ra->mesh, mesh);
    EXPECT_EQ(ra->material, ramp1);

    auto pack = std::make_shared<Texture>("RampTextures2", 2, 2);
    ramp1->SetTexture("_MainTex", pack);
    EXPECT_EQ(rb->material->mainTexture(), pack);

    // A private copy stops following the shared one, and leaves the others alone.
    MaterialPtr own = ra->InstanceMaterial();
    // InstanceMaterial has already put the copy into ra, so colouring it here changes ra alone.
    // The pointer check below proves the swap, and ramp1 still being white proves the shared
    // material was not touched.
    own->SetColor(Color::green());
    EXPECT_NE(ra->material, ramp1);
    EXPECT_EQ(ramp1->color(), Color::white());
    EXPECT_EQ(own->mainTexture(), pack);  // the copy starts out the same
    // An edit to the shared material after the split must reach rb and pass ra by.
    ramp1->SetColor(Color::blue());
    EXPECT_EQ(rb->material->color(), Color::blue());
    EXPECT_EQ(ra->material->color(), Color::green());
}

TEST_F(WorldTest, RendererFlagsAndBounds) {
    auto mesh = std::make_shared<Mesh>();
    // Two opposite corners are enough for bounds. Scaled by 2 in x and moved by 10, x runs from -1
    // * 2 + 10 = 8 to 1 * 2 + 10 = 12, while y and z keep their values.
    mesh->vertices = {{-1, 0, -1}, {1, 2, 1}};
    GameObject* o = world.CreateGameObject("Head");
    o->transform().SetPosition({10, 0, 0});
    o->transform().SetLocalScale({2, 1, 1});
    auto* r = o->AddComponent<MeshRenderer>(mesh, nullptr);
    EXPECT_TRUE(r->castShadows());
    EXPECT_FALSE(r->shadowsOnly());
    r->shadowCastingMode = ShadowCastingMode::ShadowsOnly;  // first-person head: shadow, no picture
    EXPECT_TRUE(r->castShadows());
    EXPECT_TRUE(r->shadowsOnly());
    r->shadowCastingMode = ShadowCastingMode::Off;
    EXPECT_FALSE(r->castShadows());
    Bounds b = r->worldBounds();
    EXPECT_EQ(b.min, (Vector3{8, 0, -1}));
    EXPECT_EQ(b.max, (Vector3{12, 2, 1}));
}

TEST_F(WorldTest, TheLightShinesAlongItsForwardAxis) {
    GameObject* o = world.CreateGameObject("Directional light");
    auto* l = o->AddComponent<Light>();
    o->transform().SetEulerAngles({90, 0, 0});  // positive pitch: nose down
    EXPECT_EQ(l->direction(), Vector3::down());
    // The new angles replace the pitch set above, so this is a plain yaw that turns +z to +x.
    o->transform().SetEulerAngles({0, 90, 0});
    EXPECT_EQ(l->direction(), Vector3::right());
}

TEST_F(WorldTest, EachSceneHasItsOwnRenderSettings) {
    world.RegisterScene(0, [](World& w) { RenderSettings::Ensure(w).fog = true; });
    world.RegisterScene(1, [](World&) {});
    // Registering a scene does not run its builder, so there are no settings until scene 0 is
    // loaded.
    EXPECT_EQ(RenderSettings::Find(world), nullptr);
    world.LoadSceneNow(0);
    ASSERT_NE(RenderSettings::Find(world), nullptr);
    EXPECT_TRUE(RenderSettings::Find(world)->fog);
    EXPECT_EQ(&RenderSettings::Ensure(world), RenderSettings::Find(world));  // no second one
    world.LoadSceneNow(1);
    EXPECT_EQ(RenderSettings::Find(world), nullptr);  // the sky of the old scene went with it
    // Fog is off in freshly made settings. Finding it on would mean scene 0's value had leaked
    // into scene 1.
    EXPECT_FALSE(RenderSettings::Ensure(world).fog);
}

TEST(QualitySettings, NormalHasNoShadowsAndHighHasSoftOnes) {
    // The level is static and outlives this test, so it is saved here and put back at the end. The
    // checks are EXPECTs, which do not return early, so the restoring line is still reached when
    // one fails.
    const int before = QualitySettings::GetQualityLevel();
    QualitySettings::SetQualityLevel(QualitySettings::kNormal);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_FALSE(QualitySettings::ShadowsEnabled(2));
    EXPECT_EQ(QualitySettings::ShadowMapSize(2), 0);
    EXPECT_TRUE(QualitySettings::ShadowsEnabled(4));
    EXPECT_TRUE(QualitySettings::SoftShadows(4));
    EXPECT_GT(QualitySettings::ShadowMapSize(4), 0);
    EXPECT_STREQ(QualitySettings::LevelName(2), "Normal");
    EXPECT_STREQ(QualitySettings::LevelName(4), "High");
    // One value below the range and two above it; after each the level must still read 2.
    for (int bad : {-1, 6, 1000}) {
        QualitySettings::SetQualityLevel(bad);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << bad;
    }
    QualitySettings::SetQualityLevel(before);
}
