// The drawable base of interface elements.
#include "platform/ui/graphic.h"

#include "platform/reflection.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// Ties a drawable element to its rectangle and its canvas: waking adds a missing RectTransform,
// and both accessors look the component up again on each call instead of keeping a pointer.
void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

}  // namespace engine

using engine::Graphic;
RW_COMPONENT(Graphic) {
    r.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}
