// The traffic car: one component drives it along its lane (CarDriving.cpp), acts out its
// driver and records the violations (CarViolations.cpp), and is set up from the spawner's
// values and the car template's lamps and signs (CarController.cpp).
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"

class CarModel;
class CarSpawner;
class CrossroadManagerV2;
class GameManager;

namespace engine {
struct RaycastHit;
class RayBundle;
struct Collision;
class Rigidbody;
class Outline;
class Text;
class Image;
class Collider;
struct Collision;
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

    // ---- Crossroad: the car's side of a crossroad shift (CarCrossroad.cpp) ----
    bool isCrossroadsMode = false;
    bool crossroadCarStopped = false;
    bool crossroadCarStarted = false;
    float crossroadDefaultSpeed = 50;  // km/h
    CarDirection carDirection = CarDirection::straight;
    CarOriention carOrientation = CarOriention::vertical;
    int crossroadTurnsLeft = 0;
    bool rotatingCrossroadsMode = false;
    bool preRotatingCrossroadsMode = false;
    engine::Vec3 crossStartPoint{}, crossEndPoint{}, crossCenterPoint{};
    float crossCurrentdAngle = 0;  // radians
    float crossEndEulerAngle = 0;  // degrees
    float distanceToTurn = 0;
    engine::Ref<engine::Collider> crossCollider;
    engine::Ref<engine::GameObject> crossArrows;
    float crossPrevDistanceToEndPoint = 0;
    engine::Ref<CrossroadManagerV2> crossroadManager;

    void SetCrossroadTurn(const std::string& turnDirection);
    void StartCarCrossroadsV2();
    void RemoveCrossroadArrows();
    void StartStopCar();
    void SelfDestruct();
    void CheckForAheadCrossroad();
    void RotateCarInCrossroadMode();
    void SetDefaultSpeedForCarAhead();
    // A crossroad car's contact (another car, a bike obstacle) fails the crossroad.
    void CrossroadCollisionEnter(const engine::Collision& collision);
    void OnDestroy() override;
    // The crossroad's frame: moving with the approach and the circle, following, turning.
    void UpdateCrossroad();
    // A trigger the car entered in a crossroad (turns, pedestrians) or at a money line; true when
    // it was one of those and is handled.
    bool CrossroadTriggerEnter(engine::Collider& other);
    // The name of the sign child that shows a direction ("Straight", "TurnLeft", ...).
    static std::string CrossroadSignName(CarDirection direction);

private:
    void SetUpCrossroad();
    void EnterCrossroadTurn(engine::Collider& trigger);
    void ApproachCrossroadTurn();
    void WreckInCrossroad();
    std::string CrossroadSoundKey() const;
    bool loopSoundStarted_ = false;

public:
    // ---- end of Crossroad ----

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
    // The passenger of a drop-off gets out onto the pavement to the car's right.
    void LetThePassengerOut();
    // The car drives into a stop line: at red it stops there, or (a few) runs the red light.
    void MeetStopLine(engine::GameObject* line);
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

    // ---- Stopping and pursuit (CarStopping.cpp) ----------------------------------------
    // The player tapped the car: it pulls over or flees.
    void ParkCar();
    // Starts pulling over to the roadside on the car's right.
    void CarParking();
    // The lane to the right is free of cars.
    bool CheckLineForParking();
    // Blinks the outline for 0.3 s (the radar measured the car).
    void BlinkCar();
    void CarBlinking(float duration);
    void SetViolatorSpeed(float newSpeedInKMH);
    void SetTutorialHandOnOff(bool enabled);
    void ShowTutorial();
    void OnCollisionEnter(const engine::Collision& collision) override;
    // A projectile of the chase hit the car (a trigger tagged "FX"); true when handled.
    bool HitByProjectile(engine::Collider& projectile);
    // Whether a driver obeys a stop: a roll of 1..100 against the chance for a car with or
    // without a visible violation; a driver who must not stop never does.
    static bool DriverObeys(int roll, bool hasVisibleViolation, bool wontStop);
    // The fleeing car's lists go to the blackboard; a violation added later follows them.
    void ShareListsWithBlackboard();
    // The stop state for the console: driving, parking, parked, fleeing, pursued, wrecked.
    std::string StopStateName() const;
    // The speed the radar last measured, km/h (0: never measured).
    int lastRadarKmh = 0;
    bool wrecked() const { return wrecked_; }
    // ---- end of stopping and pursuit ---------------------------------------------------

private:
    void MoveCar();
    // Whether the lane at x = exitX is clear for a U-turn that starts at `origin` heading `forward`.
    bool UTurnExitClear(float exitX, engine::Vec3 origin, engine::Vec3 forward) const;
    // Whether another car is moving into the lane at x = laneX, from `behind` units behind
    // `from` to `ahead` units ahead of it along `forward`.
    bool LaneClaimedNear(engine::Vec3 from, engine::Vec3 forward, float laneX, float behind, float ahead) const;
    // Whether a car coming the other way, not yet past `from` along `forward`, is on this car's
    // side of the centre line at x = centreX (the side `sideSign` points to along x) or moving
    // over to it.
    bool OncomingCarOnThisSide(engine::Vec3 from, engine::Vec3 forward, float centreX, float sideSign) const;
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
    float laneChangeTargetX_ = 0;  // where the running lane change ends
    float uprightYaw_ = std::numeric_limits<float>::quiet_NaN();  // the heading upright_ is for
    engine::Quat upright_;

    // Stopping and pursuit.
    engine::Coroutine CarParkingSequence();
    engine::Coroutine CarBlinkingSequence(float duration);
    engine::Coroutine ShowTutorialSequence();
    void Flee();
    void WreckInPatrolScene();
    void CatchViolator();
    void EndChase();
    void ChaseContact(engine::GameObject* other);
    bool wrecked_ = false;
    int blinkHandle_ = 0;

    // ---- Hazard reactions: puddles, road holes, oil spills and trash cans (CarViolations.cpp).
public:
    // The car is bouncing through a road hole.
    bool isShaking() const { return shaking_; }
    // The violation sign shows the icon of a `fines.pic` on its kind's badge.
    void ShowViolationBadge(const std::string& pic);

private:
    bool shaking_ = false;
    // ---- end of hazard reactions.
};
