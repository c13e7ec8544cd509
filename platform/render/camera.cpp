// Camera projections between world, viewport and screen, and the main-camera lookup.
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection.h"
#include "platform/screen.h"

namespace engine {

// Finds the main camera and maps points between world, viewport and screen. World points pass
// through camera space (x right, y up, z along the view) to viewport fractions and then pixels;
// the way back goes through ViewportToCamera, which also supplies the rays and frustum corners.
// Results are worked out on each call from the transform, the public fields and the screen size,
// so there is nothing to refresh after a change. The two matrices describe the same view in
// OpenGL's terms, so a change to the projection maths has to be made in both places.
Camera* Camera::main() {
    // Among the live cameras, the first on the earliest made object tagged "MainCamera".
    Camera* best = nullptr;
    for (Camera* c : World::Current().Live<Camera>()) {
        const GameObject* o = c->gameObject();
        if (!o->CompareTag("MainCamera")) continue;
        // The object's serial decides first and the camera's own serial breaks a tie on one
        // object, so the answer does not depend on the order of the live list.
        if (!best || o->creationSerial() < best->gameObject()->creationSerial() ||
            (o == best->gameObject() && c->creationSerial() < best->creationSerial()))
            best = c;
    }
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : World::Current().Live<Camera>()) out.push_back(c);
    // std::sort may reorder equal elements, so the serial settles equal depths and keeps the draw
    // order the same from frame to frame.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->creationSerial() < b->creationSerial();
    });
}

// Width and height fall back to the screen separately, so setting one leaves the other at the
// screen's size.
int Camera::pixelWidth() const {
    return targetWidth > 0 ? targetWidth : Screen::width;
}
int Camera::pixelHeight() const {
    return targetHeight > 0 ? targetHeight : Screen::height;
}

float Camera::aspect() const {
    int h = pixelHeight();
    // The casts avoid integer division: 1920 by 1080 gives 1.78, not 1. A height of 0 gives 1.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::WorldToCamera(Vec3 world) const {
    // The view ignores the camera object's scale.
    const Transform* t = transform();
    return t->rotation().Inverse() * (world - t->position());
}

Vec3 Camera::CameraToWorld(Vec3 local) const {
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

// Maps 0..1 to -1..1 and scales by the view's half size. In perspective that grows with distance:
// at 60 degrees and distance 10 the half height is 10 * tan(30°) = 5.77. In orthographic view it
// stays at orthographicSize.
Vec3 Camera::ViewportToCamera(float vx, float vy, float distance) const {
    float nx = vx * 2 - 1, ny = vy * 2 - 1;
    if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, distance};
    float halfHeight = distance * std::tan(fieldOfView * kDeg2Rad * 0.5f);
    return {nx * halfHeight * aspect(), ny * halfHeight, distance};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 p = WorldToCamera(world);
    // With perspective, a point behind the camera has a negative z and so a negative half height,
    // which mirrors its x and y about the centre. Check the returned z before using them.
    float halfHeight = orthographic ? orthographicSize : p.z * std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float halfWidth = halfHeight * aspect();
    // In perspective a point level with the camera has z = 0 and would divide by zero, so it gets
    // the centre.
    if (halfHeight == 0) return {0.5f, 0.5f, p.z};
    return {(p.x / halfWidth + 1) * 0.5f, (p.y / halfHeight + 1) * 0.5f, p.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    return CameraToWorld(ViewportToCamera(v.x, v.y, v.z));
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vec3 v) const {
    // The ray starts on the near plane.
    Vec3 nearPoint = ViewportToCamera(v.x, v.y, nearClipPlane);
    // The camera is the origin of its own space, so the near point doubles as the perspective
    // direction. Orthographic rays all run parallel to the view. The direction is only rotated,
    // since adding the position would bend it.
    Vec3 direction = orthographic ? Vec3::Forward() : nearPoint;
    return Ray(CameraToWorld(nearPoint), transform()->rotation() * direction);
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

std::array<Vec3, 4> Camera::CalculateFrustumCorners(float distance) const {
    return {ViewportToCamera(0, 0, distance), ViewportToCamera(0, 1, distance),
            ViewportToCamera(1, 1, distance), ViewportToCamera(1, 0, distance)};
}

std::array<Vec3, 4> Camera::FrustumCornersInWorld(float distance) const {
    auto corners = CalculateFrustumCorners(distance);
    for (auto& c : corners) c = CameraToWorld(c);
    return corners;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Quat inverse = t->rotation().Inverse();
    // Read from right to left: move the camera to the origin, undo its rotation, then flip z. A
    // point 10 units ahead ends at z = -10, as projectionMatrix expects.
    return Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Rotate(inverse) * Matrix4x4::Translate(-t->position());
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace engine

using engine::Camera;
RW_COMPONENT(Camera) {
    r.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("targetWidth", &Camera::targetWidth)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("targetHeight", &Camera::targetHeight)
        .Property<bool>(
            "enabled", [](const Camera& c) { return c.enabled(); },
            [](Camera& c, bool v) { c.set_enabled(v); })
        .Property<int>(
            "pixelWidth", [](const Camera& c) { return c.pixelWidth(); }, nullptr)
        .Property<int>(
            "pixelHeight", [](const Camera& c) { return c.pixelHeight(); }, nullptr)
        .Operation("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Operation("ScreenToWorldPoint", &Camera::ScreenToWorldPoint);
}
