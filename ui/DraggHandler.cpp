// Relaying the phases of a drag on its element.
#include "ui/DraggHandler.h"

#include "platform/reflection.h"
#include "ui/GameLinks.h"

// Turns the four drag callbacks into one onDrag event that carries the pointer data and the phase.
// The flag disableHandler is read at each callback, so setit in mid-drag and the End phase is
// dropped as well.
void DraggHandler::Raise(const engine::PointerEventData& data, DragPhase phase) {
    if (!disableHandler) onDrag.Invoke(data, phase);
}

void DraggHandler::OnInitializePotentialDrag(engine::PointerEventData& data) {
    Raise(data, DragPhase::Initialize);
}
void DraggHandler::OnBeginDrag(engine::PointerEventData& data) {
    Raise(data, DragPhase::Begin);
}
void DraggHandler::OnDrag(engine::PointerEventData& data) {
    Raise(data, DragPhase::Drag);
}

void DraggHandler::OnEndDrag(engine::PointerEventData& data) {
    // Tested here instead of through Raise, so that a disabled handler skips the sound too.
    if (disableHandler) return;
    onDrag.Invoke(data, DragPhase::End);
    ui::PlaySound("click");
}

RW_COMPONENT(DraggHandler) {
    r.Field("onDrag", &DraggHandler::onDrag).Field("disableHandler", &DraggHandler::disableHandler);
}
