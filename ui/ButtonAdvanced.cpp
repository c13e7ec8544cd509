// The animated button: the tap animation, the sound and the delayed action.
#include "ui/ButtonAdvanced.h"

#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/ui/button.h"
#include "ui/GameLinks.h"
#include "ui/LastingCall.h"

// Presses arrive by one of two routes, the pointer handlers or, with isScrollView set, the
// standard button's click, and both end in Accept. Accept plays the sound and the animation at
// once and hands the action and the unlock to ui::CallAfter. The flag isEnabled is shared: a
// window clears it to grey the button out, and the press lock clears it too. Start fills
// AnimatorComponent, without which a press still acts but shows no animation.
void ButtonAdvanced::Start() {
    engine::Animator* animator = GetComponent<engine::Animator>();
    if (!animator) {
        animator = gameObject()->AddComponent<engine::Animator>();
        animator->controller = "Button";
    }
    AnimatorComponent = animator;
    if (!isScrollView) return;
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) {
        button = gameObject()->AddComponent<engine::Button>();
        // The listener holds a Ref and tests it, so a click that comes after this component is
        // gone does nothing.
        engine::Ref<ButtonAdvanced> self(this);
        button->onClick.AddListener([self] {
            if (self) self->TaskOnClick();
        });
    }
    ButtonComponent = button;
}

void ButtonAdvanced::OnPointerDown(engine::PointerEventData&) {
    if (!isScrollView && actionType == actionTimeTypes::OnDown) Accept("button");
}

void ButtonAdvanced::OnPointerUp(engine::PointerEventData&) {
    if (!isScrollView && actionType == actionTimeTypes::OnUp) Accept("button");
}

void ButtonAdvanced::TaskOnClick() {
    if (isScrollView) Accept("Button");
}

// Both delays count from the press. With the defaults the action runs at 0.2 s and the lock ends
// at 1 s, so a second press at 0.5 s is dropped before it makes a sound.
void ButtonAdvanced::Accept(const std::string& sound) {
    // A switched-off button (greyed out by its window) takes no presses.
    if (!isActiveAndEnabled() || !isEnabled) return;
    ui::PlaySound(sound);
    if (engine::Animator* animator = AnimatorComponent.Get()) {
        animator->Rebind();
        animator->Play(AnimationName);
    }
    // These calls outlive a switch-off in between, so a button greyed out right after its press
    // still acts and is not left locked for good.
    ui::CallAfter(this, ActionDelay, [this] { performAction(); });
    if (!instantRepeat) {
        isEnabled = false;
        ui::CallAfter(this, kLockSeconds, [this] { reenableButton(); });
    }
}

// Does not test isEnabled: with the default times the press lock still holds it false here, and a
// test would swallow the action.
void ButtonAdvanced::performAction() {
    onClickAction.Invoke();
}

void ButtonAdvanced::reenableButton() {
    isEnabled = true;
}

RW_COMPONENT(ButtonAdvanced) {
    r.Field("onClickAction", &ButtonAdvanced::onClickAction)
        .Field("AnimationName", &ButtonAdvanced::AnimationName)
        .Field("ActionDelay", &ButtonAdvanced::ActionDelay)
        .Field("isEnabled", &ButtonAdvanced::isEnabled)
        .Field("instantRepeat", &ButtonAdvanced::instantRepeat)
        .Field("actionType", &ButtonAdvanced::actionType)
        .Field("isScrollView", &ButtonAdvanced::isScrollView)
        .Field("AnimatorComponent", &ButtonAdvanced::AnimatorComponent)
        .Field("ButtonComponent", &ButtonAdvanced::ButtonComponent)
        .Operation("performAction", &ButtonAdvanced::performAction)
        .Operation("reenableButton", &ButtonAdvanced::reenableButton)
        .Operation("TaskOnClick", &ButtonAdvanced::TaskOnClick);
}
