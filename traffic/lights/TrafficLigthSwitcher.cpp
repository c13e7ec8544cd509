// The switch box: its animation, the ten seconds of red and the switch back.
#include "traffic/lights/TrafficLigthSwitcher.h"

#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "traffic/GameManager.h"
#include "traffic/lights/TrafficLightController.h"

// Runs two countdowns in turn: the switch animation, then the red phase. Switch flips color at
// once, but the heads follow only when Update sees the animation end, so box and heads differ for
// that second. The heads are gathered once, here.
void TrafficLigthSwitcher::Start() {
    trafficLights.clear();
    for (TrafficLightController* head : engine::World::Current().FindObjectsOfType<TrafficLightController>())
        trafficLights.emplace_back(head);
}

void TrafficLigthSwitcher::Switch() {
    if (isAnimating) return;
    isAnimating = true;
    timeLeft = kAnimationSeconds;
    color = color == "Green" ? "Red" : "Green";
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play(color);
    engine::Log::Write("TrafficLigthSwitcher: switching to " + color);
}

void TrafficLigthSwitcher::Update() {
    if (GameManager::gamePaused) return;
    float dt = engine::Time::deltaTime;
    if (timeLeft > 0) timeLeft -= dt;
    if (isAnimating && timeLeft <= 0) {
        for (auto& head : trafficLights)
            if (head) head->SwitchTrafficLight(color);
        isAnimating = false;
        timeLeft = 0;
        // Red starts counting when the heads change, so they stay red for about 11 seconds: ten
        // here and one of animation back.
        redLightTimeLeft = color == "Red" ? kRedSeconds : 0;
    }
    if (redLightTimeLeft > 0) {
        redLightTimeLeft -= dt;
        // After a tap during red, color is already Green, and the rest of the red time runs out
        // without another switch.
        if (redLightTimeLeft <= 0 && color == "Red") {
            redLightTimeLeft = 0;
            Switch();
        }
    }
}

RW_COMPONENT(TrafficLigthSwitcher) {
    r.Field("color", &TrafficLigthSwitcher::color)
        .Field("isAnimating", &TrafficLigthSwitcher::isAnimating)
        .Field("timeLeft", &TrafficLigthSwitcher::timeLeft)
        .Field("redLightTimeLeft", &TrafficLigthSwitcher::redLightTimeLeft)
        .Operation("Switch", &TrafficLigthSwitcher::Switch);
}
