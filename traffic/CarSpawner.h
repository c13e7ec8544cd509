// A lane's entry point: decides when the next car comes, which car and driver it is and which
// road violations that driver will commit, and creates it on the lane.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

class CarController;

class CarSpawner : public engine::Behaviour {
public:
    enum class OperationMode { RushHour = 0, Regular = 1, Night = 2 };

    int lineNumber = 1;
    int lineNumberV2 = 1;
    bool passingLane = false;
    bool passingLaneV2 = false;
    bool isBusLane = false;
    bool edgeLine = false;
    std::vector<int> excludeCarTypes;
    float lineSpeedMin = 0, lineSpeedMax = 10;
    float lineSpeedMinV2 = 0, lineSpeedMaxV2 = 10;
    float lineDelayMin = 1, lineDelayMax = 5;
    float lineDelayMinV2 = 1, lineDelayMaxV2 = 5;
    bool isCrossroadMode = false;
    float minDelay = 5, maxDelay = 45;
    float startMinDelay = 0, startMaxDelay = 15;
    float minSpeed = 30, maxSpeed = 80;
    OperationMode operationMode = OperationMode::Regular;
    float regularDelayMod = 1.5f, nightDelayMod = 5, rushHourDelayMod = 0.3f;
    float timeLeft = 0;
    float distanceToNextCar = 0;
    bool regularDriver = false, speedingDriver = false, lineDriver = false;
    bool chaseModeFirstCarGenerate = false;

    // All spawners make cars only while this is set.
    static bool generateCars() { return generateCars_; }
    static void set_generateCars(bool value) { generateCars_ = value; }
    // The scene is a chase scene (the chase sets it once the spawners exist).
    static bool chaseMode;
    // The chase runs its second variant (the chase manager sets it).
    static bool chaseV2;

    void Awake() override;
    void Start() override;
    void Update() override;

    bool CheckPossibilityToSpawnCar();
    // Creates the next car now; null when its type has no car.
    CarController* SpawnCar();
    void GenerateNewDriver();
    void CrossroadsGenerate();

    // The car type for a roll of 1..100 and the driver flags the choice left.
    static int CarTypeForRoll(int roll, bool regular, bool speeding);
    // The lane number and direction in use (the second chase variant has its own).
    int ActiveLineNumber() const { return chaseV2 ? lineNumberV2 : lineNumber; }

private:
    int ApplyExclusions(int carType) const;
    float DelayFactor() const;
    static bool generateCars_;
};
