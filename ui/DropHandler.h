// Passes a drop on its element on as an event.
#pragma once

#include "platform/object.h"
#include "platform/ui/action_event.h"
#include "platform/ui/pointer_events.h"

class DropHandler : public engine::Behaviour, public engine::IDropHandler {
public:
    engine::ActionEvent<const engine::PointerEventData&> onDrop;
    bool disableHandler = false;

    void OnDrop(engine::PointerEventData& data) override;
};
