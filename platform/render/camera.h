// A camera: how the world maps to the screen. Screen points are pixels from the bottom-left
// corner with z the distance along the camera's view; viewport points run from 0 to 1.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/physics/ray.h"
#include "platform/render/matrix4x4.h"

namespace engine {

class Camera : public Behaviour {
public:
    Camera() { TrackWhileLive<Camera>(); }  // main() and allCameras() read the live cameras
    enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float depth = 0;             // cameras draw in increasing depth
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = ~0;
    int targetWidth = 0, targetHeight = 0;  // pixel size of the target; 0 means the screen's
    std::string targetTexture;  // a named texture (engine::Textures) to render into; "" is the screen

    // The enabled camera on the first active object tagged "MainCamera", or null.
    static Camera* main();
    // Every enabled camera, lowest depth first.
    static std::vector<Camera*> allCameras();
    // The same into `out`, whose room is kept from frame to frame.
    static void AllCameras(std::vector<Camera*>& out);

    bool perspective() const { return !orthographic; }
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Ray ScreenPointToRay(Vec3 screen) const;
    Ray ViewportPointToRay(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // The corners of the view at `distance` in the camera's own space (x right, y up, z along the
    // view): bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> CalculateFrustumCorners(float distance) const;
    // The same corners in world space.
    std::array<Vec3, 4> FrustumCornersInWorld(float distance) const;

    // For the renderer (OpenGL conventions: eye space looks down -z).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

private:
    // The point at `distance` along the view through viewport (vx, vy), in camera space.
    Vec3 ViewportToCamera(float vx, float vy, float distance) const;
    Vec3 WorldToCamera(Vec3 world) const;
    Vec3 CameraToWorld(Vec3 local) const;
};

}  // namespace engine
