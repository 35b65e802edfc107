// Pictures drawn on the real GL stack (Mesa's software renderer under Xvfb in
// CI): the left-handed frame shown unmirrored, winding and culling, shared
// materials, textures the right way up, normal maps, shadows, fog and sky.
#include "RenderFixture.h"

#include <cmath>

#include "platform/render/NormalMap.h"

using namespace pl;
using rendertest::RenderTest;

TEST_F(RenderTest, AnObjectOnTheRightIsDrawnOnTheRightAndUpIsUp) {
    // The camera at (0,0,-5) looks along +z; +x is its right, +y its up.
    AddCamera({0, 0, -5}, {0, 0, 0});
    AddBox("right", {1.2f, 0, 0}, {0.8f, 0.8f, 0.8f}, Unlit(Color::red()));
    AddBox("up", {0, 1.2f, 0}, {0.8f, 0.8f, 0.8f}, Unlit(Color::green()));
    Texture t = Frame();
    int redLeft = Count(t, 0, kW / 2, IsRed), redRight = Count(t, kW / 2, kW, IsRed);
    EXPECT_GT(redRight, 500);
    EXPECT_EQ(redLeft, 0);
    int greenTop = 0, greenBottom = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) (y < kH / 2 ? greenTop : greenBottom) += IsGreen(At(t, x, y)) ? 1 : 0;
    EXPECT_GT(greenTop, 500);
    EXPECT_EQ(greenBottom, 0);
    // And where the camera maths says the box is, it is.
    EXPECT_TRUE(IsRed(AtWorld(t, {1.2f, 0, 0})));
    EXPECT_TRUE(renderer->stats().camera);
    EXPECT_EQ(renderer->stats().drawn, 2);
}

TEST_F(RenderTest, FrontFacesAreClockwiseAndMirroredObjectsStayRightSideOut) {
    AddCamera({0, 0, -3}, {0, 0, 0});
    auto place = [&](const char* name, float x, bool reversed, Vector3 scale, Color c) {
        GameObject* o = world.CreateGameObject(name);
        o->transform().SetPosition({x, 0, 0});
        o->transform().SetLocalScale(scale);
        o->AddComponent<MeshRenderer>(FacingQuad(reversed), Unlit(c));
    };
    place("front", -1.0f, false, {0.8f, 0.8f, 0.8f}, Color::red());
    place("back", 0.0f, true, {0.8f, 0.8f, 0.8f}, Color::green());  // its front looks away: culled
    // Mirrored in x the clockwise quad turns anticlockwise: still facing the camera.
    place("mirrored", 1.0f, false, {-0.8f, 0.8f, 0.8f}, Color::blue());
    Texture t = Frame();
    EXPECT_TRUE(IsRed(AtWorld(t, {-1.0f, 0, 0})));
    EXPECT_FALSE(IsGreen(AtWorld(t, {0, 0, 0})));
    EXPECT_EQ(Count(t, 0, kW, IsGreen), 0);
    EXPECT_TRUE(IsBlue(AtWorld(t, {1.0f, 0, 0})));
}

TEST_F(RenderTest, OneMaterialChangeRecoloursEveryObjectThatSharesIt) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    MaterialPtr shared = Unlit(Color::red());
    AddBox("a", {-1.2f, 0, 0}, Vector3::one(), shared);
    GameObject* b = AddBox("b", {1.2f, 0, 0}, Vector3::one(), shared);
    Texture t = Frame();
    EXPECT_TRUE(IsRed(AtWorld(t, {-1.2f, 0, 0})));
    EXPECT_TRUE(IsRed(AtWorld(t, {1.2f, 0, 0})));
    shared->SetColor(Color::green());
    t = Frame();
    EXPECT_TRUE(IsGreen(AtWorld(t, {-1.2f, 0, 0})));
    EXPECT_TRUE(IsGreen(AtWorld(t, {1.2f, 0, 0})));
    // A mesh edited in place is drawn anew once its version moves on.
    MeshPtr mesh = b->GetComponent<MeshRenderer>()->mesh;
    for (Vector3& v : mesh->vertices) v.y += 1.5f;
    ++mesh->version;
    t = Frame();
    EXPECT_FALSE(IsGreen(AtWorld(t, {1.2f, 0, 0})));
    EXPECT_TRUE(IsGreen(AtWorld(t, {1.2f, 1.5f, 0})));
}

