// Keys and gamepad buttons pressing the chase's on-screen controls.
#include "patrol/chase/ChaseKeyControls.h"

#include "platform/input/input.h"
#include "platform/reflection.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace {
// Has to stay the position of fire in both Bindings and ButtonOf; Update uses it to give that
// control its own press rule.
constexpr size_t kChaseFireControl = 4;
}

// The position in this table is the control's number everywhere else, in ButtonOf, `held_` and the
// pointer id, so reordering means changing them together. Keys and gamepad buttons are separate
// lists, so "a" can steer left on the keyboard and fire on the gamepad.
const std::array<ChaseKeyControls::Binding, 5>& ChaseKeyControls::Bindings() {
    static const std::array<Binding, 5> bindings{{
        {{"left", "a"}, {"dpleft"}},
        {{"right", "d"}, {"dpright"}},
        {{"up", "w"}, {"dpup", "rightshoulder"}},
        {{"down", "s"}, {"dpdown", "leftshoulder"}},
        {{"space"}, {"a"}},
    }};
    return bindings;
}

// `control` must be below 5, as the array is indexed directly. The result is null when the
// reference is unset or its object is gone.
engine::RectTransform* ChaseKeyControls::ButtonOf(size_t control) const {
    const engine::Ref<engine::RectTransform>* buttons[] = {&leftButton, &rightButton, &throttleButton, &brakeButton,
                                                           &fireButton};
    return buttons[control]->Get();
}

void ChaseKeyControls::Press(size_t control, bool down) {
    engine::RectTransform* button = ButtonOf(control);
    const bool usable = button && button->gameObject()->activeInHierarchy();
    // A press on a hidden button is dropped with `held_` still false. For steering and speed,
    // Update tries again each frame, so a key already down takes effect when the button appears.
    if (down && !usable) return;
    // A release is passed on only for a press that was given. It does not ask whether the button
    // is still visible, so a button hidden while held is let go as well.
    if (!down && !held_[control]) return;
    held_[control] = down;
    if (!button) return;
    // The button's own press and release, as a finger of its own would give them; the mouse and
    // the player's fingers stay free for the rest of the screen.
    engine::PointerEventData data;
    // Each control has its own finger, 900 for left up to 904 for fire, so several can be held at
    // once without being taken for one another.
    data.pointerId = kFirstFinger + static_cast<int>(control);
    engine::Rect rect;
    // The press lands in the middle of the button: with x 100 and width 60 it is at 130.
    if (button->GetScreenRect(rect)) data.position = {rect.x + rect.width / 2, rect.y + rect.height / 2};
    // Every live component that handles the event gets it, not just the first.
    for (auto& component : button->gameObject()->components()) {
        if (!component->IsAlive()) continue;
        if (down) {
            if (auto* handler = dynamic_cast<engine::IPointerDownHandler*>(component.get())) handler->OnPointerDown(data);
        } else if (auto* handler = dynamic_cast<engine::IPointerUpHandler*>(component.get())) {
            handler->OnPointerUp(data);
        }
    }
}

void ChaseKeyControls::Update() {
    const auto& bindings = Bindings();
    for (size_t control = 0; control < bindings.size(); ++control) {
        // `down` is the held state over all the control's keys, while `pressedNow` marks the frame
        // in which one of them went down. Holding both left and A and letting one go keeps the
        // control pressed.
        bool down = false, pressedNow = false;
        for (const std::string& key : bindings[control].keys) {
            down = down || engine::Input::GetKey(key);
            pressedNow = pressedNow || engine::Input::GetKeyDown(key);
        }
        for (const std::string& button : bindings[control].gamepadButtons) {
            down = down || engine::Input::GetButton(button);
            pressedNow = pressedNow || engine::Input::GetButtonDown(button);
        }
        // Fire ignores `down`, so keeping space held does not repeat the shot.
        if (control == kChaseFireControl) {
            // One shot per press: the finger goes down on the press and up on the next frame.
            if (held_[control]) Press(control, false);
            else if (pressedNow) Press(control, true);
            continue;
        }
        if (down != held_[control]) Press(control, down);
    }
}

// Update no longer runs while this is disabled, so a control still held would stay pressed without
// this release.
void ChaseKeyControls::OnDisable() {
    for (size_t control = 0; control < held_.size(); ++control)
        if (held_[control]) Press(control, false);
}

RW_COMPONENT(ChaseKeyControls) {
    r.Field("leftButton", &ChaseKeyControls::leftButton)
        .Field("rightButton", &ChaseKeyControls::rightButton)
        .Field("throttleButton", &ChaseKeyControls::throttleButton)
        .Field("brakeButton", &ChaseKeyControls::brakeButton)
        .Field("fireButton", &ChaseKeyControls::fireButton);
}
