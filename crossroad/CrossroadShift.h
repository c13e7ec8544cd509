// What both crossroad coordinators share: the scene-wide crossroad flag, the car counts, the
// money and the ending of the game as won or failed, reported to the profile.
#pragma once

#include "platform/object.h"
#include "platform/scene_file.h"

class CrossroadShift : public engine::Behaviour {
public:
    bool isClicked = false;          // the pointer was held down on the previous frame
    engine::TemplateRef explosion;   // the wreck effect of the crossroad cars
    int carsPassed = 0;
    int carsStopped = 0;
    int moneyEarned = 0;
    int carsToCompleteLevel = 50;
    bool gameEnded = false;

    static constexpr int kMoneyPerCar = 20;

    // A car crossed a money line.
    void CarPassed();
    // A car crashed or touched a pedestrian, or the time ran out: once per game.
    void LevelFailed();
    // A car was stopped with the first-generation toggle.
    void CarStopped();
    // The wreck effect 1 unit above `position`, turned like `rotation`.
    void Explode(engine::Vec3 position, engine::Quat rotation) const;

    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Marks the scene as a crossroad and takes the scene's car number (when its row exists).
    void BeginCrossroad();
    // The crossroad tutorial is over when its stored step is 3.
    static int TutorialStep();
    // The name of the scene the coordinator belongs to.
    std::string SceneName() const;
    // The first object tagged "Car" under the pointer of a tap released this frame; null otherwise.
    engine::GameObject* TappedCar();
    // What winning adds for the coordinator's kind (the quest of the second generation).
    virtual void OnWon() {}
    void ApplyTimeOfDay() const;

private:
    void OpenEndOfShift() const;
};
