// The chase scene's director: set-up from the patrol car and the scene's row, tile motion, the
// throttle and brake, the second variant's camera move, and the start of the chase.
#include "patrol/chase/ChaseManager.h"

#include <algorithm>
#include <cmath>

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/MetricsTypes.h"
#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "foundation/Variables.h"
#include "patrol/CarButtonController.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/scene_manager.h"
#include "platform/ui/canvas.h"
#include "traffic/CarSpawner.h"
#include "traffic/DistanceToTarget.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "ui/MainGUI.h"
#include "ui/PopupGUI.h"

// Static, so other classes can read the tiles and bounds without a ChaseManager at hand. They
// outlive the scene for the same reason, which is why Awake resets them and OnDestroy empties the
// list.
std::vector<engine::Ref<engine::GameObject>> ChaseManager::tiles;
float ChaseManager::levelXmax = 0;
float ChaseManager::levelXmin = 0;
bool ChaseManager::chaseV2 = false;

namespace {

// Stands in both for the car's top speed and for the scene's base speed when the dictionary has no
// row.
constexpr float kChaseDefaultSpeed = 110;
constexpr float kChaseCameraMoveSeconds = 2;
constexpr float kChaseCameraFarClip = 250;
// A collider whose centre lies this close to its object's x runs along the road's middle; the
// others are the side barriers.
constexpr float kChaseMiddleColliderReach = 1;

// The patrol car in use: its dictionary row and its progress row (null without a profile).
std::shared_ptr<DictTypes::police_cars> ChaseCarRow() {
    if (!G::O || !G::O->Dictionary) return nullptr;
    // Used without a profile. With one, the car in use decides, and `current_car` steps in only
    // when its progress row is absent.
    int carID = 10;
    if (G::O->PlayerData) {
        if (G::O->PlayerData->policeCarData) carID = G::O->PlayerData->policeCarData->car_dict_id;
        else carID = G::O->PlayerData->current_car;
    }
    bool exists = false;
    auto row = G::O->Dictionary->GetRowData<DictTypes::police_cars>(carID, exists);
    return exists ? row : nullptr;
}

// Element `level` - 1 of one of the profile's upgrade lists; null at level 0 or past the list.
template <class Row>
const Row* ChaseUpgrade(const DataManager::Rows<Row>& list, int level) {
    // Levels count from 1, the list from 0: level 1 reads element 0. Level 3 of a two-row list
    // gives null, so the caller adds no bonus.
    if (level <= 0 || level > static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(level - 1)].get();
}

}  // namespace

// Adds only the row of the present level, not the sum of the rows before it: a car with 180 and a
// level 2 row of 20 reaches 200. G::O needs no test here because ChaseCarRow returns null without
// it.
float ChaseManager::PoliceCarTopSpeed() {
    auto car = ChaseCarRow();
    if (!car) return kChaseDefaultSpeed;
    float speed = static_cast<float>(car->max_speed);
    if (G::O->PlayerData && G::O->PlayerData->policeCarData)
        if (auto* up = ChaseUpgrade(G::O->PlayerData->carSpeedDictionary, G::O->PlayerData->policeCarData->speed_level))
            speed += static_cast<float>(up->speed);
    return speed;
}

// The upgrade is subtracted, so a better level begins the chase closer: 500 with an upgrade of 60
// gives 440.
float ChaseManager::PoliceCarStartDistance() {
    auto car = ChaseCarRow();
    if (!car) return 500;
    float distance = static_cast<float>(car->overtake);
    if (G::O->PlayerData && G::O->PlayerData->policeCarData)
        if (auto* up = ChaseUpgrade(G::O->PlayerData->carOvertakeDictionary,
                                    G::O->PlayerData->policeCarData->overtake_level))
            distance -= static_cast<float>(up->overtake);
    return distance;
}

// An unknown scene name falls back to the default, and the bonus is added in either case: without
// settings or a row the result is 110 + 5 = 115.
float ChaseManager::BaseSpeedOf(const std::string& chaseScene) {
    float base = kChaseDefaultSpeed;
    if (G::O && G::O->Dictionary)
        if (auto row = G::O->Dictionary->Find<DictTypes::scene_matching>(
                [&](const DictTypes::scene_matching& m) { return m.chase_scene == chaseScene; }))
            base = static_cast<float>(row->base_speed);
    float bonus = G::O && G::O->Settings ? G::O->Settings->playerSpeedK : 5;
    return base + bonus;
}

