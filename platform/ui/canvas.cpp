// Canvases: placing a screen canvas over the screen and meeting world canvases' cameras.
#include "platform/ui/canvas.h"

#include "platform/reflection.h"
#include "platform/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// Finds the root of nested canvases, fits a root screen canvas to the screen and converts between
// screen points and canvas space. Nested canvases defer to the root for render mode, scale and
// event camera. Screen canvases need no camera, since their world units are pixels; world canvases
// go through the one set of projection functions kept here, which SetCameraProjection replaces as
// a whole.
Canvas::CameraProjection& Projection() {
    static Canvas::CameraProjection p;
    return p;
}

// Keeps a parent flattened to zero scale from causing a division by zero in PlaceRoot.
float NonZero(float v) {
    return v == 0 ? 1 : v;
}

}  // namespace

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    EventSystem::Install();
}

void Canvas::LookUpRoot() const {
    // The cached answer holds until the hierarchy generation changes.
    if (rootLookedUpAt_ == HierarchyGeneration()) return;
    const Transform* p = transform()->parent();
    isRoot_ = !p || !p->gameObject()->GetComponentInParent<Canvas>();
    root_ = this;
    // The walk goes on to the top and keeps the last canvas found: with A above B above C, C gets
    // A, not B.
    for (const Transform* t = p; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root_ = c;
    rootLookedUpAt_ = HierarchyGeneration();
}

bool Canvas::isRootCanvas() const {
    LookUpRoot();
    return isRoot_;
}

Canvas* Canvas::rootCanvas() const {
    LookUpRoot();
    return const_cast<Canvas*>(root_);
}

bool Canvas::isScreenSpace() const {
    return rootCanvas()->renderMode != RenderMode::WorldSpace;
}

float Canvas::EffectiveScaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1;
    auto* scaler = root->GetComponent<CanvasScaler>();
    // An enabled scaler on the root wins over the `scaleFactor` field; without one, a field of 0
    // or less counts as 1, so ScreenSizeInUnits can divide by the result.
    if (scaler && scaler->enabled())
        return scaler->ScaleFactorFor(
            {static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
    return root->scaleFactor > 0 ? root->scaleFactor : 1;
}

Vec2 Canvas::ScreenSizeInUnits() const {
    float s = EffectiveScaleFactor();
    return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

void Canvas::PlaceRoot() {
    if (!isRootCanvas()) return;
    Transform* t = transform();
    if (isScreenSpace()) {
        float s = EffectiveScaleFactor();
        scaleFactor = s;
        Vec2 pivot{0.5f, 0.5f};
        if (auto* rt = GetComponent<RectTransform>()) {
            // Size and scale cancel out: at scale 0.5 a 1080 pixel wide screen becomes 2160 units,
            // drawn 1080 pixels wide.
            rt->sizeDelta = ScreenSizeInUnits();
            pivot = rt->pivot;
        }
        // The position is that of the pivot, so a centred pivot on a 1080 x 1920 screen goes to
        // (540, 960).
        t->set_position(
            {static_cast<float>(Screen::width) * pivot.x, static_cast<float>(Screen::height) * pivot.y, 0});
        t->set_rotation(Quat::Identity());
        Vec3 ps = t->parent() ? t->parent()->lossyScale() : Vec3::One();
        // Dividing by the parent's scale makes the resulting world scale `s`: with s = 2 under a
        // parent scaled by 4, the local scale is 0.5.
        t->localScale = {s / NonZero(ps.x), s / NonZero(ps.y), 1 / NonZero(ps.z)};
        return;
    }
    if (faceCamera) {
        const Transform* cam = nullptr;
        // The installed function is asked even when `worldCamera` is empty, since it can supply
        // the main camera; the fallback needs a named object.
        if (Projection().cameraTransform)
            cam = Projection().cameraTransform(worldCamera.Get());
        else if (GameObject* c = worldCamera.Get())
            cam = c->transform();
        if (cam) t->set_rotation(cam->rotation());
    }
}

bool Canvas::ScreenRay(Vec2 screen, Vec3& origin, Vec3& direction) const {
    const Canvas* root = rootCanvas();
    if (root->renderMode != RenderMode::WorldSpace) {
        // The ray starts one unit in front of the z = 0 plane on which PlaceRoot puts the canvas.
        origin = {screen.x, screen.y, -1};
        direction = Vec3::Forward();
        return true;
    }
    auto& p = Projection();
    // Without an installed function the answer is false, and the outputs stay as they were.
    return p.screenRay && p.screenRay(root->worldCamera.Get(), screen, origin, direction);
}

bool Canvas::WorldToScreen(Vec3 world, Vec2& screen) const {
    const Canvas* root = rootCanvas();
    if (root->renderMode != RenderMode::WorldSpace) {
        screen = {world.x, world.y};
        return true;
    }
    auto& p = Projection();
    return p.worldToScreen && p.worldToScreen(root->worldCamera.Get(), world, screen);
}

void Canvas::SetCameraProjection(CameraProjection projection) {
    Projection() = std::move(projection);
}

const Canvas::CameraProjection& Canvas::cameraProjection() {
    return Projection();
}

}  // namespace engine

using engine::Canvas;
RW_COMPONENT(Canvas) {
    r.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("faceCamera", &Canvas::faceCamera)
        .Field("scaleFactor", &Canvas::scaleFactor);
}
