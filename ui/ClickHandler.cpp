// Relaying a click on its element.
#include "ui/ClickHandler.h"

#include "platform/reflection.h"

// Forwards a pointer click to the listeners of onClick; while disableHandler is set the click is
// dropped.
void ClickHandler::OnPointerClick(engine::PointerEventData& data) {
    if (!disableHandler) onClick.Invoke(data);
}

RW_COMPONENT(ClickHandler) {
    r.Field("onClick", &ClickHandler::onClick).Field("disableHandler", &ClickHandler::disableHandler);
}