TEST_F(RenderTest, TexturesShowTheirTopRowAtTheTopAndFollowEdits) {
    AddCamera({0, 0, -1.2f}, {0, 0, 0});
    auto tex = std::make_shared<Texture>("halves", 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, y < 2 ? Color::red() : Color::blue());
    tex->filter = false;
    tex->mipmaps = false;
    auto mat = Unlit(Color::white());
    mat->SetMainTexture(tex);
    GameObject* q = world.CreateGameObject("quad");
    q->AddComponent<MeshRenderer>(FacingQuad(), mat);
    Texture t = Frame();
    EXPECT_TRUE(IsRed(AtWorld(t, {0, 0.25f, 0})));
    EXPECT_TRUE(IsBlue(AtWorld(t, {0, -0.25f, 0})));
    tex->Fill(Color::green());  // a changed picture is uploaded again
    t = Frame();
    EXPECT_TRUE(IsGreen(AtWorld(t, {0, 0.25f, 0})));
    EXPECT_TRUE(IsGreen(AtWorld(t, {0, -0.25f, 0})));
}

TEST_F(RenderTest, NormalMapsBendTheLightTheWayTheirColoursSay) {
    // A quad facing the camera, its normal map leaning the surface one way;
    // it is bright when the sun comes from that side and dark from the other.
    // Case: the map's colour, the sun's Euler angles, bright or not.
    struct Case {
        Color texel;
        Vector3 sunEuler;
        bool bright;
    };
    const float lean = 0.8f;  // tangent-space component of the leaning normal
    // On this quad u runs to the right of the screen and v down it.
    const Color alongU{0.5f + lean * 0.5f, 0.5f, 0.5f + 0.3f * 0.5f, 1};  // red up: leans along +u
    const Color alongV{0.5f, 0.5f + lean * 0.5f, 0.5f + 0.3f * 0.5f, 1};  // green up: leans along +v
    const Case cases[] = {
        {alongU, {0, -60, 0}, true},   // sun shining from the right (+x) towards -x and +z
        {alongU, {0, 60, 0}, false},   // from the left
        {alongV, {-60, 0, 0}, true},   // from below
        {alongV, {60, 0, 0}, false},   // from above
    };
    // Normal maps belong to the full material path; "Normal" draws the cheap
    // one, where the same quad is lit by its flat normal whatever the map says.
    for (const int level : {QualitySettings::kHigh, QualitySettings::kNormal})
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(level);
        World w;
        Engine e(w);
        e.SetRenderer(renderer.get());
        GameObject* cam = w.CreateGameObject("cam");
        cam->transform().SetPosition({0, 0, -1.2f});
        Camera* cc = cam->AddComponent<Camera>();
        cc->clearFlags = CameraClearFlags::SolidColor;
        GameObject* sun = w.CreateGameObject("sun");
        sun->transform().SetEulerAngles(c.sunEuler);
        sun->AddComponent<Light>();
        RenderSettings& rs = RenderSettings::Ensure(w);
        rs.ambientSkyColor = rs.ambientGroundColor = Color::black();
        auto bump = std::make_shared<Texture>("bump", 2, 2);
        bump->Fill(c.texel);
        auto mat = MakeMaterial("m");
        mat->SetTexture("_BumpMap", bump);
        mat->SetFloat("_Glossiness", 0.0f);
        GameObject* q = w.CreateGameObject("quad");
        q->AddComponent<MeshRenderer>(FacingQuad(), mat);
        e.RunFrame(1.0f / 60.0f);
        Texture t = renderer->ReadPixels();
        float luma = Luma(At(t, kW / 2, kH / 2));
        if (level == QualitySettings::kNormal)
            EXPECT_NEAR(luma, 0.5f, 0.05f) << "sun " << c.sunEuler << ": the cheap path reads no normal map";
        else if (c.bright)
            EXPECT_GT(luma, 0.75f) << "sun " << c.sunEuler;
        else
            EXPECT_LT(luma, 0.2f) << "sun " << c.sunEuler;
        e.SetRenderer(nullptr);
    }
}

