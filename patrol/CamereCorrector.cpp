// The camera offset for the screen's aspect ratio.
#include "patrol/CamereCorrector.h"

#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/screen.h"

// Derives a sideways camera offset from the screen's height-to-width ratio and applies it once at
// start, replacing x and keeping y and z. A width of 0 or less returns the start position, which
// avoids the division.
float CamereCorrector::CameraX(float startX, bool leftSide, float width, float height) {
    if (width <= 0) return startX;
    // A 1080 x 2160 screen gives 0 and no shift. At 1080 x 1920 b is about 0.222, a shift of about
    // 1.93; a taller screen makes b negative and reverses the direction.
    const float b = 2 - height / width;
    return leftSide ? startX + b / 0.115f : startX - b / 0.115f;
}

void CamereCorrector::Start() {
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    engine::Transform* t = main->transform();
    engine::Vec3 p = t->position();
    t->set_position({CameraX(startPosition2160and1080, isLeftSide, static_cast<float>(engine::Screen::width),
                             static_cast<float>(engine::Screen::height)),
                     p.y, p.z});
}

RW_COMPONENT(CamereCorrector) {
    r.Field("displayRate", &CamereCorrector::displayRate)
        .Field("screenZrate", &CamereCorrector::screenZrate)
        .Field("screenYrate", &CamereCorrector::screenYrate)
        .Field("screenXrate", &CamereCorrector::screenXrate)
        .Field("startPosition2160and1080", &CamereCorrector::startPosition2160and1080)
        .Field("isLeftSide", &CamereCorrector::isLeftSide);
}
