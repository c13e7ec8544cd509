// The traffic car's set-up: what it reads at creation and at start (heading, driver, lamps,
// signs, base and cruising speed, the planned violations), its console name for what it is
// doing, and its registration for scenes and the console.
#include "traffic/CarController.h"

#include <algorithm>
#include <unordered_map>
#include <cmath>
#include <functional>

#include "crossroad/CrossroadManager.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/render/outline.h"
#include "platform/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "traffic/CarSpawner.h"
#include "traffic/GameManager.h"
#include "traffic/vehicles/CarModel.h"

namespace {

// Prepares a traffic car and keeps the static tables through which it is found again. Awake enters
// the car in both tables, rolls whether the driver is drunk and readies lamps and signs; Start
// then derives the speeds and plans violations and stops, so Awake has to come first. Settings
// read through G::O have constant fallbacks. StateName condenses the resulting flags into one
// word, and the block at the end publishes fields and operations by name.
constexpr int kDrunkFine = 21;

// Searches depth first: a child's whole subtree is looked through before its next sibling, and the
// first match wins. The root's own name is not tested. Returns null when nothing matches.
engine::Transform* CarFindDescendant(engine::Transform* root, const std::string& name) {
    for (engine::Transform* child : root->children()) {
        if (child->gameObject()->name == name) return child;
        if (engine::Transform* found = CarFindDescendant(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Divisor between km/h and the car's internal speed: with the fallback of 6, 60 km/h is 10.
// SetUpCruisingSpeed divides by it and Start multiplies by it, so the setting must not be zero.
float CarController::SpeedModifier() const {
    return G::O && G::O->Settings ? G::O->Settings->speedMod : 6;
}

// A static inside the function is built on first use, so it does not depend on the order in which
// other static objects are initialised. References to cars that are gone stay in the list until
// LiveCount drops them.
std::vector<engine::Ref<CarController>>& CarController::Registry() {
    static std::vector<engine::Ref<CarController>> cars;
    return cars;
}

namespace {

// Each car by its own object, so that a ray's hit finds its car without a component search.
std::unordered_map<const engine::GameObject*, engine::Ref<CarController>>& CarsByObject() {
    static std::unordered_map<const engine::GameObject*, engine::Ref<CarController>> cars;
    return cars;
}

}  // namespace

// Tries the table for the car's own object first. Any other object, such as a part below the car,
// falls through to the slower search up its parents. Null gives null.
CarController* CarController::Of(const engine::GameObject* object) {
    if (!object) return nullptr;
    auto& cars = CarsByObject();
    // The key is a bare address, which a new object may reuse after a car is gone. An entry
    // therefore counts only if its car is alive and still belongs to this very object.
    if (auto it = cars.find(object); it != cars.end())
        if (CarController* car = it->second.Get(); car && car->gameObject() == object) return car;
    return object->GetComponentInParent<CarController>();
}

// Counting also removes the dead references from the registry, so entries shift: do not call it
// while walking Registry().
int CarController::LiveCount() {
    auto& cars = Registry();
    cars.erase(std::remove_if(cars.begin(), cars.end(), [](const engine::Ref<CarController>& c) { return !c; }),
               cars.end());
    return static_cast<int>(cars.size());
}

void CarController::Awake() {
    Registry().emplace_back(this);
    // The sweep below scans the whole map, so it is not done for each new car. With 10 registry
    // entries it waits until the map holds more than 64 + 4 * 10 = 104.
    auto& byObject = CarsByObject();
    // Cars gone with a world reset leave dead entries behind: they go once they pile up.
    if (byObject.size() > 64 + 4 * Registry().size())
        std::erase_if(byObject, [](const auto& entry) { return !entry.second; });
    byObject[gameObject()] = this;
    isCrossroadsMode = CrossroadManager::crossroadMode;
    gameManager = engine::World::Current().FindObjectOfType<GameManager>();
    defaultYRotation = transform()->localEulerAngles().y;
    defaultYPos = transform()->position().y;

    int drunkPercent = G::O && G::O->Settings ? G::O->Settings->drunkPercent : 1;
    // The roll is 1 to 100 inclusive: a setting of 0 never makes a drunk driver, 1 does for a roll
    // of 1 only, and 100 always does. Start takes the result back for a lineDriver.
    drunkDriver = drunkPercent >= engine::Random::RangeInclusive(1, 100);
    if (G::O && G::O->Settings) {
        drunkDelay = G::O->Settings->drunkDelay;
        drunkTimeInterval = G::O->Settings->drunkTimeInterval;
    }

    highlightEffect = gameObject()->GetComponentInChildren<engine::Outline>(true);
    rigidbody = GetComponent<engine::Rigidbody>();
    model_ = GetComponent<CarModel>();
    SetUpLamps();
    SetUpSigns();
}

void CarController::SetUpLamps() {
    // Emptied first, so a second call does not list the same lamps twice.
    lights.clear();
    leftTurners.clear();
    rightTurners.clear();
    // Takes a null transform and skips it, so a car lacking some of the lamps named below simply
    // gets shorter lists.
    auto add = [](std::vector<engine::Ref<engine::GameObject>>& list, engine::Transform* t) {
        if (t) list.emplace_back(t->gameObject());
    };
    if (engine::Transform* lamps = transform()->Find("Light")) {
        for (const char* name : {"Light-FR", "Light-FL", "Light-RR", "Light-RL"}) add(lights, lamps->Find(name));
        for (const char* name : {"TurnLight-FL", "TurnLight-RL"}) add(leftTurners, lamps->Find(name));
        for (const char* name : {"TurnLight-FR", "TurnLight-RR"}) add(rightTurners, lamps->Find(name));
    }
    // The lamp groups the car models build.
    add(lights, CarFindDescendant(transform(), "HeadLights"));
    add(lights, CarFindDescendant(transform(), "TailLights"));
    add(leftTurners, CarFindDescendant(transform(), "IndicatorLeft"));
    add(rightTurners, CarFindDescendant(transform(), "IndicatorRight"));
    // Both calls need the lists filled above. Start switches the lights on again when it is not
    // daylight.
    SwitchLights(false);
    DisableTurners();
}

// Reverses the switch-off at the end of SetUpSigns. Does nothing for a car without a "Fines" child
// or when the canvas is already on.
void CarController::ShowSignCanvas() {
    if (signCanvas_ && !signCanvas_->activeSelf()) signCanvas_->SetActive(true);
}

// Each part is optional, and a missing one leaves its reference unset. Signs start hidden. The
// tutorial hand has to be settled before the canvas, because the last step looks at whether it is
// showing.
void CarController::SetUpSigns() {
    if (engine::Transform* t = transform()->Find("Fines/Signs/Sign1")) {
        fine1 = t->gameObject();
        if (engine::Transform* number = t->Find("Speed")) fine1Val = number->gameObject()->GetComponent<engine::Text>();
        fine1->SetActive(false);
    }
    if (engine::Transform* t = transform()->Find("Fines/Signs/Sign2")) {
        fine2 = t->gameObject();
        fine2->SetActive(false);
    }
    if (engine::Transform* t = transform()->Find("Fines/Tutorial Hand")) {
        tutorialHand = t->gameObject();
        tutorialHand->SetActive(false);
        // During tutorial step 1 about half of the cars show the hand, one roll per car.
        if (GameManager::tutorialStep == 1 && engine::Random::RangeInclusive(1, 2) == 1) tutorialHand->SetActive(true);
    }
    if (engine::Transform* t = transform()->Find("Fines")) {
        signCanvas_ = t->gameObject();
        // The canvas stays on only for a car whose hand was just switched on.
        if (!tutorialHand || !tutorialHand->activeSelf()) signCanvas_->SetActive(false);
    }
}

// Finds the dictionary row whose chase or patrol scene, depending on chaseMode, is the active
// scene. Without a dictionary, scene or row both speeds keep the values they had.
void CarController::SetUpBaseSpeed() {
    if (!G::O || !G::O->Dictionary) return;
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!scene) return;
    const std::string& name = scene->name;
    auto row = G::O->Dictionary->Find<DictTypes::scene_matching>([&](const DictTypes::scene_matching& m) {
        return chaseMode ? m.chase_scene == name : m.patrol_scene == name;
    });
    if (!row) return;
    defaultLevelSpeedInKMH = static_cast<float>(row->base_speed);
    // Overwrites whatever speed was set before Start, as the cruising speed is worked out from
    // this figure.
    speedInKMH = defaultLevelSpeedInKMH;
}

// Turns the km/h figures into the internal speed. Later steps override earlier ones: driver kind
// first, then the chase slow-down, then the crossroad speed. A car with none of the three driver
// flags keeps the finalSpeed it came with.
void CarController::SetUpCruisingSpeed() {
    float speedMod = SpeedModifier();
    // A chase violator leaves with its speeds untouched, including defaultSpeed and
    // destinationSpeed.
    if (chaseModeViolator()) return;
    float flowSpeedK = G::O && G::O->Settings ? G::O->Settings->flowSpeedK : -10;
    // With speedInKMH 70 and the fallbacks -10 and 6 the flow is (70 - 10) / 6 = 10.
    float flow = (speedInKMH + flowSpeedK) / speedMod;
    if (regularDriver || lineDriver) {
        // lineSpeedMod is a percentage: a base of 60 km/h with 10 gives 66 km/h, or 11 after
        // division by 6.
        finalSpeed = chaseMode ? flow * (1 + lineSpeedMod / 100) : (defaultLevelSpeedInKMH * (1 + lineSpeedMod / 100)) / speedMod;
    } else if (speedingDriver) {
        // In a chase a speeder drives 1.2 to 2 times the flow. Otherwise carOverSpeed is added in
        // km/h before the division: (60 + 30) / 6 = 15.
        finalSpeed = chaseMode ? flow * (1 + engine::Random::Range(20.0f, 100.0f) / 100)
                               : (speedInKMH + static_cast<float>(carOverSpeed)) / speedMod;
    }
    // Outside chaseV2, chase cars off the passing lane drop to 40 percent, so 10 becomes 4.
    if (chaseMode && !CarSpawner::chaseV2 && !driveOnPassingLane()) finalSpeed /= 2.5f;
    // Replaces all of the above, so crossroad cars share one formula whatever their driver kind.
    if (isCrossroadsMode) finalSpeed = crossroadDefaultSpeed / speedMod;
    // All three speeds start equal, so StateName does not report a new car as slowing.
    defaultSpeed = finalSpeed;
    destinationSpeed = finalSpeed;
}

// The order matters: the base speed feeds the cruising speed, and only then is speedInKMH
// rewritten. The drunk flag must also be final before its violation is added.
void CarController::Start() {
    // Read again because the static flag may have changed since Awake.
    isCrossroadsMode = CrossroadManager::crossroadMode;
    if (isCrossroadsMode) SetUpCrossroad();
    SetUpBaseSpeed();
    if (!GameManager::isDayLight) SwitchLights(true);
    SetUpCruisingSpeed();
    // Converts back, so speedInKMH now matches the real cruising speed: 11 * 6 = 66. Done any
    // earlier, the result would feed into the flow formula.
    speedInKMH = finalSpeed * SpeedModifier();

    // The look-ahead rays measure from the car's centre along its heading, so the car's length
    // is its collider's size along the heading.
    if (auto* box = GetComponent<engine::BoxCollider>()) carLength = box->size.z * transform()->lossyScale().z;
    if (lineDriver) drunkDriver = false;

    // Moves the signs to the model's own anchor, wherever it sits in the hierarchy; without one
    // they stay where they are.
    if (engine::Transform* fines = transform()->Find("Fines")) {
        if (engine::Transform* anchor = CarFindDescendant(transform(), "SignAnchor"))
            fines->set_position(anchor->position());
        if (auto* canvas = fines->gameObject()->GetComponent<engine::Canvas>()) {
            canvas->faceCamera = true;
            if (engine::Camera* main = engine::Camera::main()) canvas->worldCamera = main->gameObject();
        }
    }
    defaultCarDirection = transform()->forward();

    if (drunkDriver) AddViolation(kDrunkFine, true);
    // Plans a stop at the spawner's x, the car's own height and a random z between the two puddle
    // limits. Only the straight-line distance from here is kept, not the point: from z -100 to z
    // 20 on the same x and height it is 120.
    if (unauthorizedParking && defaulCarSpawner) {
        float minZ = G::O && G::O->Settings ? G::O->Settings->puddleMinDistance : -50;
        float maxZ = G::O && G::O->Settings ? G::O->Settings->puddleMaxDistance : 50;
        engine::Vec3 stop{defaulCarSpawner->transform()->position().x, transform()->position().y,
                          engine::Random::Range(minZ, maxZ)};
        distanceToStop = engine::Distance(transform()->position(), stop);
    }
    if (trashCanInvader) FindTrashCanAndDistanceToStop();
    if (isCrossroadsMode) SuddenSpeedChange(0);
}

// The first matching test wins, so the order is a ranking. A parked or waiting car may also have
// zero speed, and would read as "stopped" if the speed tests came first.
std::string CarController::StateName() const {
    if (carIsParked) return "parked";
    if (isCarParking) return "parking";
    if (turnAround) return "turning";
    if (waitingForGreen()) return "waiting";
    if (isOvertakingACar) return "changing lane";
    if (finalSpeed <= 0) return "stopped";
    // The margin of 0.05 keeps tiny differences from counting: with a default of 10, 9.97 is still
    // "driving" and 9.9 is "slowing". Speeds above the default also read as "driving".
    if (finalSpeed < defaultSpeed - 0.05f) return "slowing";
    return "driving";
}

// Scenes and the console reach the members by these strings, so renaming one, even an oddly spelt
// one like "defaulCarSpawner", breaks whatever uses it. Property entries go through a getter and
// setter instead of a member; stopState passes null for the setter and so has no way to be
// written.
RW_COMPONENT(CarController) {
    r.Field("defaultLevelSpeedInKMH", &CarController::defaultLevelSpeedInKMH)
        .Field("speedInKMH", &CarController::speedInKMH)
        .Field("finalSpeed", &CarController::finalSpeed)
        .Field("defaultSpeed", &CarController::defaultSpeed)
        .Field("destinationSpeed", &CarController::destinationSpeed)
        .Field("destroyedCarSpeed", &CarController::destroyedCarSpeed)
        .Field("regularDriver", &CarController::regularDriver)
        .Field("speedingDriver", &CarController::speedingDriver)
        .Field("lineDriver", &CarController::lineDriver)
        .Field("drunkDriver", &CarController::drunkDriver)
        .Property<int>("carType", [](const CarController& c) { return c.carType(); },
                       [](CarController& c, int v) { c.set_carType(v); })
        .Field("carDictID", &CarController::carDictID)
        .Property<bool>("waitingForGreen", [](const CarController& c) { return c.waitingForGreen(); },
                        [](CarController& c, bool v) { c.set_waitingForGreen(v); })
        .Field("redLightViolator", &CarController::redLightViolator)
        .Field("turnAround", &CarController::turnAround)
        .Field("turnedAround", &CarController::turnedAround)
        .Field("lineSpeedMod", &CarController::lineSpeedMod)
        .Field("lineNumber", &CarController::lineNumber)
        .Field("carOverSpeed", &CarController::carOverSpeed)
        .Field("triedToOvertakeACar", &CarController::triedToOvertakeACar)
        .Field("isOvertakingACar", &CarController::isOvertakingACar)
        .Field("turnersEnabled", &CarController::turnersEnabled)
        .Field("isCarParking", &CarController::isCarParking)
        .Field("carIsParked", &CarController::carIsParked)
        .Field("isPursuited", &CarController::isPursuited)
        .Field("wontStop", &CarController::wontStop)
        .Field("unauthorizedParking", &CarController::unauthorizedParking)
        .Field("trashCanInvader", &CarController::trashCanInvader)
        .Field("trashCanController", &CarController::trashCanController)
        .Property<bool>("driveOnPassingLane", [](const CarController& c) { return c.driveOnPassingLane(); },
                        [](CarController& c, bool v) { c.set_driveOnPassingLane(v); })
        .Property<bool>("chaseModeViolator", [](const CarController& c) { return c.chaseModeViolator(); },
                        [](CarController& c, bool v) { c.set_chaseModeViolator(v); })
        .Field("isCatched", &CarController::isCatched)
        .Field("chaseMode", &CarController::chaseMode)
        .Field("isOppositeLaneAvailable", &CarController::isOppositeLaneAvailable)
        .Field("carLength", &CarController::carLength)
        .Field("changingSpeed", &CarController::changingSpeed)
        .Field("drunkRange", &CarController::drunkRange)
        .Field("drunkTimeInterval", &CarController::drunkTimeInterval)
        .Field("drunkDelay", &CarController::drunkDelay)
        .Field("drunkCurrentPosition", &CarController::drunkCurrentPosition)
        .Field("drunkCurrentTimer", &CarController::drunkCurrentTimer)
        .Field("drunkCurrentAction", &CarController::drunkCurrentAction)
        .Field("drunkLeftPosition", &CarController::drunkLeftPosition)
        .Field("drunkRightPosition", &CarController::drunkRightPosition)
        .Field("drunkDefaultPosition", &CarController::drunkDefaultPosition)
        .Field("defaultCarDirection", &CarController::defaultCarDirection)
        .Field("violations", &CarController::violations)
        .Field("hiddenViolations", &CarController::hiddenViolations)
        .Field("defaultYPos", &CarController::defaultYPos)
        .Field("distanceToStop", &CarController::distanceToStop)
        .Field("defaulCarSpawner", &CarController::defaulCarSpawner)
        .Field("defaultYRotation", &CarController::defaultYRotation)
        .Field("isCrossroadsMode", &CarController::isCrossroadsMode)
        .Field("crossroadDefaultSpeed", &CarController::crossroadDefaultSpeed)
        .Field("crossroadCarStopped", &CarController::crossroadCarStopped)
        .Field("crossroadCarStarted", &CarController::crossroadCarStarted)
        .Field("carDirection", &CarController::carDirection)
        .Field("carOrientation", &CarController::carOrientation)
        .Field("crossroadTurnsLeft", &CarController::crossroadTurnsLeft)
        .Field("rotatingCrossroadsMode", &CarController::rotatingCrossroadsMode)
        .Field("preRotatingCrossroadsMode", &CarController::preRotatingCrossroadsMode)
        .Field("crossStartPoint", &CarController::crossStartPoint)
        .Field("crossEndPoint", &CarController::crossEndPoint)
        .Field("crossCenterPoint", &CarController::crossCenterPoint)
        .Field("crossCurrentdAngle", &CarController::crossCurrentdAngle)
        .Field("crossEndEulerAngle", &CarController::crossEndEulerAngle)
        .Field("distanceToTurn", &CarController::distanceToTurn)
        .Field("crossPrevDistanceToEndPoint", &CarController::crossPrevDistanceToEndPoint)
        .Operation("SetCrossroadTurn", &CarController::SetCrossroadTurn)
        .Operation("StartCarCrossroadsV2", &CarController::StartCarCrossroadsV2)
        .Operation("RemoveCrossroadArrows", &CarController::RemoveCrossroadArrows)
        .Operation("StartStopCar", &CarController::StartStopCar)
        .Operation("SelfDestruct", &CarController::SelfDestruct)
        .Field("spawnOrder", &CarController::spawnOrder)
        .Operation("SuddenSpeedChange", &CarController::SuddenSpeedChange)
        .Operation("SmoothChangeSpeedController", &CarController::SmoothChangeSpeedController)
        .Operation("StopCar", &CarController::StopCar)
        .Operation("StartCar", &CarController::StartCar)
        .Operation("CheckLineForOvertaking", &CarController::CheckLineForOvertaking)
        .Operation("ChangeLine", &CarController::ChangeLine)
        .Operation("SwitchLights", &CarController::SwitchLights)
        .Operation("AddViolation", &CarController::AddViolation)
        .Operation("ShowSpeeding", &CarController::ShowSpeeding)
        .Operation("ShowViolation", &CarController::ShowViolation)
        .Operation("ShakeCar", &CarController::ShakeCar)
        .Operation("ParkCar", &CarController::ParkCar)
        .Operation("CarParking", &CarController::CarParking)
        .Operation("CheckLineForParking", &CarController::CheckLineForParking)
        .Operation("BlinkCar", &CarController::BlinkCar)
        .Operation("CarBlinking", &CarController::CarBlinking)
        .Operation("SetViolatorSpeed", &CarController::SetViolatorSpeed)
        .Operation("SetTutorialHandOnOff", &CarController::SetTutorialHandOnOff)
        .Operation("ShowTutorial", &CarController::ShowTutorial)
        .Field("lastRadarKmh", &CarController::lastRadarKmh)
        .Property<std::string>("stopState", [](const CarController& c) { return c.StopStateName(); }, nullptr);
}