// The divisor that turns km/h into world units per second; the speedometer multiplies by the same
// setting to get km/h back.
float ChaseManager::SpeedModSetting() const {
    return G::O && G::O->Settings ? G::O->Settings->speedMod : 6;
}

// Order matters here: the variant is drawn first, and the speed is set before the values derived
// from it, startSpeedInKMH and tileMoveSpeed.
void ChaseManager::Awake() {
    // The first chase of a player is always the first variant; later about one in three is
    // the second.
    chaseV2 = false;
    // Start raises this count later, so at this point it covers earlier chases only and is 0 for
    // the first.
    int chasesStarted = G::O && G::O->Metrics ? G::O->Metrics->GetVariable("chases_started").AsInt() : 0;
    if (engine::Random::RangeInclusive(1, 3) == 1 && chasesStarted != 0) chaseV2 = true;
    CarSpawner::chaseV2 = chaseV2;

    auto& world = engine::World::Current();
    // The shared interface canvas is drawn through this scene's GUI camera; without such a camera
    // its mode is left alone.
    if (G::O && G::O->mainGUI)
        if (auto* canvas = G::O->mainGUI->GetComponent<engine::Canvas>())
            if (engine::GameObject* guiCamera = world.FindWithTag(traffic::kGUICameraTag)) {
                canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
                canvas->worldCamera = guiCamera;
            }

    // Takes the first button marked as the throttle. It may stay null, and ChangeSpeed allows for
    // that.
    accelerationButton = nullptr;
    for (CarButtonController* button : world.FindObjectsOfType<CarButtonController>())
        if (button->accelerationButton) {
            accelerationButton = button;
            break;
        }

    // Must come before the tiles are walked: SetCollidersOnTile takes 0 as "not set yet" and would
    // otherwise keep the bounds of an earlier chase.
    levelXmin = levelXmax = 0;
    tiles.clear();
    for (engine::GameObject* tile : world.FindGameObjectsWithTag(traffic::kChaseTileTag)) {
        tiles.emplace_back(tile);
        SetCollidersOnTile(tile);
    }

    // The row holds tenths, so 25 becomes 2.5. Without a row the field keeps the value it was
    // given in the scene.
    if (auto car = ChaseCarRow()) policeCarAcceleration = static_cast<float>(car->acceleration_speed) / 10;
    policeCarMaxSpeed = PoliceCarTopSpeed();

    engine::Scene* scene = gameObject()->scene();
    speedInKMH = BaseSpeedOf(scene ? scene->name : "");
    // In the second variant this starting speed becomes the floor that braking cannot go below.
    if (chaseV2) startSpeedInKMH = speedInKMH;
    // At 120 km/h and a factor of 6 the tiles move 20 units per second. The same number goes to
    // GameManager, where the speedometer reads it.
    tileMoveSpeed = speedInKMH / SpeedModSetting();
    GameManager::globalMoveSpeed = tileMoveSpeed;

    if (G::O && G::O->Variables) {
        if (G::O->Variables->lastActiveCarDictID == 0) G::O->Variables->lastActiveCarDictID = 1;
        G::O->Variables->wreckedCarID = 0;
    }
    // May be null; ChangeSpeed tests it before passing on the speed.
    distanceToTarget = world.FindObjectOfType<DistanceToTarget>();
}

