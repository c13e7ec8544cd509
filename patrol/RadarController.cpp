// The radar's and the cameras' set-up from the upgrade levels, the mobile radar's countdown, the
// beam and the measurement's sphere.
#include "patrol/RadarController.h"

#include <cmath>

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "foundation/Variables.h"
#include "patrol/PoliceCarSettings.h"
#include "patrol/RadarPackController.h"
#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"

namespace {

// Without a main camera the canvas still gets faceCamera but keeps the worldCamera it had.
void RadarFaceCamera(const engine::Ref<engine::GameObject>& display) {
    if (!display) return;
    if (auto* canvas = display->GetComponent<engine::Canvas>()) {
        canvas->faceCamera = true;
        if (engine::Camera* main = engine::Camera::main()) canvas->worldCamera = main->gameObject();
    }
}

// Update calls this every frame while the radar waits for a car, so SetActive is reached only when
// the state really changes.
void RadarShow(const engine::Ref<engine::GameObject>& display, bool shown) {
    if (display && display->activeSelf() != shown) display->SetActive(shown);
}

}  // namespace

// Without a profile or a police car the answer is 0, which makes Start switch the device off.
int RadarController::Level() const {
    if (!G::O || !G::O->PlayerData || !G::O->PlayerData->policeCarData) return 0;
    const auto& car = *G::O->PlayerData->policeCarData;
    // The special car's devices are fixed.
    if (car.car_dict_id == PoliceCarSettings::kSpecialCar && G::O->Variables)
        return radarType == RadarType::mobile ? G::O->Variables->premiumRadarLevel : G::O->Variables->premiumCameraLevel;
    return radarType == RadarType::mobile ? car.radar_level : car.camera_level;
}

// Level 0, a missing dictionary or a missing row all give back the present `delay`, so the value
// set in the scene serves as the default. The device's kind picks the upgrade table.
float RadarController::IntervalFor(int level) const {
    if (level <= 0 || !G::O || !G::O->Dictionary) return delay;
    bool exists = false;
    if (radarType == RadarType::mobile) {
        auto row = G::O->Dictionary->GetRowData<DictTypes::following_radar_upgrade>(level, exists);
        return exists && row ? static_cast<float>(row->car_per_min) : delay;
    }
    auto row = G::O->Dictionary->GetRowData<DictTypes::following_camera_upgrade>(level, exists);
    return exists && row ? static_cast<float>(row->car_per_min) : delay;
}

CarController* RadarController::lastMeasured() const {
    return lastMeasured_.Get();
}

// Settles the level first, because a device at level 0 must neither take an interval nor start a
// countdown.
void RadarController::Start() {
    if (radarType == RadarType::mobile) RadarFaceCamera(timerGroup);
    const int level = Level();
    if (level <= 0) {
        gameObject()->SetActive(false);
        // One camera at level 0 takes the whole pack down. Cameras share the same camera level, so
        // the others would come to the same result.
        if (radarType == RadarType::stationary && parent) parent->Hide();
        return;
    }
    delay = IntervalFor(level);
    // The countdown works in whole seconds: an interval of 7.5 counts as 7, and one below 1 counts
    // as 0, which leaves the radar ready at once.
    const int whole = static_cast<int>(delay);
    if (radarType == RadarType::mobile) {
        // A random starting point within the interval means the first measurement can come sooner
        // than a full interval.
        currentDelay = static_cast<float>(whole > 0 ? engine::Random::Range(0, whole) : 0);
        ShowCountdown(currentDelay);
    } else if (parent) {
        // The interval has to reach the pack before UpdateDelay, which draws the random start from
        // it. With several cameras each one repeats this, and the last draw stands.
        parent->delay = delay;
        parent->UpdateDelay(true);
    }
}

// Rounds up, so 0.2 seconds left still reads 1 and 0 appears only when the time has run out. The
// number is remembered for Update to compare against.
void RadarController::ShowCountdown(float seconds) {
    shownSeconds_ = static_cast<int>(std::ceil(seconds));
    if (timer) timer->text = std::to_string(shownSeconds_);
}

void RadarController::Update() {
    // Cameras leave here because their pack counts for them and calls CheckStationary. A pause
    // stops both the countdown and the beam.
    if (radarType != RadarType::mobile || GameManager::gamePaused) return;
    // A ready radar casts its beam every frame until Check finds a car; Check then refills
    // currentDelay, which ends this state.
    if (currentDelay <= 0) {
        RadarShow(timerGroup, false);
        Check();
        return;
    }
    currentDelay -= engine::Time::deltaTime;
    // The text is rewritten only when the whole second changes: going from 2.9 to 2.8 leaves 3 on
    // display, and reaching 2.0 writes 2. The clamp keeps a long frame from showing a negative
    // number.
    if (static_cast<int>(std::ceil(currentDelay)) != shownSeconds_) ShowCountdown(std::max(0.0f, currentDelay));
    if (currentDelay <= 0) RadarShow(timerGroup, false);
}

