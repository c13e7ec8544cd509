// Keyboard and gamepad for the chase's on-screen controls: arrows or WASD steer and set the
// speed, space fires; on a gamepad the d-pad steers, up/right shoulder is the throttle,
// down/left shoulder the brake, A fires. A key held presses its button on the screen as a
// finger of its own would (the button's press and release), so the buttons show it and the fire
// button's cool-down and shots apply, while the mouse and real fingers stay free.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {
class RectTransform;
}

class ChaseKeyControls : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> leftButton, rightButton, throttleButton, brakeButton, fireButton;

    void Update() override;
    void OnDisable() override;

    struct Binding {
        std::vector<std::string> keys;
        std::vector<std::string> gamepadButtons;
    };
    // The keys and gamepad buttons of each control: left, right, throttle, brake, fire.
    static const std::array<Binding, 5>& Bindings();
    // The pointer id the control's presses carry (apart from the mouse and the player's fingers).
    static constexpr int kFirstFinger = 900;

private:
    engine::RectTransform* ButtonOf(size_t control) const;
    void Press(size_t control, bool down);
    std::array<bool, 5> held_{};
};
