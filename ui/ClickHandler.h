// Passes a click on its element on as an event.
#pragma once

#include "platform/object.h"
#include "platform/ui/action_event.h"
#include "platform/ui/pointer_events.h"

class ClickHandler : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    engine::ActionEvent<const engine::PointerEventData&> onClick;
    bool disableHandler = false;

    void OnPointerClick(engine::PointerEventData& data) override;
};
