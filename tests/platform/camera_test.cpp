// Cameras: screen rays and world-to-screen projection agree, the main camera, the view's size.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/screen.h"

using engine::Camera;
using engine::Vec3;

namespace {

// The tests convert points between world, viewport and screen and compare the results with worked
// values, with the inverse conversion and with the projection matrices. They rest on a fixture
// that empties the world and fixes the screen at 540 × 1080, so a default view is half as wide as
// it is high. In a screen point, x and y are pixels from the bottom-left corner and z is the depth
// along the view. The last tests cover which cameras are found and where a camera takes its pixel
// size from.
constexpr float kTan30 = 0.57735027f;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        // Set again for each test because the size is global and one test below changes it. The
        // expected pixel values depend on it.
        engine::Screen::SetSize(540, 1080);
    }
    void TearDown() override { engine::World::Reset(); }

    // By default the camera stands at the origin and looks along +z. The object lives in the
    // current world, so the pointer is good until the next reset.
    static Camera* MakeCamera(const char* name, Vec3 position = {}, Vec3 euler = {}) {
        engine::GameObject* o = engine::World::Current().CreateObject(name);
        o->transform()->set_position(position);
        o->transform()->set_eulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

// Each axis is compared on its own, so a failure shows which one is off, and the tolerance applies
// per axis rather than to the distance.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A camera at the origin looking along +z with a 60 degree view on a 540 × 1080 screen: at
// distance 10 the view is 20 tan 30 high and half as wide.
struct KnownPoint {
    Vec3 world;
    Vec3 screen;
};

// Deriving from the fixture as well gives each point a fresh world and the known screen size.
class KnownPoints : public CameraTest, public ::testing::WithParamInterface<KnownPoint> {};

TEST_P(KnownPoints, ProjectAndCastBackThroughTheSamePoint) {
    Camera* cam = MakeCamera("Camera");
    const KnownPoint& p = GetParam();
    ExpectNear(cam->WorldToScreenPoint(p.world), p.screen, 1e-2f, "to screen");
    ExpectNear(cam->ScreenToWorldPoint(p.screen), p.world, 1e-3f, "to world");
    engine::Ray ray = cam->ScreenPointToRay(p.screen);
    // The ray leaves the near plane and passes through the world point.
    EXPECT_NEAR(ray.origin.z, cam->nearClipPlane, 1e-4f);
    // The ray starts on the near plane, not at the camera, so the expected direction is measured
    // from the ray's own origin.
    Vec3 toPoint = (p.world - ray.origin).Normalized();
    ExpectNear(ray.direction, toPoint, 1e-4f, "direction");
}

// At depth 10 the top edge lies at y = 10 tan 30, about 5.77, and the right edge at half that. At
// depth 5 both halve again. The last point is off every edge: x is 270 + 270 / 8.66, about 301.2,
// and y is 540 + 1080 / 17.32, about 602.4.
INSTANTIATE_TEST_SUITE_P(
    Camera, KnownPoints,
    ::testing::Values(
        KnownPoint{{0, 0, 10}, {270, 540, 10}}, KnownPoint{{0, 10 * kTan30, 10}, {270, 1080, 10}},
        KnownPoint{{0, -10 * kTan30, 10}, {270, 0, 10}}, KnownPoint{{5 * kTan30, 0, 10}, {540, 540, 10}},
        KnownPoint{{-2.5f * kTan30, -5 * kTan30, 5}, {0, 0, 5}},
        KnownPoint{{1, 2, 30}, {270 + 270 / (15 * kTan30), 540 + 2 * 540 / (30 * kTan30), 30}}));

TEST_F(CameraTest, RaysAndProjectionAreInverseForAMovedTurnedCamera) {
    Camera* cam = MakeCamera("Camera", {3, 12, -20}, {35, -20, 0});
    cam->fieldOfView = 45;
    // Two opposite corners, an off-centre point and the middle, at depths from 1 to 60, so an
    // error that grows with depth or towards the edges shows up.
    for (Vec3 screen : {Vec3{0, 0, 4}, Vec3{540, 1080, 25}, Vec3{100, 900, 60}, Vec3{270, 540, 1}}) {
        Vec3 world = cam->ScreenToWorldPoint(screen);
        ExpectNear(cam->WorldToScreenPoint(world), screen, 1e-2f);
        engine::Ray ray = cam->ScreenPointToRay(screen);
        // The point on the ray nearest to the world point, found by projecting onto the direction,
        // which must have unit length for this. No distance between the two means that the ray
        // passes through it.
        Vec3 along = ray.origin + ray.direction * Dot(world - ray.origin, ray.direction);
        EXPECT_NEAR(Distance(along, world), 0, 1e-3f);
    }
    // Screen z is the distance along the view, not the straight-line distance.
    Vec3 ahead =
        cam->transform()->position() + cam->transform()->forward() * 10 + cam->transform()->right() * 3;
    // The point is 10 ahead and 3 to the side. Its straight-line distance is about 10.44, so the
    // two measures can be told apart.
    EXPECT_NEAR(cam->WorldToScreenPoint(ahead).z, 10, 1e-4f);
}

TEST_F(CameraTest, OrthographicRaysRunParallel) {
    Camera* cam = MakeCamera("Camera", {0, 0, -10});
    cam->orthographic = true;
    // The size is half the height of the view. With a screen half as wide as high, the view
    // reaches 4 up and 2 to the right, which is where the corner ray starts.
    cam->orthographicSize = 4;
    engine::Ray corner = cam->ScreenPointToRay({540, 1080, 0});
    ExpectNear(corner.direction, {0, 0, 1}, 1e-5f);
    ExpectNear(corner.origin, {2, 4, -10 + cam->nearClipPlane}, 1e-4f);
    // The depth is counted from the camera at z = -10, so world z = 50 becomes 60.
    ExpectNear(cam->WorldToScreenPoint({-2, -4, 50}), {0, 0, 60}, 1e-3f);
}

TEST_F(CameraTest, ProjectionMatricesAgreeWithWorldToScreen) {
    Camera* cam = MakeCamera("Camera", {1, 5, -8}, {20, 10, 0});
    // The matrix on the right applies first: world to camera space, then the projection.
    engine::Matrix4x4 viewProjection = cam->projectionMatrix() * cam->worldToCameraMatrix();
    for (Vec3 world : {Vec3{0, 0, 10}, Vec3{4, -2, 30}, Vec3{-6, 8, 15}}) {
        Vec3 ndc = viewProjection.MultiplyPoint(world);
        Vec3 screen = cam->WorldToScreenPoint(world);
        // Maps the range -1 to 1 onto 0 to 540 pixels, so 0 lands at 270.
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 540, screen.x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 1080, screen.y, 1e-2f);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
}

TEST_F(CameraTest, FrustumCornersAtADistance) {
    Camera* cam = MakeCamera("Camera", {0, 0, 0}, {0, 90, 0});
    // These corners are in the camera's own space, so the quarter turn leaves them unchanged. The
    // order runs clockwise from the bottom-left.
    auto corners = cam->CalculateFrustumCorners(10);
    float h = 10 * kTan30, w = h * 0.5f;
    ExpectNear(corners[0], {-w, -h, 10}, 1e-4f, "bottom-left");
    ExpectNear(corners[1], {-w, h, 10}, 1e-4f, "top-left");
    ExpectNear(corners[2], {w, h, 10}, 1e-4f, "top-right");
    ExpectNear(corners[3], {w, -h, 10}, 1e-4f, "bottom-right");
    // Turned to face +x, the far side of the view lies at world x = 10.
    for (Vec3 c : cam->FrustumCornersInWorld(10)) EXPECT_NEAR(c.x, 10, 1e-4f);
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 10}), {10, 0, 0}, 1e-4f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* gui = MakeCamera("GUI");
    // An enabled camera with another tag doesn't count as a fallback.
    gui->gameObject()->tag = "GUI Camera";
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* off = MakeCamera("Off");
    off->gameObject()->tag = "MainCamera";
    off->set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* on = MakeCamera("On");
    on->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), on);
    // The camera itself stays enabled here; an inactive object is enough to rule it out.
    on->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, PixelSizeComesFromTheScreenUnlessSet) {
    Camera* cam = MakeCamera("Camera");
    EXPECT_EQ(cam->pixelWidth(), 540);
    EXPECT_EQ(cam->pixelHeight(), 1080);
    engine::Screen::SetSize(1080, 2160);
    // The camera follows the screen as it changes and keeps no size from when it was made.
    EXPECT_EQ(cam->pixelWidth(), 1080);
    cam->targetWidth = 256;
    cam->targetHeight = 128;
    EXPECT_EQ(cam->pixelWidth(), 256);
    // The aspect follows the target as well: 256 / 128 is 2, not the screen's 0.5.
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    ExpectNear(cam->ViewportToScreenPoint({1, 1, 3}), {256, 128, 3}, 1e-4f);
}

TEST_F(CameraTest, AllCamerasInDepthOrder) {
    Camera* a = MakeCamera("A");
    a->depth = 5;
    Camera* b = MakeCamera("B");
    b->depth = -1;
    Camera* c = MakeCamera("C");
    c->depth = 2;
    c->set_enabled(false);
    // Lowest depth first, whatever the order of creation, and the disabled camera is left out
    // although its depth lies between the others.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
}

}  // namespace
