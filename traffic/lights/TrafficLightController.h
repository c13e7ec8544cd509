// One traffic light head: shows red or green through its "Red" and "Green" animator states (the
// red lamp object is shown exactly while the head is red, since the stop lines read it), and
// judges the pedestrians waiting on its side of the crossing with karma. At a crossroad with the
// first-generation manager the head runs by itself: a crowd of ten turns it red for five
// seconds, then it stays green for thirty.
#pragma once

#include <string>

#include "platform/coroutine.h"
#include "platform/object.h"

class GameManager;

class TrafficLightController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> redLight;  // the red lamp; shown while the head is red
    int side = 1;                              // the road side this head serves
    engine::Ref<GameManager> gameManager;
    bool firstTime = false;  // the crowd has been let off once since the last red phase
    float trafficLightTimer = 0;
    float defaultTrafficLightTimer = 10;
    float defaultTrafficLightTimerCrossroadMode = 30;
    std::string currentLight = "Green";
    bool isCrossroadsMode = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // "Red" makes the head red; any other value makes it green.
    void SwitchTrafficLight(const std::string& color);

    bool IsRed() const { return currentLight == "Red"; }
    // Seconds until a crossroad head's automatic red phase ends (0 when none runs).
    float CrossroadRedSecondsLeft() const;
    // The pedestrians that count as waiting for this head: on a patrol road those waiting on its
    // side, at a crossroad every waiting pedestrian of the scene.
    int WaitingPedestrians() const;

    // Crossroad heads start green and count down to the next look at the crowd from here.
    static constexpr float kCrossroadRedSeconds = 5;
    static constexpr int kCrossroadCrowd = 9;  // more than this many waiting turn the head red
    static constexpr int kPatrolCrowd = 4;     // more than this many waiting earn or cost karma

private:
    engine::Coroutine CrossroadRedPhase();
    void Karma(int value);

    double crossroadRedEnds_ = 0;
};
