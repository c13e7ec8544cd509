// Dragging an element by finger.
#include "ui/Draggable.h"

#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"

// Moves the element by each pointer delta and turns off its CanvasGroup's raycast blocking between
// the begin and the end of the drag. The group is added on first need, so the element needs no
// setup for it.
engine::CanvasGroup* Draggable::Group() {
    auto* group = GetComponent<engine::CanvasGroup>();
    return group ? group : gameObject()->AddComponent<engine::CanvasGroup>();
}

void Draggable::OnBeginDrag(engine::PointerEventData&) {
    Group()->blocksRaycasts = false;
}

void Draggable::OnDrag(engine::PointerEventData& data) {
    engine::Transform* t = transform();
    engine::Vec3 p = t->position();
    // Only x and y follow the pointer; z keeps its value.
    t->set_position({p.x + data.delta.x, p.y + data.delta.y, p.z});
    t->SetAsLastSibling();
}

void Draggable::OnEndDrag(engine::PointerEventData&) {
    Group()->blocksRaycasts = true;
}

RW_COMPONENT(Draggable) {}
