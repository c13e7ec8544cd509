// The crossroad shift's coordinator: chooses the set of waiting cars, starts the tapped car,
// counts the cars that leave across a money line and ends the shift as won (all passed) or
// failed (a crash, a pedestrian, or the countdown of the top bar running out).
#pragma once

#include "crossroad/CrossroadShift.h"

class CrossroadManagerV2 : public CrossroadShift {
public:
    engine::Ref<engine::GameObject> packages;  // each child is one prepared set of cars
    int chosenPackage = -1;                     // which child is shown

    void Awake() override;
    void Start() override;
    void Update() override;

    // The countdown ran out: every car blows up, then the game fails.
    static void CrossroadTimeOut();
    // Shows set `index` alone and counts its cars as the ones to get across.
    void ShowPackage(int index);
    // Hint 8, and the crossroad tutorial is over.
    void ShowHelper();
    void SetTimeOfDay();

    // The set the tutorial crossroad always shows while its tutorial runs.
    static constexpr int kTutorialPackage = 4;

protected:
    void OnWon() override;

};
