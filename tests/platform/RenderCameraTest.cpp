// The camera's projection and picking maths, which the renderer and the park
// editor's pointer both rely on, checked without a GPU.
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"

using namespace pl;
using pltest::WorldTest;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

// Where OpenGL puts a world point: normalized device coordinates, and w (> 0 in front).
glm::vec4 Clip(const Camera& cam, Vector3 p) {
    return (cam.projectionMatrix() * cam.glViewMatrix()).m * glm::vec4(p.x, p.y, p.z, 1.0f);
}

class CameraTest : public WorldTest {
protected:
    Camera* cam = nullptr;
    void SetUp() override {
        GameObject* o = world.CreateGameObject("Main Camera");
        o->tag = "MainCamera";
        o->transform().SetPosition({0, 0, -5});
        cam = o->AddComponent<Camera>();
        cam->pixelWidth = 800;
        cam->pixelHeight = 400;
        cam->fieldOfView = 60.0f;
    }
};

}  // namespace

TEST_F(CameraTest, TheGpuMatricesKeepRightOnTheRightAndUpOnTop) {
    // The game's frame is left-handed; OpenGL's is not. Mirroring z in the view
    // must not mirror the picture.
    glm::vec4 right = Clip(*cam, {1, 0, 0});
    glm::vec4 up = Clip(*cam, {0, 1, 0});
    ASSERT_GT(right.w, 0.0f);
    EXPECT_GT(right.x / right.w, 0.1f);
    EXPECT_NEAR(right.y / right.w, 0.0f, 1e-5f);
    EXPECT_GT(up.y / up.w, 0.1f);
    // Nearer points get smaller depth, and a point behind the camera is behind.
    glm::vec4 nearP = Clip(*cam, {0, 0, 0}), farP = Clip(*cam, {0, 0, 50});
    EXPECT_LT(nearP.z / nearP.w, farP.z / farP.w);
    EXPECT_GT(nearP.z / nearP.w, -1.0f);
    EXPECT_LT(farP.z / farP.w, 1.0f);
    EXPECT_LT(Clip(*cam, {0, 0, -10}).w, 0.0f);
}

TEST_F(CameraTest, GpuAndScreenMathsAgreeForATurnedCamera) {
    cam->transform().SetPosition({3, 2, -4});
    cam->transform().SetEulerAngles({20, 35, 10});
    const Vector3 points[] = {{4, 1, 3}, {0, 3, 6}, {5, 2.5f, 1}};
    for (Vector3 p : points) {
        glm::vec4 c = Clip(*cam, p);
        Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR((c.x / c.w * 0.5f + 0.5f) * 800.0f, s.x, 1e-2f) << p;
        EXPECT_NEAR((c.y / c.w * 0.5f + 0.5f) * 400.0f, s.y, 1e-2f) << p;
        EXPECT_NEAR(c.w, s.z, 1e-3f) << p;  // eye depth along the forward axis
    }
}

TEST_F(CameraTest, ScreenPointToRayGoesThroughWhatIsShownThere) {
    // The centre of the picture looks straight ahead, from the near plane.
    Ray centre = cam->ScreenPointToRay({400, 200});
    ExpectNear(centre.direction, Vector3::forward());
    ExpectNear(centre.origin, Vector3{0, 0, -5 + cam->nearClipPlane});

    // Bottom-left origin: a point right of and above centre points right and up.
    Ray upRight = cam->ScreenPointToRay({700, 350});
    EXPECT_GT(upRight.direction.x, 0.0f);
    EXPECT_GT(upRight.direction.y, 0.0f);

    // The top edge of the picture is half the vertical field of view up.
    Ray top = cam->ScreenPointToRay({400, 400});
    EXPECT_NEAR(Vector3::Angle(top.direction, Vector3::forward()), 30.0f, 1e-3f);

    // Round trip from a turned camera: the ray through a point's screen
    // position passes through the point.
    cam->transform().SetPosition({2, 5, -3});
    cam->transform().SetEulerAngles({30, -40, 0});
    const Vector3 targets[] = {{0, 0, 4}, {-3, 1, 2}, {1, 4, 0}};
    for (Vector3 p : targets) {
        Vector3 s = cam->WorldToScreenPoint(p);
        Ray r = cam->ScreenPointToRay({s.x, s.y});
        Vector3 toP = p - r.origin;
        Vector3 closest = r.origin + r.direction * Vector3::Dot(toP, r.direction);
        ExpectNear(closest, p, 1e-3f);
        EXPECT_NEAR(r.direction.magnitude(), 1.0f, 1e-5f);
    }
}

TEST_F(CameraTest, AspectAndFieldOfViewShapeTheRays) {
    // Wider picture, same vertical field of view: the side edge lies further out.
    Ray side = cam->ScreenPointToRay({800, 200});
    float tanHalf = std::tan(30.0f * Mathf::Deg2Rad);
    EXPECT_NEAR(side.direction.x / side.direction.z, tanHalf * 2.0f, 1e-4f);
    cam->fieldOfView = 90.0f;
    Ray top = cam->ScreenPointToRay({400, 400});
    EXPECT_NEAR(Vector3::Angle(top.direction, Vector3::forward()), 45.0f, 1e-3f);
}

TEST_F(CameraTest, NonsenseSettingsStayUsable) {
    cam->fieldOfView = std::nanf("");
    cam->nearClipPlane = -1.0f;
    cam->farClipPlane = 0.0f;
    cam->pixelWidth = 0;
    cam->pixelHeight = 0;
    Ray r = cam->ScreenPointToRay({10, 10});
    EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.origin.z));
    EXPECT_GT(cam->safeFar(), cam->safeNear());
    EXPECT_GT(cam->safeNear(), 0.0f);
    glm::mat4 p = cam->projectionMatrix().m;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) EXPECT_TRUE(std::isfinite(p[c][row]));
}

TEST_F(WorldTest, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(world), nullptr);
    GameObject* a = world.CreateGameObject("A");
    Camera* first = a->AddComponent<Camera>();
    GameObject* b = world.CreateGameObject("B");
    Camera* tagged = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), first);
    b->tag = "MainCamera";
    EXPECT_EQ(Camera::main(world), tagged);
    tagged->enabled = false;
    EXPECT_EQ(Camera::main(world), first);
    tagged->enabled = true;
    b->SetActive(false);
    EXPECT_EQ(Camera::main(world), first);
    a->SetActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}
