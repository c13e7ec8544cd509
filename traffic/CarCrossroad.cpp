// The traffic car at a crossroad: its arrow sign and set-up, the start on a tap, following the
// car ahead, slowing for a turn trigger and driving the quarter circle of each turn, and the
// contacts that end the crossroad game (another car, a bike obstacle, a pedestrian) or count the
// car at a money line, and the crossroad's red lights.
#include <cmath>
#include <numbers>

#include "crossroad/CrossroadLights.h"
#include "crossroad/CrossroadManager.h"
#include "crossroad/CrossroadManagerV2.h"
#include "crossroad/MoneyLineController.h"
#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "platform/clock.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection.h"
#include "platform/render/outline.h"
#include "services/SimpleAudioManager.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "traffic/lights/TrafficLightStopLineController.h"

using engine::Vec3;

namespace {

constexpr const char* kCrossroadTurnTag = "CrossroadTurn";
constexpr const char* kMoneyLineTag = "Money Line";
constexpr const char* kBikeObstacleTag = "Bike Obstacle";
// Added to `carLength` for the look-ahead, so a car of the default length 4 sees 4.2 units ahead.
constexpr float kCrossroadRayExtra = 0.2f;
constexpr float kCrossroadCrawlKmh = 5;
constexpr float kRadiansToDegrees = 57.29578f;

// Takes a pointer to the `Settings` member to read, so one helper serves them all. The fallback
// counts while the global object or its settings do not exist.
float CrossroadSetting(float Settings::*field, float fallback) {
    return G::O && G::O->Settings ? G::O->Settings.Get()->*field : fallback;
}

float CrossroadSpeedMod() {
    return CrossroadSetting(&Settings::speedMod, 6);
}

// Compares headings around the circle within 2 degrees. Yaw 359 against 0 gives d = 359, and the
// smaller of 359 and 1 passes. A plain difference would miss this.
bool CrossroadNear(float yaw, float target) {
    float d = std::fmod(std::fabs(yaw - target), 360.0f);
    return std::min(d, 360 - d) <= 2;
}

void CrossroadSound(const std::string& name) {
    if (G::O && G::O->SimpleAudioManager) G::O->SimpleAudioManager->PlayOneShot(name);
}

}  // namespace

// The strings must equal the names of the sign children under "Arrows", because `SetCrossroadTurn`
// compares them letter for letter.
std::string CarController::CrossroadSignName(CarDirection direction) {
    switch (direction) {
        case CarDirection::left:
            return "TurnLeft";
        case CarDirection::right:
            return "TurnRight";
        case CarDirection::doubleLeft:
            return "U-turnLeft";
        case CarDirection::doubleRight:
            return "U-turnRight";
        default:
            return "Straight";
    }
}

// Leaves two children active, the one named like the direction and "TrafficSign1", and turns off
// the rest. It does nothing until `SetUpCrossroad` has found the "Arrows" child.
void CarController::SetCrossroadTurn(const std::string& turnDirection) {
    if (!crossArrows) return;
    crossArrows->SetActive(true);
    for (engine::Transform* sign : crossArrows->transform()->children()) {
        const std::string& name = sign->gameObject()->name;
        sign->gameObject()->SetActive(name == turnDirection || name == "TrafficSign1");
    }
}

void CarController::RemoveCrossroadArrows() {
    if (crossArrows) crossArrows->SetActive(false);
}

void CarController::SetUpCrossroad() {
    crossroadDefaultSpeed = CrossroadSetting(&Settings::crossMaxSpeed, 75);
    crossroadManager = engine::World::Current().FindObjectOfType<CrossroadManagerV2>();
    crossArrows = nullptr;
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->name == "Arrows") crossArrows = child->gameObject();
    // The sign of the count is the side and its size the number of quarter turns still to drive:
    // `doubleLeft` starts at -2, goes to -1 at its first accepted trigger and to 0 at its second.
    // At 0 the car ignores turn triggers.
    switch (carDirection) {
        case CarDirection::left:
            crossroadTurnsLeft = -1;
            break;
        case CarDirection::right:
            crossroadTurnsLeft = 1;
            break;
        case CarDirection::doubleLeft:
            crossroadTurnsLeft = -2;
            break;
        case CarDirection::doubleRight:
            crossroadTurnsLeft = 2;
            break;
        default:
            crossroadTurnsLeft = 0;
            break;
    }
    // Must come after the search for "Arrows" above, since it works on `crossArrows`.
    SetCrossroadTurn(CrossroadSignName(carDirection));
    // Only a car standing exactly across the z axis counts as horizontal (a stored yaw may differ
    // from the exact value in its last bits).
    const float yaw = transform()->localEulerAngles().y;
    const bool across = std::fabs(yaw - 90) < 1e-3f || std::fabs(yaw - 270) < 1e-3f;
    carOrientation = across ? CarOriention::horizontal : CarOriention::vertical;
}

