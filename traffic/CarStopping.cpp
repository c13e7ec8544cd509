// The traffic car when the player tells it to stop: pulling over to the roadside and asking for
// the stop window, or fleeing with the patrol car after it; the crashes of the patrol scene and
// the catch, the shots and the wreck of the chase; the outline blinking when the radar measures
// the car and the tutorial hand above it.
#include <cmath>

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "foundation/Global.h"
#include "foundation/Variables.h"
#include "patrol/DestroyedCarController.h"
#include "patrol/PoliceCarController.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/render/outline.h"
#include "platform/scene_file.h"
#include "services/SimpleAudioManager.h"
#include "traffic/CarController.h"
#include "traffic/CarSpawner.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "ui/PopupGUI.h"

using engine::Vec3;

namespace {

// ParkCar ignores a car of this type, so telling it to stop changes nothing.
constexpr int kStoppingPoliceCarType = 10;
constexpr int kStoppingRefusalFine = 28;
constexpr int kStoppingObeyClean = 70;      // % of drivers without a visible violation who stop
constexpr int kStoppingObeyViolator = 30;   // % of drivers with one who stop
constexpr float kStoppingPullOverKmh = 25;
constexpr float kStoppingStopWindowSpeed = 100;
constexpr float kStoppingBlinkSeconds = 0.3f;
// A gauge reading at or below the floor is replaced by kStoppingWreckDistance.
constexpr float kStoppingWreckDistanceFloor = 10;
constexpr float kStoppingWreckDistance = 15;
constexpr int kStoppingInnocentShotCost = 3;
constexpr const char* kStoppingProjectileTag = "FX";

// How many km/h make one unit of speed. With the fallback of 6, the pull-over speed of 25 km/h
// becomes about 4.17.
float StoppingSpeedMod() {
    return G::O && G::O->Settings ? G::O->Settings->speedMod : 6;
}

void StoppingPlay(const std::string& name) {
    if (G::O && G::O->SimpleAudioManager) G::O->SimpleAudioManager->PlayOneShot(name);
}

PopupGUI* StoppingPopups() {
    return G::O && G::O->popupGUI ? G::O->popupGUI.Get() : nullptr;
}

// The explosion effect 1 unit above a car, turned as the car.
engine::GameObject* StoppingExplosion(const engine::TemplateRef& effect, const engine::Transform& car) {
    auto t = effect.Get();
    // A template that does not resolve gives null, so callers that use the result check it first.
    if (!t) return nullptr;
    return engine::Instantiate(*t, car.position() + Vec3::Up(), car.rotation());
}

}  // namespace

// The roll runs from 1 to 100, so "<=" gives exactly 70 or 30 percent. A roll of 50 stops a clean
// driver but not one with a visible violation; wontStop overrules any roll.
bool CarController::DriverObeys(int roll, bool hasVisibleViolation, bool wontStop) {
    if (wontStop) return false;
    return roll <= (hasVisibleViolation ? kStoppingObeyViolator : kStoppingObeyClean);
}

void CarController::ParkCar() {
    // isCarParking doubles as the guard against a second order to stop. It is set before the
    // driver's answer is known, and the fleeing branch here does not clear it.
    if (carType() == kStoppingPoliceCarType || isCarParking) return;
    isCarParking = true;
    GameManager::blockScreenTouches = true;
    CarSpawner::set_generateCars(false);

    bool obeys = false;
    // In tutorial step 1 there is no roll: obeys stays false, so the car flees unless the light is
    // red.
    if (GameManager::tutorialStep == 1) {
        for (CarController* car : engine::World::Current().FindObjectsOfType<CarController>())
            car->SetTutorialHandOnOff(false);
        ShowTutorial();
    } else {
        int roll = engine::Random::RangeInclusive(1, 100);
        obeys = DriverObeys(roll, !violations.empty(), wontStop);
    }
    // This logs the driver's decision, not the outcome: "refuses (red light)" is followed by the
    // car stopping.
    engine::Log::Write("CarController: " + gameObject()->name + (obeys ? " obeys" : " refuses") +
                       (GameManager::trafficLightIsGreen ? "" : " (red light)"));
    // A red stop light makes every driver stop.
    if (obeys || !GameManager::trafficLightIsGreen) {
        CarParking();
        return;
    }
    Flee();
}

