// The chase's distance gauge: the distance and lane hint at the top of the screen, and the
// fleeing car brought back onto the road when the patrol car has closed in.
#include "traffic/DistanceToTarget.h"

#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "foundation/Variables.h"
#include "patrol/chase/ChaseManager.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/scene_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "traffic/CarController.h"
#include "traffic/CarSpawner.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"

namespace {

// Simulates the run-up to a chase as a single shrinking or growing number, then turns it into a
// real car. Awake takes the speeds and the starting distance, Start collects the passing lanes and
// settles the violator's speed, and Update moves the distance until it reaches zero and
// CreateViolator runs. The lane index is shared: it places the gauge on the screen and later
// decides where the car enters. Placing the gauge depends on zPos, so the camera is measured in
// Awake, before Start. Without a ChaseManager in the world the component switches itself off.
constexpr int kRefusingToStopFine = 28;
constexpr float kGaugeSlideSeconds = 0.3f;
constexpr float kViolatorEntryBeyondView = 10;
constexpr float kViolatorClearRadius = 15;
constexpr float kSlowPatrolCarMargin = 20;  // km/h the violator keeps over a slower patrol car
constexpr float kViolatorBelowPlayer = 30;  // km/h
constexpr float kSecondVariantViolatorShare = 0.7f;
// Also the highest lane number that is looked for.
constexpr int kLaneOrderPasses = 20;

}  // namespace

// Searches the whole list once per lane number. Passing lanes 1, 2 and 4 give two entries, because
// the search ends at the missing 3. When two spawners claim the same number, the first in `all` is
// taken.
std::vector<CarSpawner*> DistanceToTarget::PassingLanesInOrder(const std::vector<CarSpawner*>& all,
                                                                bool secondVariant) {
    std::vector<CarSpawner*> ordered;
    for (int pass = 0, lane = 1; pass < kLaneOrderPasses; ++pass, ++lane) {
        CarSpawner* found = nullptr;
        for (CarSpawner* s : all) {
            bool passing = secondVariant ? s->passingLaneV2 : s->passingLane;
            int number = secondVariant ? s->lineNumberV2 : s->lineNumber;
            if (passing && number == lane) {
                found = s;
                break;
            }
        }
        // Stopping at a gap keeps index i equal to lane i + 1, which CreateViolator relies on when
        // it numbers the car.
        if (!found) break;
        ordered.push_back(found);
    }
    return ordered;
}

// A patrol car at 80 after a car of 120 gives 100, so the gap grows; at 130 the result is 120 and
// the gap closes. Equal speeds return carSpeed, which leaves the distance standing still.
float DistanceToTarget::ViolatorSpeedFor(float carSpeed, float playerSpeedKmh) {
    return playerSpeedKmh < carSpeed ? playerSpeedKmh + kSlowPatrolCarMargin : carSpeed;
}

// Start and Update both test active_, so clearing it here keeps them from working without a chase.
void DistanceToTarget::Awake() {
    auto& world = engine::World::Current();
    if (!world.FindObjectOfType<ChaseManager>()) {
        active_ = false;
        gameObject()->SetActive(false);
        return;
    }
    startDistance = ChaseManager::PoliceCarStartDistance();
    playerSpeed = ChaseManager::PoliceCarTopSpeed();
    if (!camera) camera = engine::Camera::main();
    if (!guiCamera)
        if (engine::GameObject* gui = world.FindWithTag(traffic::kGUICameraTag))
            guiCamera = gui->GetComponent<engine::Camera>();
    // Needs the camera found just above; without one zPos keeps its value.
    GetCameraData();
    // -1 means that no distance was carried over. A carried 0 counts as a real distance and makes
    // the violator appear on the first running Update.
    float carried = G::O && G::O->Variables ? G::O->Variables->distanceToTarget : -1;
    currentDistance = carried > -1 ? carried : startDistance;
    changeLaneTimeLeft = changeLaneDelay;
}