// Works once per car: later calls return at the flag. The flag is set before the light is checked,
// so a car that has to wait at red also counts as started, and from then on
// `CrossroadTriggerEnter` lets red lines stop it.
void CarController::StartCarCrossroadsV2() {
    if (crossroadCarStarted) return;
    CarBlinking(0.3f);
    if (tutorialHand && tutorialHand->activeSelf()) {
        tutorialHand->SetActive(false);
        // The hand's parent is hidden along with it, so nothing else under that parent stays on
        // screen.
        if (engine::Transform* parent = tutorialHand->transform()->parent()) parent->gameObject()->SetActive(false);
    }
    if (G::O && G::O->SimpleAudioManager) {
        G::O->SimpleAudioManager->PlayLoopSound("car_sound", false, CrossroadSoundKey());
        // Remembered so that `OnDestroy` stops just a loop that this car really started.
        loopSoundStarted_ = true;
    }
    crossroadCarStarted = true;
    // A car standing at a red stop line goes when the light lets it.
    if (TrafficLightStopLineController* line = CrossroadLights::StopLineUnder(*this); line && line->isRed) {
        // The return keeps the car from accelerating below; the stop line has it on its list
        // instead.
        line->AddCarToTheStopList(this);
        return;
    }
    SmoothChangeSpeedController(defaultSpeed, 0.5f);
}

// `OnDestroy` builds the key again to stop the loop, so the object's name must not change while
// the engine sound plays.
std::string CarController::CrossroadSoundKey() const {
    // Cars of one model share a name; each keeps its own engine sound.
    return gameObject()->name + "#" + std::to_string(creationSerial());
}

void CarController::OnDestroy() {
    if (loopSoundStarted_ && G::O && G::O->SimpleAudioManager)
        G::O->SimpleAudioManager->StopLoopSound("car_sound", CrossroadSoundKey());
    loopSoundStarted_ = false;
}

// Each call flips between stopping and driving on. The flag changes first, because cars behind
// read it in `CheckForAheadCrossroad` and slow to a crawl, while this car's own look-ahead does
// nothing as long as it is set.
void CarController::StartStopCar() {
    crossroadCarStopped = !crossroadCarStopped;
    CarBlinking(0.3f);
    if (crossroadCarStopped) {
        if (auto* manager = engine::World::Current().FindObjectOfType<CrossroadManager>()) manager->CarStopped();
        if (crossroadManager) crossroadManager->CarStopped();
        if (!isCarParking) turnersEnabled = false;
        SmoothChangeSpeedController(0, 0.5f);
        SetDefaultSpeedForCarAhead();
    } else {
        SmoothChangeSpeedController(defaultSpeed, 0.5f);
    }
}

// Called when this car stops: a car of the same lane within the ray gets cruising speed again, for
// instance after `CheckForAheadCrossroad` had cut it to a crawl.
void CarController::SetDefaultSpeedForCarAhead() {
    Vec3 origin, heading, rightward;
    RayFrame(origin, heading, rightward);
    engine::RaycastHit hit;
    if (!TrafficRay(origin, heading, carLength + kCrossroadRayExtra, hit) || !hit.gameObject) return;
    if (!hit.gameObject->CompareTag(traffic::kCarTag)) return;
    // The ray may hit a part of the car, so the controller is looked for upwards from the object
    // that was hit.
    auto* ahead = hit.gameObject->GetComponentInParent<CarController>();
    if (ahead && ahead->lineNumber == lineNumber)
        ahead->SmoothChangeSpeedController(crossroadDefaultSpeed / CrossroadSpeedMod(), 0.5f);
}

