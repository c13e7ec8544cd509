// The animated button of nearly every control: a press plays the tap animation and a sound,
// runs the bound action a moment later and locks the button for a second.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ui/action_event.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

class ButtonAdvanced : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
public:
    enum class actionTimeTypes { OnDown = 0, OnUp = 1 };

    engine::ActionEvent<> onClickAction;
    std::string AnimationName = "ButtonTap";
    float ActionDelay = 0.2f;  // seconds from the press to the action
    bool isEnabled = true;
    bool instantRepeat = false;  // false: at most one press a second
    actionTimeTypes actionType = actionTimeTypes::OnUp;
    bool isScrollView = false;  // in a scrolling list: presses come through the standard button
    engine::Ref<engine::Animator> AnimatorComponent;
    engine::Ref<engine::Button> ButtonComponent;

    void performAction();
    void reenableButton();
    // The standard button's click (suppressed by the list when the touch became a scroll).
    void TaskOnClick();

    void Start() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

    static constexpr float kLockSeconds = 1.0f;

private:
    void Accept(const std::string& sound);
};
