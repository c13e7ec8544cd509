// Buttons.
#include "platform/ui/button.h"

#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"

namespace engine {

// Decides whether a button reacts and turns clicks into `onClick`. A pointer click and a direct
// Press take the same path, which checks the state anew, while `pressed_` keeps the answer from
// pointer down.
bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            // A disabled group is passed over entirely, including its `ignoreParentGroups`.
            if (!g->IsAlive() || !g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace engine

using engine::Button;
RW_COMPONENT(Button) {
    r.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Operation("Press", &Button::Press);
}
