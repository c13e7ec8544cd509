// Passes the phases of a drag on its element on as one event; the end of a drag clicks.
#pragma once

#include "platform/object.h"
#include "platform/ui/action_event.h"
#include "platform/ui/pointer_events.h"

class DraggHandler : public engine::Behaviour,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    enum class DragPhase { Initialize = 0, Begin = 1, Drag = 2, End = 3 };

    engine::ActionEvent<const engine::PointerEventData&, DragPhase> onDrag;
    bool disableHandler = false;

    void OnInitializePotentialDrag(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    void Raise(const engine::PointerEventData& data, DragPhase phase);
};