// Reacts to a car close ahead in the same lane. Without such a car it leaves the speed alone; it
// does not raise it again.
void CarController::CheckForAheadCrossroad() {
    Vec3 origin, heading, rightward;
    RayFrame(origin, heading, rightward);
    engine::RaycastHit hit;
    if (!TrafficRay(origin, heading, carLength + kCrossroadRayExtra, hit) || !hit.gameObject) return;
    if (!hit.gameObject->CompareTag(traffic::kCarTag) || crossroadCarStopped) return;
    auto* ahead = hit.gameObject->GetComponentInParent<CarController>();
    if (!ahead || ahead->lineNumber != lineNumber) return;
    const float speedMod = CrossroadSpeedMod();
    // Behind a stopped car both cars are set to the crawl, 5 / 6 or about 0.83 units per second
    // with the fallback divisor. Otherwise this car takes the cruising speed of the one ahead, not
    // its momentary speed.
    if (ahead->crossroadCarStopped) {
        SuddenSpeedChange(kCrossroadCrawlKmh / speedMod);
        ahead->SuddenSpeedChange(kCrossroadCrawlKmh / speedMod);
    } else {
        SuddenSpeedChange(ahead->crossroadDefaultSpeed / speedMod);
    }
}

// One frame has three cases: driving straight, counting down to the turn point while still driving
// straight, or moving on the circle.
void CarController::UpdateCrossroad() {
    const float dt = engine::Time::deltaTime;
    // Read before the turn is advanced, so in the frame that ends a turn the car stays on its end
    // point and gets no straight step on top.
    bool skipMovement = rotatingCrossroadsMode;
    if (preRotatingCrossroadsMode) {
        // Uses the same product as the straight step below, so the countdown matches the way
        // driven: at speed 10 and a frame of 0.02 s both change by 0.2.
        distanceToTurn -= finalSpeed * dt;
        if (distanceToTurn <= 0) {
            ApproachCrossroadTurn();
            skipMovement = true;
        }
    } else if (rotatingCrossroadsMode) {
        RotateCarInCrossroadMode();
    }
    if (!skipMovement) {
        destroyedCarSpeed = {};
        transform()->set_position(transform()->position() + defaultCarDirection * (finalSpeed * dt));
        // Starts a change only when none is running; otherwise every frame would begin a new one.
        // Code that sets `destinationSpeed` therefore also clears `changingSpeed` to have it taken
        // up at once.
        if (!changingSpeed && destinationSpeed != finalSpeed) SmoothChangeSpeedController(destinationSpeed, 0.5f);
    }
    speedInKMH = finalSpeed * SpeedModifier();
    UpdateBrakeLights();
    // A car waiting at a light skips the look-ahead, which could otherwise hand it a new speed.
    if (!waitingForGreen()) CheckForAheadCrossroad();
}

// Takes one quarter turn off the count and works out its geometry. The car then drives on straight
// until `distanceToTurn` is used up.
void CarController::EnterCrossroadTurn(engine::Collider& trigger) {
    if (crossroadTurnsLeft == 0) return;
    const std::string& name = trigger.gameObject()->name;
    const bool vertical = carOrientation == CarOriention::vertical;
    // The trigger names hold for vertical cars, and a horizontal car reads them swapped. A
    // vertical `doubleLeft` car accepts "LeftTurn", is horizontal after that quarter, and so needs
    // "RightTurn" for its second left turn.
    const bool accepted = crossroadTurnsLeft < 0 ? (vertical ? name == "LeftTurn" : name == "RightTurn")
                                                 : (vertical ? name == "RightTurn" : name == "LeftTurn");
    if (!accepted) return;
    const bool left = crossroadTurnsLeft < 0;
    crossroadTurnsLeft += left ? 1 : -1;

    const engine::Bounds bounds = trigger.bounds();
    // The trigger's width along x serves as the radius, so its box sets how wide the turn is.
    const float w = bounds.size().x;
    const Vec3 p = transform()->position();
    const Vec3 c{bounds.center.x, p.y, bounds.center.z};
    const Vec3 r = transform()->right().Normalized();
    const Vec3 f = transform()->forward();
    const float yaw = transform()->eulerAngles().y;
    constexpr float pi = std::numbers::pi_v<float>;
    // The quarter circle begins w before the trigger's centre and ends w to its side. With w = 4,
    // the centre at (0, 0, 20) and a car at (0, 0, 10) heading along +z, a left turn begins at (0,
    // 0, 16) after 6 units and ends at (-4, 0, 20).
    if (left) {
        crossEndPoint = c - r * w;
        crossCenterPoint = p - r * w;
        crossEndEulerAngle = yaw - 90;
        // The angle of the car as seen from the circle's centre, measured from +x towards +z. A
        // car heading along +z and turning left has the centre at its left, so it sits on the +x
        // side, at angle 0. The last case stands for yaw 270.
        crossCurrentdAngle = CrossroadNear(yaw, 0) ? 0 : CrossroadNear(yaw, 180) ? pi : CrossroadNear(yaw, 90) ? 3 * pi / 2 : pi / 2;
    } else {
        crossEndPoint = c + r * w;
        crossCenterPoint = p + r * w;
        crossEndEulerAngle = yaw + 90;
        crossCurrentdAngle = CrossroadNear(yaw, 0) ? pi : CrossroadNear(yaw, 180) ? 0 : CrossroadNear(yaw, 90) ? pi / 2 : 3 * pi / 2;
    }
    crossStartPoint = p;
    crossCollider = &trigger;
    distanceToTurn = engine::Distance(p, c - f * w);
    preRotatingCrossroadsMode = true;
    destinationSpeed = CrossroadSetting(&Settings::crossMinSpeed, 50) / CrossroadSpeedMod();
    // Lets `UpdateCrossroad` begin slowing for the turn in its next straight step, even if another
    // speed change is marked as running.
    changingSpeed = false;
}