// Every early return comes before anything is changed, so a miss leaves the countdown, the last
// car and the display as they were, and the caller can simply try again next frame.
bool RadarController::Check() {
    if (!trailPoint) return false;
    engine::Transform* beam = trailPoint->transform();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(beam->position(), beam->forward(), kBeamLength, traffic::kTrafficMask, hit)) return false;
    if (!hit.gameObject || !hit.gameObject->CompareTag(traffic::kCarTag)) return false;
    // The collider that was hit may sit on a child of the car, so the controller is looked for up
    // the hierarchy.
    CarController* car = hit.gameObject->GetComponentInParent<CarController>();
    if (!car) return false;
    lastMeasured_ = car;
    // The violation is offered even when this camera is inactive, but the sphere and the pack's
    // restart need an active one. A pack whose countdown was not restarted goes on to its next
    // camera.
    if (radarType == RadarType::stationary) {
        car->ShowViolation();
        if (gameObject()->activeInHierarchy()) {
            StartCoroutine(Measurement(hit.point, car));
            if (parent) parent->UpdateDelay(false);
        }
        return true;
    }
    // The double cast drops the fraction as Start does, so a delay of 7.9 restarts at 7.
    currentDelay = static_cast<float>(static_cast<int>(delay));
    ShowCountdown(currentDelay);
    RadarShow(timerGroup, true);
    // Rounded up, so 60.2 is recorded as 61. It is stored before ShowSpeeding so that the new
    // reading is in place when that runs.
    car->lastRadarKmh = static_cast<int>(std::ceil(car->speedInKMH));
    car->ShowSpeeding();
    engine::Log::Write("RadarController: measured " + car->gameObject()->name + " at " +
                       std::to_string(car->lastRadarKmh) + " km/h");
    StartCoroutine(Measurement(hit.point, car));
    return true;
}

// Runs over several frames, so the hit point is passed by value and the car as a Ref. The sphere
// flies to where the beam struck, even if the car has moved on since.
engine::Coroutine RadarController::Measurement(engine::Vec3 hitPoint, engine::Ref<CarController> car) {
    if (animator) animator->CrossFade("Process", 0);
    engine::Ref<engine::GameObject> ball;
    // Without a template or a trail point there is no sphere, yet the flight time still passes, so
    // the car blinks at the same moment either way.
    if (auto t = sphere.Get(); t && trailPoint)
        ball = engine::Instantiate(*t, trailPoint->transform()->position(), transform()->rotation());
    float elapsed = 0;
    while (elapsed < kSphereFlight) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
        if (ball && trailPoint) {
            // The start is read again each frame because the device can move during the flight.
            // With 0.18 seconds of flight, 0.09 elapsed puts the sphere halfway, and the cap at 1
            // stops the last frame from overshooting.
            engine::Vec3 from = trailPoint->transform()->position();
            float u = std::min(1.0f, elapsed / kSphereFlight);
            ball->transform()->set_position(from + (hitPoint - from) * u);
        }
    }
    // The car may have been destroyed while the sphere was under way, so the Ref is tested again.
    if (car) car->BlinkCar();
    co_await engine::Seconds(kSphereLinger);
    if (ball) engine::Destroy(ball.Get());
}

// `radarType` travels as an int, 0 for mobile and 1 for stationary. `level` has no setter because
// it is worked out from the profile on each read.
RW_COMPONENT(RadarController) {
    r.Field("animator", &RadarController::animator)
        .Field("delay", &RadarController::delay)
        .Field("currentDelay", &RadarController::currentDelay)
        .Field("trailPoint", &RadarController::trailPoint)
        .Field("timer", &RadarController::timer)
        .Field("timerGroup", &RadarController::timerGroup)
        .Property<int>("radarType", [](const RadarController& c) { return static_cast<int>(c.radarType); },
                       [](RadarController& c, int v) { c.radarType = static_cast<RadarController::RadarType>(v); })
        .Field("parent", &RadarController::parent)
        .Field("isFollowingRadar", &RadarController::isFollowingRadar)
        .Field("sphere", &RadarController::sphere)
        .Property<int>("level", [](const RadarController& c) { return c.Level(); }, nullptr)
        .Operation("Check", &RadarController::Check)
        .Operation("CheckStationary", &RadarController::CheckStationary);
}