// Follows the view's corner ray down to the ground at height 0. With the angle measured from
// straight down, the ray lands tan(angle) times the camera's height away: at height 10 and 60
// degrees that is about 17.3. This holds while the ray points below the horizon; from 90 degrees
// on it never meets the ground ahead.
void DistanceToTarget::GetCameraData() {
    if (!camera) return;
    engine::Transform* t = camera->transform();
    // Corner 1 is the upper-left one.
    engine::Vec3 corner = camera->FrustumCornersInWorld(camera->farClipPlane)[1];
    engine::Vec3 direction = (corner - t->position()).Normalized();
    // Rounding can push the product of two unit vectors just past 1, where acos would return NaN.
    float cosine = std::clamp(engine::Dot(direction, engine::Vec3{0, -1, 0}), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    zPos = t->position().z + std::tan(angle) * t->position().y;
}

void DistanceToTarget::Start() {
    if (!active_) return;
    const bool secondVariant = ChaseManager::chaseV2;
    std::vector<CarSpawner*> all = engine::World::Current().FindObjectsOfType<CarSpawner>();
    spawners.clear();
    for (CarSpawner* s : PassingLanesInOrder(all, secondVariant)) spawners.emplace_back(s);

    int carID = G::O && G::O->Variables ? G::O->Variables->lastActiveCarDictID : 1;
    bool exists = false;
    // Without a matching row violatorSpeed keeps the value its field already has.
    if (G::O && G::O->Dictionary)
        if (auto car = G::O->Dictionary->GetRowData<DictTypes::cars>(carID, exists); exists && car)
            violatorSpeed = ViolatorSpeedFor(static_cast<float>(car->speed), playerSpeed);

    if (!spawners.empty()) currentLane = engine::Random::Range(0, static_cast<int>(spawners.size()));
    PlaceOverLane(false);

    // Must follow the speed lookup, which would otherwise overwrite the tutorial's value. At a
    // patrol speed of 110 the 100 is used up in under two seconds.
    if (GameManager::tutorialStep == 2) {
        currentDistance = 100;
        violatorSpeed = 50;
    }
    // Measures the view again after two seconds. This renews zPos alone; the gauge uses it from
    // the next lane change on.
    if (secondVariant) Invoke([this] { GetCameraData(); }, 2);
    ShowDistance();
}

// Projects the lane's ground point at zPos and returns its offset from the screen's centre. On a
// screen 1080 wide, a point at 810 is 270 off centre, or 180 at a canvas scale of 1.5. A missing
// camera or an invalid lane gives 0, the centre.
float DistanceToTarget::LaneScreenX(int lane) const {
    if (!camera || lane < 0 || lane >= static_cast<int>(spawners.size()) || !spawners[static_cast<size_t>(lane)])
        return 0;
    engine::Vec3 at = spawners[static_cast<size_t>(lane)]->transform()->position();
    at.y = 0;
    at.z = zPos;
    float screenX = camera->WorldToScreenPoint(at).x;
    float fromCentre = screenX - static_cast<float>(camera->pixelWidth() / 2);
    // Screen pixels to the interface's own units.
    float scale = 1;
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>()) scale = canvas->EffectiveScaleFactor();
    return scale > 0 ? fromCentre / scale : fromCentre;
}

void DistanceToTarget::PlaceOverLane(bool slide) {
    float x = LaneScreenX(currentLane);
    if (slide) {
        // Two slides running together would both write the gauge's x. The new one starts from
        // wherever the old one left it.
        if (slide_) StopCoroutine(slide_);
        slide_ = StartCoroutine(SlideTo(x));
    } else if (auto* rect = engine::RectOf(gameObject())) {
        rect->anchoredPosition.x = x;
    }
}

engine::Coroutine DistanceToTarget::SlideTo(float x) {
    auto* rect = engine::RectOf(gameObject());
    if (!rect) co_return;
    const float from = rect->anchoredPosition.x;
    float elapsed = 0;
    while (elapsed < kGaugeSlideSeconds) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
        // Looked up again after each wait, since the object may have changed or gone in the
        // meantime.
        rect = engine::RectOf(gameObject());
        if (!rect) co_return;
        rect->anchoredPosition.x = engine::LerpF(from, x, engine::SmoothStep01(std::min(elapsed / kGaugeSlideSeconds, 1.0f)));
    }
    slide_ = 0;
}

// Rounds down, so 99.9 shows as 99, and rewrites the text just when the whole number changes. The
// initial shownValue_ of -1 lets a first value of 0 or more through.
void DistanceToTarget::ShowDistance() {
    int value = static_cast<int>(std::floor(currentDistance));
    if (value == shownValue_) return;
    shownValue_ = value;
    if (distance) distance->text = std::to_string(value);
}

void DistanceToTarget::Update() {
    // An ended chase (a wreck, a catch, an escape) brings no violator any more.
    if (!active_ || spawned_ || GameManager::gamePaused || GameManager::chaseEnded) return;
    const float dt = engine::Time::deltaTime;
    changeLaneTimeLeft -= dt;
    if (changeLaneTimeLeft <= 0) {
        changeLaneTimeLeft = changeLaneDelay;
        // Half of the expiries draw a lane, and drawing the current one changes nothing: with two
        // lanes the gauge moves about once in four.
        if (engine::Random::RangeInclusive(1, 2) == 1 && !spawners.empty()) {
            int lane = engine::Random::Range(0, static_cast<int>(spawners.size()));
            if (lane != currentLane) {
                currentLane = lane;
                PlaceOverLane(true);
            }
        }
    }
    // The difference in km/h is used directly as distance per second: 110 against 90 takes off 20
    // a second, so 500 lasts 25 seconds.
    currentDistance -= (playerSpeed - violatorSpeed) * dt;
    ShowDistance();
    chaseDuration += dt;
    if (currentDistance <= 0) {
        CreateViolator();
        // Set even when CreateViolator gave up, so a failure is not repeated each frame;
        // violator() is then null.
        spawned_ = true;
        gameObject()->SetActive(false);
    }
}

