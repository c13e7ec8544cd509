// Relaying a drop on its element.
#include "ui/DropHandler.h"

#include "platform/reflection.h"

void DropHandler::OnDrop(engine::PointerEventData& data) {
    if (!disableHandler) onDrop.Invoke(data);
}

RW_COMPONENT(DropHandler) {
    r.Field("onDrop", &DropHandler::onDrop).Field("disableHandler", &DropHandler::disableHandler);
}
