// A button: raises `onClick` when it is clicked (pressed and released over it without the
// press turning into a drag), unless it or an opacity group above it is not interactable.
#pragma once

#include "platform/object.h"
#include "platform/ui/action_event.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class Button final : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    bool interactable = true;
    ActionEvent<> onClick;

    // Its own flag and every opacity group above it (up to one that ignores its parents).
    bool IsInteractable() const;
    // Held down by a pointer right now (the painter shows the pressed look).
    bool isPressed() const { return pressed_; }
    // Raises onClick as a click would (when active and interactable).
    void Press();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine
