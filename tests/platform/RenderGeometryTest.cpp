// What the renderer prepares on the CPU: vertex streams, culling volumes, the
// sun's shadow camera, normal maps and debug lines.
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "platform/Camera.h"
#include "platform/DebugDraw.h"
#include "platform/GameObject.h"
#include "platform/render/FrameMath.h"
#include "platform/render/MeshData.h"
#include "platform/render/NormalMap.h"

using namespace pl;
using pltest::WorldTest;

namespace {

constexpr int kStride = render::kFloatsPerVertex;

Vector3 NormalOf(const render::VertexData& d, size_t vertex) {
    return {d.vertices[vertex * kStride + 3], d.vertices[vertex * kStride + 4], d.vertices[vertex * kStride + 5]};
}
float TangentSign(const render::VertexData& d, size_t vertex) { return d.vertices[vertex * kStride + 15]; }

// A unit quad on the ground, clockwise seen from above, with uv (0,0) at the
// corner furthest along -x/+z (v runs towards -z, "down" the picture).
Mesh GroundQuad() {
    Mesh m;
    m.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    m.uv = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace

TEST(RenderMeshData, MissingNormalsBecomeFlatFaceNormals) {
    Mesh m = GroundQuad();
    render::VertexData d = render::BuildVertexData(m);
    ASSERT_EQ(d.indices.size(), 6u);
    ASSERT_EQ(d.vertices.size(), 6u * kStride);  // split per triangle
    for (size_t v = 0; v < 6; ++v) EXPECT_EQ(NormalOf(d, v), Vector3::up());
    EXPECT_EQ(d.bounds.min, Vector3::zero());
    EXPECT_EQ(d.bounds.max, (Vector3{1, 0, 1}));
    EXPECT_TRUE(d.hasUv);
    // Colours default to white.
    EXPECT_FLOAT_EQ(d.vertices[8], 1.0f);
    EXPECT_FLOAT_EQ(d.vertices[11], 1.0f);
}

TEST(RenderMeshData, BrokenTrianglesAreDroppedNotDrawn) {
    Mesh m = GroundQuad();
    m.normals.assign(4, Vector3::up());
    m.indices = {0, 1, 2, 0, 2, 7, 0, 1};  // one index out of range, two left over
    m.vertices.push_back({std::nanf(""), 0, 0});
    m.indices.insert(m.indices.begin(), {4, 0, 1});  // a corner that is not a number
    m.uv.push_back({0, 0});
    m.normals.push_back(Vector3::up());
    render::VertexData d = render::BuildVertexData(m);
    EXPECT_EQ(d.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(d.droppedTriangles, 3);  // the NaN one, the out-of-range one, the leftover pair
    Mesh empty;
    EXPECT_TRUE(render::BuildVertexData(empty).indices.empty());
}

TEST(RenderMeshData, TangentsFollowUAndRememberWhichWayVRuns) {
    Mesh m = GroundQuad();
    m.normals.assign(4, Vector3::up());
    render::VertexData d = render::BuildVertexData(m);
    for (size_t v = 0; v < 4; ++v) {
        Vector3 t{d.vertices[v * kStride + 12], d.vertices[v * kStride + 13], d.vertices[v * kStride + 14]};
        EXPECT_EQ(t, Vector3::right());  // u grows along +x
    }
    // cross(n, t) = cross(up, right) points to -z, the way v grows here.
    EXPECT_FLOAT_EQ(TangentSign(d, 0), 1.0f);
    // The same quad with its picture mirrored top to bottom.
    for (Vector2& uv : m.uv) uv.y = 1.0f - uv.y;
    d = render::BuildVertexData(m);
    EXPECT_FLOAT_EQ(TangentSign(d, 0), -1.0f);
}

TEST(RenderFrustum, KeepsWhatTheCameraCanSeeOnly) {
    World world;
    GameObject* o = world.CreateGameObject("cam");
    o->transform().SetPosition({0, 0, -5});
    Camera* cam = o->AddComponent<Camera>();
    cam->farClipPlane = 100.0f;
    render::Frustum f(cam->projectionMatrix() * cam->glViewMatrix());
    auto box = [](Vector3 c, float h) { return Bounds{c - Vector3::one() * h, c + Vector3::one() * h}; };
    EXPECT_TRUE(f.Intersects(box({0, 0, 0}, 0.5f)));
    EXPECT_TRUE(f.Intersects(box({0, 0, -5}, 1.0f)));    // the camera stands inside it
    EXPECT_FALSE(f.Intersects(box({0, 0, -10}, 0.5f)));  // behind
    EXPECT_FALSE(f.Intersects(box({0, 0, 200}, 0.5f)));  // beyond the far plane
    EXPECT_FALSE(f.Intersects(box({60, 0, 0}, 0.5f)));   // far to the side
    EXPECT_TRUE(f.Intersects(box({60, 0, 0}, 59.0f)));   // a big one reaching in
}

TEST(RenderShadowCamera, HoldsTheWholeViewSliceAndIgnoresTurning) {
    const Vector3 light = Vector3{0.6f, -0.7f, 0.35f}.normalized();
    const float fov = 55.0f, aspect = 16.0f / 9.0f, nearD = 0.3f, dist = 45.0f;
    auto corners = [&](Vector3 pos, Quaternion rot) {
        std::vector<Vector3> out;
        float ty = std::tan(fov * 0.5f * Mathf::Deg2Rad), tx = ty * aspect;
        for (float d : {nearD, dist})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) out.push_back(pos + rot * (Vector3{sx * tx, sy * ty, 1.0f} * d));
        return out;
    };
    float sizes[2];
    int i = 0;
    for (Vector3 euler : {Vector3{15, 10, 0}, Vector3{5, 130, 0}}) {
        Quaternion rot = Quaternion::Euler(euler);
        Vector3 pos{3, 2, -6};
        render::ShadowCamera sc = render::FitShadowCamera(pos, rot, fov, aspect, nearD, dist, light, 2048);
        Matrix4x4 vp = sc.viewProjection();
        for (Vector3 c : corners(pos, rot)) {
            glm::vec4 p = vp.m * glm::vec4(c.x, c.y, c.z, 1.0f);
            EXPECT_LE(std::fabs(p.x / p.w), 1.0f) << c;
            EXPECT_LE(std::fabs(p.y / p.w), 1.0f) << c;
            EXPECT_GT(p.z / p.w, -1.0f) << c;
            EXPECT_LT(p.z / p.w, 1.0f) << c;
        }
        // A caster up towards the sun, outside the view, still lands in the map.
        Vector3 caster = pos + rot * Vector3{0, 0, 10} - light * 30.0f;
        glm::vec4 p = vp.m * glm::vec4(caster.x, caster.y, caster.z, 1.0f);
        EXPECT_GT(p.z / p.w, -1.0f);
        sizes[i++] = sc.texelWorldSize;
    }
    // Turning the view does not rescale the map, so shadow edges do not swim.
    EXPECT_FLOAT_EQ(sizes[0], sizes[1]);
}

TEST(RenderShadowCamera, SmallMovesKeepTheTexelGrid) {
    const Vector3 light = Vector3{0.3f, -0.9f, 0.2f}.normalized();
    Quaternion rot = Quaternion::Euler(20, 0, 0);
    render::ShadowCamera a = render::FitShadowCamera({0, 2, 0}, rot, 60, 1.5f, 0.3f, 40, light, 1024);
    render::ShadowCamera b = render::FitShadowCamera({0.013f, 2, 0.007f}, rot, 60, 1.5f, 0.3f, 40, light, 1024);
    // A fixed world point falls on the same texel position, or a whole texel away.
    Vector3 p{1.2345f, 0.0f, 7.89f};
    glm::vec4 pa = a.viewProjection().m * glm::vec4(p.x, p.y, p.z, 1.0f);
    glm::vec4 pb = b.viewProjection().m * glm::vec4(p.x, p.y, p.z, 1.0f);
    float texelsX = (pa.x - pb.x) * 0.5f * 1024.0f, texelsY = (pa.y - pb.y) * 0.5f * 1024.0f;
    EXPECT_NEAR(texelsX, std::round(texelsX), 1e-2f);
    EXPECT_NEAR(texelsY, std::round(texelsY), 1e-2f);
}

TEST(RenderNormalMap, SlopesTiltTheNormalDownhill) {
    auto heights = [](auto fn) {
        Texture t("h", 8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                float h = fn(x, y);
                t.SetPixel(x, y, {h, h, h, 1});
            }
        t.repeat = false;
        return t;
    };
    Texture flat = render::NormalMapFromHeight(heights([](int, int) { return 0.5f; }));
    EXPECT_EQ(flat.GetPixel(3, 3), (Color{128 / 255.0f, 128 / 255.0f, 1.0f, 1.0f}));
    // Rising to the right: the normal leans left (red below the middle).
    Texture right = render::NormalMapFromHeight(heights([](int x, int) { return x / 8.0f; }));
    EXPECT_LT(right.GetPixel(3, 3).r, 0.45f);
    EXPECT_NEAR(right.GetPixel(3, 3).g, 0.5f, 0.01f);
    // Rising down the picture (along +v, the way rows grow): it leans up the
    // picture, against v, so green is below the middle; rising up, above it.
    Texture down = render::NormalMapFromHeight(heights([](int, int y) { return y / 8.0f; }));
    EXPECT_LT(down.GetPixel(3, 3).g, 0.45f);
    EXPECT_NEAR(down.GetPixel(3, 3).r, 0.5f, 0.01f);
    Texture up = render::NormalMapFromHeight(heights([](int, int y) { return (7 - y) / 8.0f; }));
    EXPECT_GT(up.GetPixel(3, 3).g, 0.55f);
}

TEST_F(WorldTest, DebugLinesLastTheirDurationAndNeedTheService) {
    // Without the service (headless) the helpers do nothing and do not fail.
    DebugDraw::DrawLine(world, {0, 0, 0}, {1, 0, 0});
    DebugDraw d;
    world.SetService<DebugDraw>(&d);
    DebugDraw::DrawLine(world, {0, 0, 0}, {1, 0, 0});                     // this frame only
    DebugDraw::DrawRay(world, {0, 0, 0}, {0, 2, 0}, Color::red(), 1.0f);  // a second
    DebugDraw::DrawBox(world, {0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(d.segments().size(), 2u + 12u);
    EXPECT_EQ(d.segments()[1].b, (Vector3{0, 2, 0}));
    d.EndFrame(1.0f / 60.0f);
    ASSERT_EQ(d.segments().size(), 1u);
    d.EndFrame(0.5f);
    EXPECT_EQ(d.segments().size(), 1u);
    d.EndFrame(0.6f);
    EXPECT_TRUE(d.segments().empty());
    d.Line({0, 0, 0}, {std::nanf(""), 0, 0});  // refused
    EXPECT_TRUE(d.segments().empty());
}