// Switches on the side barriers of one tile and, for the first tile that has any, takes the road's
// left and right limits from them.
void ChaseManager::SetCollidersOnTile(engine::GameObject* tile) {
    if (!tile) return;
    engine::Transform* colliders = tile->transform()->Find("Chase Colliders");
    if (!colliders) return;
    bool any = false;
    float smallest = 0, largest = 0;
    for (engine::BoxCollider* box : colliders->gameObject()->GetComponentsInChildren<engine::BoxCollider>(true)) {
        engine::Transform* t = box->transform();
        float objectX = t->position().x;
        // Transforming the centre and taking the position off again gives the offset in world
        // space, with rotation and scale included: a centre at x 4 under a scale of 2 lies 8 away.
        float centreX = (t->TransformPoint(box->center) - t->position()).x;
        // Skipped before set_enabled, so a middle collider is neither switched on nor counted
        // towards the bounds.
        if (std::fabs(centreX) <= kChaseMiddleColliderReach) continue;
        box->set_enabled(true);
        float x = objectX + centreX;
        // The first barrier seeds both limits. Starting the comparison from 0 would give a wrong
        // edge whenever all barriers lie on one side of x 0.
        if (!any) {
            smallest = largest = x;
            any = true;
        } else {
            smallest = std::min(smallest, x);
            largest = std::max(largest, x);
        }
    }
    // Once both bounds are non-zero, later tiles only get their colliders enabled. Barriers at
    // -7.5 and 7.5 on the first tile therefore set the limits for the whole road.
    if (any && (levelXmin == 0 || levelXmax == 0)) {
        levelXmin = smallest;
        levelXmax = largest;
    }
}

void ChaseManager::Start() {
    // The second camera is only a reference for the view. The coroutine reads its pose and turns
    // it off itself; in the first variant it is simply turned off.
    if (chaseV2) {
        StartCoroutine(MoveCameraToChaseView());
    } else if (engine::GameObject* reference = engine::World::Current().FindWithTag(traffic::kChaseCamera2Tag)) {
        reference->SetActive(false);
    }
    CarSpawner::chaseMode = true;
    // The tutorial's chase opens its lesson (the swipe hand for steering) a second after it starts.
    if (GameManager::tutorialStep == 2) Invoke([this] { ShowHelper(); }, 1);
    if (G::O && G::O->Metrics) {
        if (GameManager::tutorialStep == 2) G::O->Metrics->SetVariable("patrol_tutorial_step", 3);
        // Raised here, after Awake has drawn the variant, so that the first chase still counts as
        // the first.
        G::O->Metrics->SetVariable("chases_started", G::O->Metrics->GetVariable("chases_started").AsInt() + 1);
    }
    // Comes last, after the metrics have been updated.
    if (G::O && G::O->PlayerData) G::O->PlayerData->UpdateServerData();
}

