// An element the player drags by finger: it follows the pointer on top of its siblings and lets
// hits through meanwhile, so a drop target under it can take the drop.
#pragma once

#include "platform/object.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class CanvasGroup;
}

class Draggable : public engine::Behaviour,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    engine::CanvasGroup* Group();
};
