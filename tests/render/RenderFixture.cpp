/*
 * Sets up and tears down the drawing environment around each render test and builds the small
 * scenes they draw. The window is shared through a static, while the renderer is rebuilt per test
 * and attached to that test's engine. Tests fill the world through the Add helpers, call Frame to
 * run the engine and read the picture back, then probe its pixels. AtWorld projects through the
 * `camera` member, so that must be set first, by AddCamera or by the test itself.
 */
#include "RenderFixture.h"

namespace rendertest {

using namespace pl;

std::unique_ptr<Window> RenderTest::s_window;

void RenderTest::SetUpTestSuite() {
    if (s_window) return;
    WindowOptions o;
    o.title = "render tests";
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    s_window = Window::Create(o);
}

// Leaves s_window alive, so a repeated suite set-up finds it and returns early.
void RenderTest::TearDownTestSuite() {}

void RenderTest::SetUp() {
    // These tests exist to draw: no display is a failure, not a skip (ctest runs them under xvfb-run).
    ASSERT_TRUE(s_window) << "no window with an OpenGL 3.3 context; run under xvfb-run";
    s_window->MakeCurrent();  // a test that ran the whole game left its own context current
    renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->Init());
    renderer->SetOutput(kW, kH, true);
    engine.SetRenderer(renderer.get());
    // The quality level outlives the test, so it is saved here for TearDown to put back after
    // tests that switch it.
    m_qualityBefore = QualitySettings::GetQualityLevel();
}

void RenderTest::TearDown() {
    QualitySettings::SetQualityLevel(m_qualityBefore);
    // Detach before the reset: the engine was given a raw pointer and is destroyed after this
    // function, so it must not keep one to a dead renderer.
    engine.SetRenderer(nullptr);
    renderer.reset();
}

Texture RenderTest::Frame() {
    engine.RunFrame(1.0f / 60.0f);
    return renderer->ReadPixels();
}

GameObject* RenderTest::AddCamera(Vector3 position, Vector3 lookAt, Color background) {
    GameObject* o = world.CreateGameObject("Main Camera");
    o->tag = "MainCamera";
    o->transform().SetPosition(position);
    o->transform().LookAt(lookAt);
    camera = o->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    // Same size as the renderer's output, so the screen points AtWorld computes are pixels of the
    // picture.
    camera->pixelWidth = kW;
    camera->pixelHeight = kH;
    return o;
}

GameObject* RenderTest::AddSun(Vector3 euler, float shadowStrength) {
    GameObject* o = world.CreateGameObject("Directional light");
    o->transform().SetEulerAngles(euler);
    Light* l = o->AddComponent<Light>();
    l->shadowStrength = shadowStrength;
    return o;
}

GameObject* RenderTest::AddBox(const char* name, Vector3 position, Vector3 size, MaterialPtr material) {
    GameObject* o = world.CreateGameObject(name);
    o->transform().SetPosition(position);
    o->AddComponent<MeshRenderer>(BoxMesh(size), std::move(material));
    return o;
}

MeshPtr RenderTest::FacingQuad(bool reversedWinding) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->uv = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    m->normals.assign(4, Vector3::back());
    // Clockwise as seen from -z: bottom-left, top-left, top-right.
    m->indices = reversedWinding ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
    return m;
}

MeshPtr RenderTest::BoxMesh(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    Vector3 h = size * 0.5f;
    // The bits of i pick the corner's signs for x, y and z: i = 5 (binary 101) gives (+x, -y, +z).
    for (int i = 0; i < 8; ++i) m->vertices.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Each face clockwise seen from outside; no normals: flat shading.
    m->indices = {0, 2, 3, 0, 3, 1,   // -z
                  5, 7, 6, 5, 6, 4,   // +z
                  1, 3, 7, 1, 7, 5,   // +x
                  4, 6, 2, 4, 2, 0,   // -x
                  2, 6, 7, 2, 7, 3,   // +y
                  4, 0, 1, 4, 1, 5};  // -y
    return m;
}

MaterialPtr RenderTest::Unlit(Color c) {
    auto m = MakeMaterial("unlit", c);
    m->unlit = true;
    return m;
}

Color RenderTest::AtWorld(const Texture& t, Vector3 p) const {
    Vector3 s = camera->WorldToScreenPoint(p);
    // Screen y counts up from the bottom but picture rows count down from the top: with kH = 180,
    // s.y = 45.5 reads row 134.
    return t.GetPixel(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
}

// x1 is exclusive, so 0..kW/2 and kW/2..kW split the picture without counting a column twice.
int RenderTest::Count(const Texture& t, int x0, int x1, bool (*pred)(Color)) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = x0; x < x1; ++x) n += pred(t.GetPixel(x, y)) ? 1 : 0;
    return n;
}

}  // namespace rendertest
