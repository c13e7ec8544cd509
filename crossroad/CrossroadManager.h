// The first-generation crossroad coordinator. It holds the scene-wide flag every crossroad car
// reads, and a scene may still carry it instead of the second generation: a tap then starts or
// stops a car. Traffic lights run by themselves where they find it.
#pragma once

#include "crossroad/CrossroadShift.h"

class CrossroadManager : public CrossroadShift {
public:
    // The current scene is a crossroad: set by a crossroad coordinator's creation, cleared when
    // it is disabled or destroyed.
    static bool crossroadMode;

    void Awake() override;
    void Start() override;
    void Update() override;
    void ShowHelper();
};
