// A line across a crossroad's exit: counts every car that leaves across it (the car is then
// removed) and lights up for two seconds.
#pragma once

#include "platform/object.h"

class CrossroadManagerV2;

class MoneyLineController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> def, active;  // its two looks
    engine::Ref<CrossroadManagerV2> crossroadManager;
    int carsCounted = 0;

    void Awake() override;
    // A car crossed the line.
    void LinePassed();

private:
    engine::Coroutine ShowActive();
    int lookHandle_ = 0;
};