// Glides the main camera to the reference camera's pose in two seconds. If either camera is
// missing it ends at once and the view stays as it is.
engine::Coroutine ChaseManager::MoveCameraToChaseView() {
    engine::GameObject* reference = engine::World::Current().FindWithTag(traffic::kChaseCamera2Tag);
    engine::Camera* camera = engine::Camera::main();
    if (!reference || !camera) co_return;
    reference->SetActive(false);
    // Held as a Ref because the camera can be destroyed between frames; the raw pointer is used
    // only before the first wait.
    engine::Ref<engine::Camera> view = camera;
    engine::Ref<engine::GameObject> target = reference;
    engine::Transform* t = camera->transform();
    // Start and end are copied once, so each frame blends between fixed poses and not from
    // wherever the camera has got to.
    const engine::Vec3 startPosition = t->position();
    const engine::Quat startRotation = t->rotation();
    const float startFov = camera->fieldOfView;
    const engine::Vec3 endPosition = reference->transform()->position();
    const engine::Quat endRotation = reference->transform()->rotation();
    auto* referenceCamera = reference->GetComponent<engine::Camera>();
    // A reference object without a Camera still gives the pose, and the field of view then stays
    // unchanged.
    const float endFov = referenceCamera ? referenceCamera->fieldOfView : startFov;
    camera->farClipPlane = kChaseCameraFarClip;
    float elapsed = 0;
    // Position and rotation move evenly while the field of view eases in and out: after 0.5
    // seconds the camera has covered a quarter of the way, but the field of view only about 16
    // percent.
    while (elapsed < kChaseCameraMoveSeconds) {
        if (!view) co_return;
        float time = elapsed / kChaseCameraMoveSeconds;
        view->transform()->set_position(engine::Lerp(startPosition, endPosition, std::min(time, 1.0f)));
        view->transform()->set_rotation(engine::Slerp(startRotation, endRotation, time));
        view->fieldOfView = engine::LerpF(startFov, endFov, engine::SmoothStep01(std::clamp(time, 0.0f, 1.0f)));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
    if (!view) co_return;
    // The loop ends without drawing a frame at exactly 1, so the final pose is set outright.
    view->transform()->set_position(endPosition);
    view->transform()->set_rotation(endRotation);
    view->fieldOfView = endFov;
}

// The road moves and not the patrol car: at 20 units per second, a frame of 0.02 seconds shifts
// each tile 0.4 units towards negative z. A pause or the end of the chase leaves the tiles
// standing.
void ChaseManager::Update() {
    if (GameManager::gamePaused || GameManager::chaseEnded) return;
    const engine::Vec3 step{0, 0, -tileMoveSpeed * engine::Time::deltaTime};
    for (auto& tile : tiles)
        if (tile) tile->transform()->set_position(tile->transform()->position() + step);
}

// A positive speedMod speeds up, a negative one brakes. The rate grows as the speed falls: with
// acceleration 2 and a top speed of 200 it is 4 km/h per second at 100 and 2 at 200. At standstill
// the top speed itself is the factor, which avoids dividing by zero.
void ChaseManager::ChangeSpeed(float speedMod) {
    float rate = policeCarAcceleration * (speedInKMH != 0 ? policeCarMaxSpeed / speedInKMH : policeCarMaxSpeed) * speedMod;
    float change = rate * engine::Time::deltaTime;
    // The step is dropped, not shortened: with a floor of 115, a speed of 115.05 and a change of
    // -0.1, the speed stays at 115.05.
    if (chaseV2 && speedInKMH + change < startSpeedInKMH) return;
    speedInKMH = std::max(0.0f, speedInKMH + change);
    // The button is told on each call that would pass the limit, so holding the throttle at top
    // speed repeats the notice.
    if (speedInKMH > policeCarMaxSpeed) {
        speedInKMH = policeCarMaxSpeed;
        if (accelerationButton) accelerationButton->MaxSpeedReached();
    }
    // The tile speed, the global speed and the gauge's copy all derive from speedInKMH and have to
    // be renewed together, or the road, the read-out and the distance would disagree.
    tileMoveSpeed = speedInKMH / SpeedModSetting();
    GameManager::globalMoveSpeed = tileMoveSpeed;
    if (distanceToTarget) distanceToTarget->playerSpeed = speedInKMH;
}

// Invoked a second after Start; it reads the tutorial step at that moment, not the one at the
// start.
void ChaseManager::ShowHelper() {
    if (G::O && G::O->popupGUI) G::O->popupGUI->ShowHelper(GameManager::tutorialStep);
}

// Leaving the tutorial's chase moves the tutorial on from step 2 to 3, however the chase ended.
// The static tile list is emptied so that it does not carry references into the next scene.
void ChaseManager::OnDestroy() {
    if (GameManager::tutorialStep == 2) {
        GameManager::tutorialStep = 3;
        if (G::O && G::O->Metrics) G::O->Metrics->SetVariable("patrol_tutorial_step", 3);
    }
    tiles.clear();
}

RW_COMPONENT(ChaseManager) {
    r.Field("tileMoveSpeed", &ChaseManager::tileMoveSpeed)
        .Field("speedInKMH", &ChaseManager::speedInKMH)
        .Field("startSpeedInKMH", &ChaseManager::startSpeedInKMH)
        .Field("policeCarMaxSpeed", &ChaseManager::policeCarMaxSpeed)
        .Field("policeCarAcceleration", &ChaseManager::policeCarAcceleration)
        .Field("policeProjectile", &ChaseManager::policeProjectile)
        .Field("explosion", &ChaseManager::explosion)
        .Field("muzzle", &ChaseManager::muzzle)
        .Field("distanceToTarget", &ChaseManager::distanceToTarget)
        .Field("accelerationButton", &ChaseManager::accelerationButton)
        .Operation("ChangeSpeed", &ChaseManager::ChangeSpeed)
        .Operation("ShowHelper", &ChaseManager::ShowHelper);
    // Static members belong to no instance, so they are registered under the class name and not
    // through the component's own fields.
    engine::RegisterStaticField("ChaseManager", "levelXmax", &ChaseManager::levelXmax);
    engine::RegisterStaticField("ChaseManager", "levelXmin", &ChaseManager::levelXmin);
    engine::RegisterStaticField("ChaseManager", "chaseV2", &ChaseManager::chaseV2);
}