// Lane, row and template are checked before anything is created, so a failure there leaves the
// road as it was.
void DistanceToTarget::CreateViolator() {
    if (spawners.empty() || currentLane < 0 || currentLane >= static_cast<int>(spawners.size())) {
        engine::Log::Error("DistanceToTarget: the chase scene has no passing lane for the violator");
        return;
    }
    CarSpawner* lane = spawners[static_cast<size_t>(currentLane)].Get();
    if (!lane || !G::O || !G::O->Dictionary || !G::O->Variables) return;
    int carID = G::O->Variables->lastActiveCarDictID;
    bool exists = false;
    auto car = G::O->Dictionary->GetRowData<DictTypes::cars>(carID, exists);
    if (!exists || !car) {
        engine::Log::Error("DistanceToTarget: no car " + std::to_string(carID) + " for the violator");
        return;
    }
    auto carTemplate = engine::Resources::LoadTemplate("Cars/" + car->prefab);
    if (!carTemplate) {
        engine::Log::Error("DistanceToTarget: no car template 'Cars/" + car->prefab + "'");
        return;
    }
    engine::Vec3 at = lane->transform()->position();
    // The second variant enters relative to its spawner, the first relative to the edge of the
    // view.
    at.z = (ChaseManager::chaseV2 ? at.z : zPos) + kViolatorEntryBeyondView;
    engine::GameObject* object = engine::Instantiate(*carTemplate, at, lane->transform()->rotation());
    CarController* controller = object ? object->GetComponent<CarController>() : nullptr;
    if (!controller) {
        engine::Log::Error("DistanceToTarget: the template 'Cars/" + car->prefab + "' has no CarController");
        // Removes the new object again, so no car without a controller stays on the road.
        if (object) engine::World::Current().DestroyImmediate(object);
        return;
    }
    if (engine::Scene* scene = gameObject()->scene(); scene && object->scene() != scene)
        engine::World::Current().MoveToScene(object, scene);
    object->name = "Violator";
    controller->lineNumber = currentLane + 1;
    controller->set_carType(car->car_type);
    controller->carDictID = car->id;
    controller->speedingDriver = true;
    controller->set_driveOnPassingLane(true);
    controller->set_chaseModeViolator(true);
    controller->chaseMode = true;

    // A patrol car at 110 gives 80. The second variant takes 70 percent of the chase's current
    // speed, so 100 gives 70, and falls back to the first value if no ChaseManager is found.
    float speed = playerSpeed - kViolatorBelowPlayer;
    if (ChaseManager::chaseV2)
        if (auto* chase = engine::World::Current().FindObjectOfType<ChaseManager>())
            speed = chase->speedInKMH * kSecondVariantViolatorShare;
    controller->SetViolatorSpeed(speed);
    controller->AddViolation(kRefusingToStopFine, false);
    violator_ = controller;

    // Clears the entry point so the violator does not appear inside other traffic. It stands at
    // that point itself and so has to be excluded.
    for (CarController* other : engine::World::Current().FindObjectsOfType<CarController>())
        if (other != controller && engine::Distance(other->transform()->position(), at) <= kViolatorClearRadius)
            engine::Destroy(other->gameObject());
}

RW_COMPONENT(DistanceToTarget) {
    r.Field("spawners", &DistanceToTarget::spawners)
        .Field("distance", &DistanceToTarget::distance)
        .Field("camera", &DistanceToTarget::camera)
        .Field("guiCamera", &DistanceToTarget::guiCamera)
        .Field("zPos", &DistanceToTarget::zPos)
        .Field("startDistance", &DistanceToTarget::startDistance)
        .Field("currentDistance", &DistanceToTarget::currentDistance)
        .Field("playerSpeed", &DistanceToTarget::playerSpeed)
        .Field("violatorSpeed", &DistanceToTarget::violatorSpeed)
        .Field("chaseDuration", &DistanceToTarget::chaseDuration)
        .Field("changeLaneDelay", &DistanceToTarget::changeLaneDelay)
        .Field("changeLaneTimeLeft", &DistanceToTarget::changeLaneTimeLeft)
        .Field("currentLane", &DistanceToTarget::currentLane)
        .Operation("GetCameraData", &DistanceToTarget::GetCameraData);
}