TEST_F(RenderTest, HighQualityCastsShadowsNormalDoesNotAndShadowOnlyObjectsAreUnseen) {
    AddCamera({0, 4, -6}, {0, 0, 0});
    AddSun({90, 0, 0});  // straight down
    RenderSettings& rs = RenderSettings::Ensure(world);
    rs.ambientSkyColor = rs.ambientGroundColor = Color{0.2f, 0.2f, 0.2f, 1};
    GameObject* ground = AddBox("ground", {0, -0.05f, 0}, {20, 0.1f, 20}, MakeMaterial("ground"));
    GameObject* blocker = AddBox("blocker", {0, 1.5f, 0}, {1.2f, 0.3f, 1.2f}, Unlit(Color::red()));
    const Vector3 under{0, 0, 0}, open{3, 0, 0};

    QualitySettings::SetQualityLevel(QualitySettings::kNormal);
    Texture normal = Frame();
    EXPECT_FALSE(renderer->stats().shadows);
    EXPECT_NEAR(Luma(AtWorld(normal, under)), Luma(AtWorld(normal, open)), 0.02f);

    QualitySettings::SetQualityLevel(QualitySettings::kHigh);
    Texture high = Frame();
    EXPECT_TRUE(renderer->stats().shadows);
    EXPECT_GE(renderer->stats().shadowCasters, 2);
    EXPECT_LT(Luma(AtWorld(high, under)), Luma(AtWorld(high, open)) * 0.5f);
    EXPECT_NEAR(Luma(AtWorld(high, open)), Luma(AtWorld(normal, open)), 0.02f);

    // The level below High draws with its own program, with hard shadows.
    QualitySettings::SetQualityLevel(QualitySettings::kHigh - 1);
    Texture good = Frame();
    EXPECT_TRUE(renderer->stats().shadows);
    EXPECT_LT(Luma(AtWorld(good, under)), Luma(AtWorld(good, open)) * 0.5f);
    EXPECT_NEAR(Luma(AtWorld(good, open)), Luma(AtWorld(high, open)), 0.02f);
    QualitySettings::SetQualityLevel(QualitySettings::kHigh);

    // Shadows only: the blocker disappears from the picture, its shadow stays.
    blocker->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    Texture ghost = Frame();
    EXPECT_FALSE(IsRed(AtWorld(ghost, {0, 1.5f, 0})));
    EXPECT_EQ(Count(ghost, 0, kW, IsRed), 0);
    EXPECT_LT(Luma(AtWorld(ghost, under)), Luma(AtWorld(ghost, open)) * 0.5f);

    // A surface that does not receive shadows ignores it.
    ground->GetComponent<MeshRenderer>()->receiveShadows = false;
    Texture unreceived = Frame();
    EXPECT_NEAR(Luma(AtWorld(unreceived, under)), Luma(AtWorld(unreceived, open)), 0.02f);
}

TEST_F(RenderTest, FogFadesDistanceIntoItsColourAndTheSkyHasAGradient) {
    AddCamera({0, 1, -5}, {0, 1, 0});
    camera->clearFlags = CameraClearFlags::Skybox;
    RenderSettings& rs = RenderSettings::Ensure(world);
    rs.fog = true;
    rs.fogColor = Color{0.9f, 0.6f, 0.9f, 1};
    rs.fogStartDistance = 5;
    rs.fogEndDistance = 40;
    rs.skybox = MakeMaterial("sky");
    rs.skybox->SetColor("_SkyColor", Color{0.1f, 0.2f, 0.9f, 1});
    rs.skybox->SetColor("_HorizonColor", Color{0.9f, 0.9f, 0.9f, 1});
    AddBox("near", {-1.5f, 1, 0}, Vector3::one(), Unlit(Color::green()));
    AddBox("far", {30, 1, 80}, {8, 8, 8}, Unlit(Color::green()));
    Texture t = Frame();
    EXPECT_TRUE(IsGreen(AtWorld(t, {-1.5f, 1, 0})));
    Color far = AtWorld(t, {30, 1, 80});
    EXPECT_NEAR(far.r, 0.9f, 0.05f);
    EXPECT_NEAR(far.g, 0.6f, 0.05f);
    // Looking level: the top of the picture is bluer than the horizon line.
    Color top = At(t, kW / 2, 2), horizon = At(t, kW / 2, kH / 2 + 5);
    EXPECT_GT(top.b - top.r, 0.3f);
    EXPECT_LT(std::fabs(horizon.b - horizon.r), 0.15f);
}

TEST_F(RenderTest, WhatIsBehindTheCameraOrOnAHiddenLayerIsNotDrawn) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    AddBox("ahead", {0, 0, 0}, Vector3::one(), Unlit(Color::red()));
    AddBox("behind", {0, 0, -10}, Vector3::one(), Unlit(Color::red()));
    GameObject* layered = AddBox("layer 17", {2, 0, 0}, Vector3::one(), Unlit(Color::green()));
    layered->layer = 17;
    camera->cullingMask = ~(1 << 17);
    Texture t = Frame();
    EXPECT_EQ(renderer->stats().drawn, 1);
    EXPECT_EQ(renderer->stats().culled, 1);
    EXPECT_EQ(Count(t, 0, kW, IsGreen), 0);
    // No camera at all: a plain picture and no drawing.
    world.DestroyImmediate(world.Find("Main Camera"));
    Frame();
    EXPECT_FALSE(renderer->stats().camera);
    EXPECT_EQ(renderer->stats().drawn, 0);
}