// Moves from the countdown to the circle. The centre is taken anew from where the car really is,
// since a frame's step can carry it past the planned point; the end point stays as planned.
void CarController::ApproachCrossroadTurn() {
    const Vec3 p = transform()->position();
    const Vec3 r = transform()->right().Normalized();
    const float w = crossCollider ? crossCollider->bounds().size().x : engine::Distance(crossCenterPoint, crossStartPoint);
    // The side comes from `carDirection`, because `crossroadTurnsLeft` has already been counted
    // down and may be 0 here.
    const bool right = carDirection == CarDirection::right || carDirection == CarDirection::doubleRight;
    crossCenterPoint = right ? p + r * w : p - r * w;
    crossStartPoint = p;
    preRotatingCrossroadsMode = false;
    rotatingCrossroadsMode = true;
    // The first value for the end test in `RotateCarInCrossroadMode`, which would otherwise
    // compare with the distance left from an earlier turn.
    crossPrevDistanceToEndPoint = engine::Distance(p, crossEndPoint);
    CrossroadSound("car_drift");
}

void CarController::RotateCarInCrossroadMode() {
    const float radius = engine::Distance(crossCenterPoint, crossStartPoint);
    // Prevents a division by zero when the centre and the start coincide.
    if (radius <= 0) return;
    // Way driven divided by radius is the angle in radians: speed 8, 0.02 s and radius 4 give
    // 0.04, or about 2.3 degrees of yaw. The car keeps its road speed whatever the radius.
    const float step = finalSpeed * engine::Time::deltaTime / radius;
    const bool left = carDirection == CarDirection::left || carDirection == CarDirection::doubleLeft;
    engine::Transform* t = transform();
    const float yaw = t->eulerAngles().y;
    // Seen from the centre, a left turn raises the angle while the yaw falls, and a right turn
    // does the reverse.
    if (left) {
        crossCurrentdAngle += step;
        t->set_rotation(engine::Quat::Euler(0, yaw - step * kRadiansToDegrees, 0));
    } else {
        crossCurrentdAngle -= step;
        t->set_rotation(engine::Quat::Euler(0, yaw + step * kRadiansToDegrees, 0));
    }
    constexpr float twoPi = 2 * std::numbers::pi_v<float>;
    // Just the upper end is wrapped. A right turn may go below 0, which sine and cosine accept.
    if (crossCurrentdAngle > twoPi) crossCurrentdAngle -= twoPi;
    const Vec3 p = t->position();
    t->set_position({crossCenterPoint.x + radius * std::cos(crossCurrentdAngle), p.y,
                     crossCenterPoint.z + radius * std::sin(crossCurrentdAngle)});
    const float d = engine::Distance(t->position(), crossEndPoint);
    // The distance to the end point shrinks along the arc, so the first growth means the car has
    // passed it. It is then put exactly on the end point and heading, which removes the overshoot
    // and rounding. The test is strict, so a car halted in mid-turn, whose distance stays equal,
    // is not taken as finished.
    if (d > crossPrevDistanceToEndPoint) {
        t->set_position({crossEndPoint.x, p.y, crossEndPoint.z});
        rotatingCrossroadsMode = false;
        t->set_rotation(engine::Quat::Euler(0, crossEndEulerAngle, 0));
        // `UpdateCrossroad` moves the car along this vector; left unchanged, the car would slide
        // on in its old direction.
        defaultCarDirection = t->forward();
        defaultYRotation = t->eulerAngles().y;
        // A quarter turn swaps the axis. `EnterCrossroadTurn` needs the new one to read the next
        // trigger's name.
        carOrientation = carOrientation == CarOriention::vertical ? CarOriention::horizontal : CarOriention::vertical;
        destinationSpeed = CrossroadSetting(&Settings::crossMaxSpeed, 75) / CrossroadSpeedMod();
        changingSpeed = false;
    }
    crossPrevDistanceToEndPoint = d;
}