void CarController::Flee() {
    Variables* board = G::O ? G::O->Variables.Get() : nullptr;
    // Has to come before the lists are shared, because ShareListsWithBlackboard writes only for
    // the car whose id stands here.
    if (board) board->lastActiveCarDictID = carDictID;
    AddViolation(kStoppingRefusalFine, false);
    isPursuited = true;
    // AddViolation has already tried to share, but isPursuited was still false then and nothing
    // was written. This call passes on the lists, with the refusal fine in them.
    ShareListsWithBlackboard();
    GameManager::chaseStarting = true;
    if (engine::GameObject* police = engine::World::Current().FindWithTag(traffic::kPoliceCarTag))
        if (auto* patrol = police->GetComponent<PoliceCarController>()) {
            // The direction of flight is handed over before the pursuit starts, so that
            // StartPursuit can already rely on it.
            patrol->violatorDirection = transform()->forward();
            patrol->StartPursuit(this);
        }
    if (board) board->dayLightChase = GameManager::isDayLight;
}

// Overwrites the blackboard with this car's full lists. AddViolation calls it after each addition,
// so violations committed during the flight get there too. In chase mode it writes nothing, which
// keeps the lists that CatchViolator reads.
void CarController::ShareListsWithBlackboard() {
    if (!isPursuited || chaseMode || !G::O || !G::O->Variables) return;
    if (G::O->Variables->lastActiveCarDictID != carDictID) return;
    G::O->Variables->violations = violations;
    G::O->Variables->hiddenViolations = hiddenViolations;
}

void CarController::CarParking() {
    StartCoroutine(CarParkingSequence());
}

// Slows down, moves one line at a time towards the roadside as gaps allow, halts there and opens
// the stop window. ParkCar has already stopped the spawners and blocked touches by this time.
engine::Coroutine CarController::CarParkingSequence() {
    defaultSpeed = kStoppingPullOverKmh / StoppingSpeedMod();
    SmoothChangeSpeedController(defaultSpeed, 0.5f);
    turnersEnabled = true;
    static const char* const kBrakes[] = {"brakes1", "brakes2", "brakes3"};
    StoppingPlay(kBrakes[engine::Random::RangeInclusive(1, 3) - 1]);
    TurnOnOffTurners(1);

    for (;;) {
        // A red stop line holds the car where it is; it goes on when the light lets it.
        if (waitingForGreen()) {
            co_await engine::NextFrame();
            continue;
        }
        // A line number above the maximum means the car has left the last traffic line. This is
        // the only way out of the loop, so a car that finds no gap keeps driving and looks again
        // on the next frame.
        if (lineNumber > GameManager::maxLineNumber) {
            SmoothChangeSpeedController(0, 0.5f);
            // Waits longer than the 0.5 given to the slow-down, so the car has time to stand still
            // before the window opens.
            co_await engine::Seconds(1.5f);
            break;
        }
        if (!isOvertakingACar && CheckLineForParking()) ChangeLine(1, 0.8f);
        co_await engine::NextFrame();
    }

    // Hazard lights: both sides blink from now on.
    TurnOnOffTurners(0);
    // The last argument tells a roadside stop (false) from a catch in the chase (true, in
    // CatchViolator).
    if (PopupGUI* popups = StoppingPopups())
        popups->ShowCarStopPopup(violations, hiddenViolations, carDictID, static_cast<int>(kStoppingStopWindowSpeed),
                                 false);
    GameManager::blockScreenTouches = true;
    GameManager::gamePaused = true;
    co_await engine::NextFrame();
}

// Looks for cars beside this one with three rays: slanting back and slanting forward to the right
// for 6 units, and straight right for 4. Only hits tagged as cars count; anything else leaves the
// line free.
bool CarController::CheckLineForParking() {
    Vec3 origin, f, r;
    RayFrame(origin, f, r);
    const std::pair<Vec3, float> rays[] = {{r - f * 0.5f, 6.0f}, {f * 0.5f + r, 6.0f}, {r, 4.0f}};
    for (const auto& [direction, length] : rays) {
        engine::RaycastHit hit;
        if (TrafficRay(origin, direction.Normalized(), length, hit) && hit.gameObject &&
            hit.gameObject->CompareTag(traffic::kCarTag))
            return false;
    }
    return true;
}

void CarController::BlinkCar() {
    CarBlinking(kStoppingBlinkSeconds);
}

