#pragma once
// One hidden window (and GL context) for the whole test binary, a fresh
// world and renderer per test drawing into an offscreen picture, and small
// scene-building and pixel-reading helpers.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/RenderSettings.h"
#include "platform/Renderer.h"
#include "platform/Window.h"
#include "platform/World.h"

namespace rendertest {

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kW = 320;
    static constexpr int kH = 180;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // One frame of the engine (Start, Update, render) and the picture it made.
    pl::Texture Frame();
    pl::GameObject* AddCamera(pl::Vector3 position, pl::Vector3 lookAt, pl::Color background = pl::Color::black());
    pl::GameObject* AddSun(pl::Vector3 euler, float shadowStrength = 1.0f);
    pl::GameObject* AddBox(const char* name, pl::Vector3 position, pl::Vector3 size, pl::MaterialPtr material);
    // A square of side 1 in the x/y plane at z = 0, facing -z (towards a
    // camera on the -z side), with uv (0,0) at its top-left corner.
    static pl::MeshPtr FacingQuad(bool reversedWinding = false);
    static pl::MeshPtr BoxMesh(pl::Vector3 size);
    static pl::MaterialPtr Unlit(pl::Color c);

    // Pixel (x, y) with y from the top, and the screen position of a world point.
    static pl::Color At(const pl::Texture& t, int x, int y) { return t.GetPixel(x, y); }
    pl::Color AtWorld(const pl::Texture& t, pl::Vector3 p) const;
    static int Count(const pl::Texture& t, int x0, int x1, bool (*pred)(pl::Color));
    static bool IsRed(pl::Color c) { return c.r > 0.6f && c.g < 0.25f && c.b < 0.25f; }
    static bool IsGreen(pl::Color c) { return c.g > 0.6f && c.r < 0.25f && c.b < 0.25f; }
    static bool IsBlue(pl::Color c) { return c.b > 0.6f && c.r < 0.25f && c.g < 0.25f; }
    static float Luma(pl::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

    static std::unique_ptr<pl::Window> s_window;
    pl::World world;
    pl::Engine engine{world};
    std::unique_ptr<pl::Renderer> renderer;
    pl::Camera* camera = nullptr;
    int m_qualityBefore = 2;
};

}  // namespace rendertest