bool CarController::CrossroadTriggerEnter(engine::Collider& other) {
    engine::GameObject* zone = other.gameObject();
    if (!zone || isCarParking) return false;
    // Stands before the check of the crossroad mode, so the line counts and removes cars outside
    // that mode too.
    if (zone->CompareTag(kMoneyLineTag)) {
        if (auto* line = zone->GetComponent<MoneyLineController>()) line->LinePassed();
        engine::Destroy(gameObject());
        return true;
    }
    if (!isCrossroadsMode) return false;
    if (zone->CompareTag(traffic::kTrafficLightTag)) {
        // A waiting car stands in its line from the start; it meets the light when it is tapped.
        // A started one stops at red: at a crossroad nobody runs the light.
        auto* line = zone->GetComponent<TrafficLightStopLineController>();
        // The positive dot product limits the stop to cars heading the way the line points;
        // oncoming and exactly crossing cars pass over it.
        if (crossroadCarStarted && !waitingForGreen() && line && line->isRed &&
            engine::Dot(transform()->forward(), zone->transform()->forward()) > 0)
            line->AddCarToTheStopList(this);
        return true;
    }
    if (zone->CompareTag(traffic::kPedestrianTag)) {
        if (crossroadManager) crossroadManager->LevelFailed();
        return true;
    }
    if (zone->CompareTag(kCrossroadTurnTag)) {
        // A trigger met in the middle of a turn is ignored, so it neither uses up a turn nor
        // overwrites the geometry in use. It still counts as handled.
        if (!carIsParked && !preRotatingCrossroadsMode && !rotatingCrossroadsMode) EnterCrossroadTurn(other);
        return true;
    }
    return false;
}

void CarController::CrossroadCollisionEnter(const engine::Collision& collision) {
    if (carIsParked || !isCrossroadsMode || chaseMode) return;
    // The car is moved by setting its position, so the push of the impact is cleared and just the
    // yaw is kept, whatever object was hit. Only then does the tag decide whether the car is
    // wrecked.
    if (rigidbody) {
        rigidbody->velocity = {};
        rigidbody->angularVelocity = {};
    }
    engine::Transform* t = transform();
    t->set_rotation(engine::Quat::Euler(0, t->eulerAngles().y, 0));
    engine::GameObject* other = collision.gameObject;
    if (!other) return;
    if (other->CompareTag(kBikeObstacleTag)) {
        WreckInCrossroad();
    } else if (other->CompareTag(traffic::kCarTag)) {
        CrossroadSound("boom");
        WreckInCrossroad();
    }
}

// The explosion takes its place and rotation from the car, so it comes before the car is
// destroyed; the failure is reported last.
void CarController::WreckInCrossroad() {
    // The manager is found again: a car may crash before its start found it.
    if (!crossroadManager) crossroadManager = engine::World::Current().FindObjectOfType<CrossroadManagerV2>();
    if (crossroadManager) crossroadManager->Explode(transform()->position(), transform()->rotation());
    engine::Destroy(gameObject());
    if (crossroadManager) crossroadManager->LevelFailed();
}

// The same explosion and removal as in `WreckInCrossroad`, but the level is not failed.
void CarController::SelfDestruct() {
    if (!crossroadManager) crossroadManager = engine::World::Current().FindObjectOfType<CrossroadManagerV2>();
    if (crossroadManager) crossroadManager->Explode(transform()->position(), transform()->rotation());
    engine::Destroy(gameObject());
}
