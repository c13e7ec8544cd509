// The traffic car: one component drives it along its lane (CarDriving.cpp), acts out its
// driver and records the violations (CarViolations.cpp), and is set up from the spawner's
// values and the car template's lamps and signs (CarController.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"

class CarModel;
class CarSpawner;
class GameManager;

namespace engine {
struct RaycastHit;
class RayBundle;
class Rigidbody;
class Outline;
class Text;
class Image;
class Collider;
}  // namespace engine

class CarController : public engine::Behaviour {
public:
    enum class CarDirection { straight = 0, left = 1, right = 2, doubleLeft = 3, doubleRight = 4 };
    enum class CarOriention { horizontal = 0, vertical = 1 };

    // Speeds: km/h for what the player sees, world units per second for motion.
    float defaultLevelSpeedInKMH = 60;
    float speedInKMH = 60;
    float finalSpeed = 10;
    float defaultSpeed = 10;
    float destinationSpeed = 10;
    engine::Vec3 destroyedCarSpeed{};

    // The driver (set by the spawner).
    bool regularDriver = false;
    bool speedingDriver = false;
    bool lineDriver = false;
    bool drunkDriver = false;

    int carType() const { return carType_; }
    void set_carType(int type) { carType_ = type; }
    int carDictID = 1;
    bool waitingForGreen() const { return waitingForGreen_; }
    void set_waitingForGreen(bool value) { waitingForGreen_ = value; }
    bool redLightViolator = false;
    bool turnAround = false;
    bool turnedAround = false;
    float lineSpeedMod = 0;
    int lineNumber = 1;
    int carOverSpeed = 0;
    bool triedToOvertakeACar = false;
    bool isOvertakingACar = false;
    bool turnersEnabled = false;
    bool isCarParking = false;
    bool carIsParked = false;
    bool isPursuited = false;
    bool wontStop = false;
    bool unauthorizedParking = false;
    bool trashCanInvader = false;
    engine::Ref<engine::GameObject> trashCanController;  // the can the car will stop at
    bool driveOnPassingLane() const { return driveOnPassingLane_; }
    void set_driveOnPassingLane(bool value) { driveOnPassingLane_ = value; }
    bool chaseModeViolator() const { return chaseModeViolator_; }
    void set_chaseModeViolator(bool value) { chaseModeViolator_ = value; }
    bool isCatched = false;
    bool chaseMode = false;
    bool isOppositeLaneAvailable = false;
    float carLength = 4;
    bool changingSpeed = false;

    // Drunk weaving.
    float drunkRange = 1;
    float drunkTimeInterval = 1;
    float drunkDelay = 1;
    std::string drunkCurrentPosition = "center";
    float drunkCurrentTimer = 0;
    std::string drunkCurrentAction = "moving";
    float drunkLeftPosition = 0, drunkRightPosition = 0, drunkDefaultPosition = 0;

    std::vector<engine::Ref<engine::GameObject>> lights, leftTurners, rightTurners;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Vec3 defaultCarDirection{0, 0, 1};
    engine::Ref<engine::Outline> highlightEffect;
    engine::Ref<engine::GameObject> fine1, fine2, tutorialHand;
    engine::Ref<engine::Text> fine1Val;
    std::vector<int> violations, hiddenViolations;
    float defaultYPos = 0;
    float distanceToStop = 500;
    engine::Ref<CarSpawner> defaulCarSpawner;
    float defaultYRotation = 0;
    engine::Ref<GameManager> gameManager;

    // Crossroad mode (its turning comes with the crossroad shift).
    bool isCrossroadsMode = false;
    float crossroadDefaultSpeed = 0;

    // The order in which the spawners made the cars, for the console's car list.
    int spawnOrder = 0;

    // How many traffic cars exist now.
    static int LiveCount();
    // The traffic car an object belongs to (the car's own object or one of its parts), or null;
    // the look-ahead asks this for every car its rays hit.
    static CarController* Of(const engine::GameObject* object);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Driving.
    void SuddenSpeedChange(float speed);
    void SmoothChangeSpeedController(float speed, float time);
    void StopCar();
    void StartCar();
    int CheckLineForOvertaking();
    void ChangeLine(int moveOffset, float timeToChange);
    void TurnOnOffTurners(int moveOffset);
    void SwitchLights(bool enabled);
    void DisableTurners();
    void CheckForCarAhead();

    // Violations and driver behaviours.
    void AddViolation(int fineID, bool isHidden);
    void SetSpecificFine(int fineID);
    void ShowSpeeding();
    void ShowViolation();
    void FindTrashCanAndDistanceToStop();
    void DropOffAPassenger();
    void DropCigaretteIntoTrashCan();
    void TurnAround(engine::GameObject* turnAroundZoneBlock);
    void ShakeCar();
    void DrunkMaster();

    // What the car is doing now, in a word, for the console.
    std::string StateName() const;
    bool IsWeaving() const { return drunkBoundsFixed_; }

    // Where the car's rays start and its heading and right on the road.
    void RayFrame(engine::Vec3& origin, engine::Vec3& forward, engine::Vec3& right) const;
    // A ray on the traffic layer that never sees this car itself; with a bundle that holds the
    // ray, only the bundle's colliders are tested (the same answer, one broadphase query for many
    // rays).
    bool TrafficRay(engine::Vec3 origin, engine::Vec3 direction, float length, engine::RaycastHit& hit,
                    const engine::RayBundle* bundle = nullptr) const;

    // The speed fine for a measured excess over the base speed (0: none).
    static int SpeedingFineFor(float excessKmh);

private:
    void MoveCar();
    // Whether another car is moving into the lane at x = laneX, from `behind` units behind
    // `from` to `ahead` units ahead of it along `forward`.
    // Whether the lane at x = exitX is clear for a U-turn that starts at `origin` heading `forward`.
    bool UTurnExitClear(float exitX, engine::Vec3 origin, engine::Vec3 forward) const;
    bool LaneClaimedNear(engine::Vec3 from, engine::Vec3 forward, float laneX, float behind, float ahead) const;
    void SetTurnerLamps(bool left, bool right);
    void UpdateBrakeLights();
    void StartPlannedStop();
    void SetUpLamps();
    void SetUpSigns();
    // The sign canvas is drawn (and laid out) only while it shows something.
    void ShowSignCanvas();
    void SetUpBaseSpeed();
    void SetUpCruisingSpeed();
    float SpeedModifier() const;

    engine::Coroutine SmoothSpeedChange(float speed, float time);
    engine::Coroutine ChangeLineSequence(int moveOffset, float timeToChange);
    engine::Coroutine TurnersSequence(int moveOffset);
    engine::Coroutine DropOffSequence();
    engine::Coroutine CigaretteSequence();
    engine::Coroutine TurnAroundSequence(engine::Ref<engine::GameObject> zone);
    engine::Coroutine ShakeSequence();

    engine::Ref<engine::GameObject> signCanvas_;
    engine::Ref<CarModel> model_;  // the car's model, whose lamps light up
    bool brakeLit_ = false;
    float previousSpeed_ = 0;
    static std::vector<engine::Ref<CarController>>& Registry();
    int carType_ = 1;
    bool waitingForGreen_ = false;
    bool driveOnPassingLane_ = false;
    bool chaseModeViolator_ = false;
    int speedChangeHandle_ = 0;
    bool drunkBoundsFixed_ = false;
    bool turnAroundStarted_ = false;
    bool blockedThisFrame_ = false;
    bool shaking_ = false;
    float laneChangeTargetX_ = 0;  // where the running lane change ends
};
