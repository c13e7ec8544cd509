// Fitting an image to the interface canvas.
#include "ui/ImageScaler.h"

#include "foundation/MegaUtils.h"
#include "platform/reflection.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

// Runs once and fits the image's rectangle to that of the object named "GUI Layer". If there is
// none, a Canvas found in the world takes its place; without either the image keeps its size.
void ImageScaler::Start() {
    engine::World& world = engine::World::Current();
    engine::GameObject* layer = world.Find("GUI Layer");
    if (!layer)
        if (auto* canvas = world.FindObjectOfType<engine::Canvas>()) layer = canvas->gameObject();
    if (!layer) return;
    Mega::Utils::adjustImageSize(engine::RectOf(gameObject()), engine::RectOf(layer));
}

RW_COMPONENT(ImageScaler) {}
