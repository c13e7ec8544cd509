// The root of an interface tree. A screen canvas covers the screen (its world space is screen
// pixels, origin bottom-left) and is drawn over the world; a world canvas is a rectangle
// placed in the 3D scene (the sign above a car), hit through its event camera.
#pragma once

#include <functional>

#include "platform/object.h"
#include "platform/ui/rect.h"

namespace engine {

class Canvas final : public Behaviour {
public:
    Canvas() { TrackWhileLive<Canvas>(); }  // the interface tree reads the live canvases
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;         // higher is drawn later and hit first
    Ref<GameObject> worldCamera;  // the event camera of a world canvas (null: the main camera)
    bool faceCamera = false;      // a world canvas turns to the camera's rotation each layout
    float scaleFactor = 1;        // screen canvases: canvas units to pixels (the scaler sets it)

    void Awake() override;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Screen space is decided by the root canvas.
    bool isScreenSpace() const;
    // The scale a screen canvas uses now (the scaler's, or `scaleFactor` without one).
    float EffectiveScaleFactor() const;
    // The screen in canvas units (screen canvases).
    Vec2 ScreenSizeInUnits() const;
    // Puts a root screen canvas over the whole screen and turns a facing world canvas.
    void PlaceRoot();

    // The ray a screen point casts into this canvas's space; false when it cannot be cast.
    bool ScreenRay(Vec2 screen, Vec3& origin, Vec3& direction) const;
    bool WorldToScreen(Vec3 world, Vec2& screen) const;

    // How world canvases meet the screen: the camera module installs these. The camera passed
    // is the canvas's `worldCamera` object, or null for the main camera.
    struct CameraProjection {
        std::function<bool(const GameObject* camera, Vec3 world, Vec2& screen)> worldToScreen;
        std::function<bool(const GameObject* camera, Vec2 screen, Vec3& origin, Vec3& direction)> screenRay;
        std::function<const Transform*(const GameObject* camera)> cameraTransform;
    };
    static void SetCameraProjection(CameraProjection projection);
    static const CameraProjection& cameraProjection();

private:
    // The root canvas as looked up at a hierarchy generation (the layout asks many times a frame).
    void LookUpRoot() const;
    mutable uint64_t rootLookedUpAt_ = 0;
    mutable const Canvas* root_ = nullptr;
    mutable bool isRoot_ = true;
};

}  // namespace engine
