// Meets world canvases with the cameras: a world canvas is projected and hit through the
// Camera on its event-camera object, or through the main camera when it names none.
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace engine {
namespace {

const Camera* CameraOf(const GameObject* eventCamera) {
    if (eventCamera)
        if (auto* c = eventCamera->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return Camera::main();
}

const bool installed = [] {
    Canvas::CameraProjection p;
    p.worldToScreen = [](const GameObject* camera, Vec3 world, Vec2& screen) {
        const Camera* c = CameraOf(camera);
        if (!c) return false;
        Vec3 s = c->WorldToScreenPoint(world);
        if (s.z <= 0) return false;  // behind the camera
        screen = {s.x, s.y};
        return true;
    };
    p.screenRay = [](const GameObject* camera, Vec2 screen, Vec3& origin, Vec3& direction) {
        const Camera* c = CameraOf(camera);
        if (!c) return false;
        Ray r = c->ScreenPointToRay({screen.x, screen.y, 0});
        origin = r.origin;
        direction = r.direction;
        return true;
    };
    p.cameraTransform = [](const GameObject* camera) -> const Transform* {
        if (camera) return camera->transform();
        const Camera* c = Camera::main();
        return c ? c->transform() : nullptr;
    };
    Canvas::SetCameraProjection(std::move(p));
    return true;
}();

}  // namespace
}  // namespace engine