void CarController::CarBlinking(float duration) {
    // A new request replaces the blink under way and runs its full time. Two sequences at once
    // would switch the same outline against each other, and the first to finish would put it out.
    if (blinkHandle_) StopCoroutine(blinkHandle_);
    blinkHandle_ = StartCoroutine(CarBlinkingSequence(duration));
}

engine::Coroutine CarController::CarBlinkingSequence(float duration) {
    float elapsed = 0;
    int frame = 0;
    bool lit = false;
    while (elapsed < duration) {
        // Switches on every second frame: on at frame 0, off at 2, on at 4. The pace thus follows
        // the frame rate; at 60 frames a second, 0.3 s gives about nine switches.
        if (frame % 2 == 0) {
            lit = !lit;
            if (highlightEffect) highlightEffect->set_enabled(lit);
        }
        ++frame;
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
    // The loop can end with the outline lit, so it is put out here in any case.
    if (highlightEffect) highlightEffect->set_enabled(false);
    blinkHandle_ = 0;
}

// Sets the current, default and target speeds together, so no gradual change is left to run. With
// a divisor of 6, 120 km/h becomes 20.
void CarController::SetViolatorSpeed(float newSpeedInKMH) {
    float speed = newSpeedInKMH / StoppingSpeedMod();
    finalSpeed = speed;
    defaultSpeed = speed;
    destinationSpeed = speed;
}

void CarController::SetTutorialHandOnOff(bool enabled) {
    if (!tutorialHand) return;
    // On the crossroads the hand's parent is switched on as well, even when the hand itself is
    // being hidden.
    if (isCrossroadsMode)
        if (engine::Transform* parent = tutorialHand->transform()->parent()) parent->gameObject()->SetActive(true);
    tutorialHand->SetActive(enabled);
    if (enabled) ShowSignCanvas();
}

void CarController::ShowTutorial() {
    StartCoroutine(ShowTutorialSequence());
}

engine::Coroutine CarController::ShowTutorialSequence() {
    co_await engine::Seconds(1);
    // The step is read after the one-second wait, so the helper shown is the one for the step
    // current at that moment.
    if (PopupGUI* popups = StoppingPopups()) popups->ShowHelper(GameManager::tutorialStep);
}

// The order of the checks matters. A fleeing car still has isCarParking set by ParkCar, so pursuit
// is tested first; a car at a planned stop has both parking flags set, so "parked" comes before
// "parking".
std::string CarController::StopStateName() const {
    if (wrecked_) return "wrecked";
    if (isPursuited) {
        engine::GameObject* police = engine::World::Current().FindWithTag(traffic::kPoliceCarTag);
        auto* patrol = police ? police->GetComponent<PoliceCarController>() : nullptr;
        return patrol && patrol->movingStraight ? "pursued" : "fleeing";
    }
    if (chaseModeViolator() && !isCatched) return "pursued";
    if (carIsParked) return "parked";
    if (isCarParking) return "parking";
    return "driving";
}

// ---- Contacts ------------------------------------------------------------------------------

void CarController::OnCollisionEnter(const engine::Collision& collision) {
    if (isCrossroadsMode) {
        CrossroadCollisionEnter(collision);
        return;
    }
    if (carIsParked || wrecked_) return;
    // The tags are compared on the root object, since the part that was touched may be a child of
    // the car.
    engine::GameObject* other = collision.gameObject ? collision.gameObject->transform()->root()->gameObject() : nullptr;
    if (!other) return;
    if (chaseMode) {
        ChaseContact(other);
        return;
    }
    // The patrol scene: the car stops dead and levels out.
    if (rigidbody) {
        rigidbody->velocity = Vec3{};
        rigidbody->angularVelocity = Vec3{};
    }
    // Keeps only the heading: angles of (10, 90, 5) become (0, 90, 0).
    transform()->set_rotation(engine::Quat::Euler(0, transform()->eulerAngles().y, 0));
    if (other->CompareTag(traffic::kCarTag)) {
        auto* car = other->GetComponent<CarController>();
        // Two cars wreck only if at least one has a speeding driver; a pursued car or one pulling
        // over is spared. This call destroys just this car, not the other.
        if (car && (speedingDriver || car->speedingDriver) && !isPursuited && !isCarParking && !car->isCarParking)
            WreckInPatrolScene();
    } else if (other->CompareTag(traffic::kPoliceCarTag) && !isCarParking) {
        WreckInPatrolScene();
    }
}

void CarController::WreckInPatrolScene() {
    wrecked_ = true;
    engine::Log::Write("CarController: " + gameObject()->name + " wrecked");
    if (gameManager) StoppingExplosion(gameManager->explosion, *transform());
    StoppingPlay("boom");
    engine::Destroy(gameObject());
    // If spawning was halted, as ParkCar does, this wreck has to resume it and free the screen, or
    // the road would stay empty. If spawning is on, the touch block is left as it is.
    if (!CarSpawner::generateCars()) {
        CarSpawner::set_generateCars(true);
        GameManager::blockScreenTouches = false;
    }
}

void CarController::EndChase() {
    GameManager::chaseEnded = true;
    GameManager::blockScreenTouches = true;
    CarSpawner::set_generateCars(false);
}

void CarController::CatchViolator() {
    // Callers test this flag before calling, so one violator is counted as a successful stop only
    // once.
    isCatched = true;
    if (G::O && G::O->Metrics) {
        int caught = G::O->Metrics->GetVariable("chases_successful").AsInt();
        G::O->Metrics->SetVariable("chases_successful", caught + 1);
    }
    if (G::O && G::O->PlayerData) G::O->PlayerData->successfulStops += 1;
    std::vector<int> seen, hidden;
    if (G::O && G::O->Variables) {
        // The window shows the violations the blackboard holds from before the chase, not this
        // car's own lists.
        seen = G::O->Variables->violations;
        hidden = G::O->Variables->hiddenViolations;
    }
    if (PopupGUI* popups = StoppingPopups())
        popups->ShowCarStopPopup(seen, hidden, carDictID, static_cast<int>(kStoppingStopWindowSpeed), true);
    // ChaseContact stores distances above 10, so -1 cannot be mistaken for one of them.
    if (G::O && G::O->Variables) G::O->Variables->distanceToTarget = -1;
    EndChase();
}

void CarController::ChaseContact(engine::GameObject* other) {
    if (!other->CompareTag(traffic::kPoliceCarTag)) return;  // chase traffic passes through itself
    if (chaseModeViolator()) {
        if (!isCatched) {
            CatchViolator();
        } else {
            // Touching a violator already caught, for example by a shot, ends the chase again
            // without a second count or window.
            EndChase();
        }
        return;
    }
    // Once the chase is over, bumping into other traffic no longer stores a distance or opens the
    // wreck window.
    if (GameManager::chaseEnded) return;
    // The player's car ran into other traffic: how far the violator still was goes to the next
    // scene with the wrecked car.
    float distance = kStoppingWreckDistance;
    // A reading of 8 or 10 becomes 15, while 12 stays 12. With no gauge the distance is 15.
    if (auto gauge = PoliceCarController::ChaseDistanceGauge()) {
        distance = *gauge;
        if (distance <= kStoppingWreckDistanceFloor) distance = kStoppingWreckDistance;
    }
    if (G::O && G::O->Variables) {
        G::O->Variables->distanceToTarget = distance;
        G::O->Variables->wreckedCarID = carDictID;
    }
    if (PopupGUI* popups = StoppingPopups()) popups->ShowChaseWreakagePopup();
    EndChase();
}

// OnTriggerEnter asks this first; true means the contact was a shot, the car is gone and nothing
// else may handle it.
bool CarController::HitByProjectile(engine::Collider& projectile) {
    engine::GameObject* shot = projectile.gameObject();
    if (!shot || !shot->CompareTag(kStoppingProjectileTag) || wrecked_) return false;
    bool violator = chaseModeViolator();
    // The catch comes before the car is destroyed, as it still needs the car's id for the window.
    if (violator && !isCatched) CatchViolator();
    if (const engine::TemplateRef* effect = PoliceCarController::ChaseExplosion()) {
        // The explosion takes over destroyedCarSpeed, so that it moves on instead of staying where
        // the car was hit.
        if (engine::GameObject* boom = StoppingExplosion(*effect, *transform()))
            if (auto* drift = boom->GetComponent<DestroyedCarController>()) drift->moveSpeed = destroyedCarSpeed;
        // Shooting any car but the violator costs the player 3.
        if (!violator && G::O && G::O->PlayerData) G::O->PlayerData->changeMoney(-kStoppingInnocentShotCost);
    }
    wrecked_ = true;
    engine::Destroy(gameObject());
    engine::Destroy(shot);
    StoppingPlay("boom");
    return true;
}
