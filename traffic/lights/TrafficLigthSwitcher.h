// The switch box at the roadside (tag "Traffic Light Switcher"): a tap turns every light head of
// the scene red after its one-second switch animation; ten seconds later it switches back by
// itself (another second of animation), and the heads turn green.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

class TrafficLightController;

class TrafficLigthSwitcher : public engine::Behaviour {
public:
    std::string color = "Green";
    bool isAnimating = false;
    float timeLeft = 0;         // of the switch animation
    float redLightTimeLeft = 0;  // of the red phase
    std::vector<engine::Ref<TrafficLightController>> trafficLights;  // every head of the scene

    static constexpr float kAnimationSeconds = 1;
    static constexpr float kRedSeconds = 10;

    void Start() override;
    void Update() override;

    // The player tapped the box; ignored while its animation runs.
    void Switch();
};
