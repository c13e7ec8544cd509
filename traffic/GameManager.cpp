// The patrol scene's coordinator: creation and start steps, day and night, taps, hazards, karma.
#include "traffic/GameManager.h"

#include <algorithm>
#include <cmath>

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "foundation/Global.h"
#include "foundation/Variables.h"
#include "platform/clock.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "services/SimpleAudioManager.h"
#include "traffic/CarController.h"
#include "traffic/CarSpawner.h"
#include "traffic/TrafficTags.h"
#include "traffic/hazards/PuddleController.h"
#include "traffic/hazards/RoadHoleController.h"
#include "traffic/hazards/RoadOilController.h"
#include "traffic/hazards/StreetLightController.h"
#include "traffic/lights/TrafficLigthSwitcher.h"
#include "ui/BarController.h"
#include "ui/PopupGUI.h"

using engine::Vec3;

// Sets up a patrol scene, lights it, turns taps on the road into reactions and keeps hazards
// coming. Conditions such as daylight, pause and lane range are statics, so they outlast a scene
// and Awake has to reset them before the scene runs. Start applies the lighting and, outside a
// chase, places the first hazards one frame later. Update then follows a tap from the released
// button through a ray to HandleTap, and counts down to the next hazards. In chase mode taps and
// hazards are left out, while lighting and the helper still work.
bool GameManager::blockScreenTouches = false;
bool GameManager::isDayLight = true;
int GameManager::minLineNumber = 1;
int GameManager::maxLineNumber = 1;
bool GameManager::trafficLightIsGreen = true;
float GameManager::globalMoveSpeed = 0;
bool GameManager::isOppositeLane = false;
bool GameManager::chaseEnded = false;
bool GameManager::gamePaused = false;
bool GameManager::chaseStarting = false;
int GameManager::tutorialStep = 0;

namespace {

// The look of the two lighting states beyond what the coordinator must set itself.
const engine::Color kDaySky = engine::ParseColor("#7FB2E0");
const engine::Color kDayFog = engine::ParseColor("#D4E3EA");
const engine::Color kDayAmbient = engine::ParseColor("#5C6A80");
const engine::Color kNightSky = engine::ParseColor("#1E2A44");
const engine::Color kNightFog = engine::ParseColor("#101C33");
const engine::Color kNightAmbient{14 / 255.0f, 46 / 255.0f, 103 / 255.0f, 1};

// Seconds between two rounds of hazard draws.
constexpr float kHazardInterval = 60;
constexpr float kTapRayLength = 1000;

// Eases in and out between two values: from 0 to 10, a t of 0.25 gives about 1.56 and 0.5 gives 5.
// The clamp makes a t past 1 return exactly `to`, which KarmaFlight needs for its last step.
float Smooth(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * (t * t * (3 - 2 * t));
}

}  // namespace

// The order matters for isDayLight, which is written several times: the random draw comes first, a
// chase replaces it with the carried value, and tutorial step 0 overrides both.
void GameManager::Awake() {
    chaseStarting = false;
    isOppositeLane = false;
    gamePaused = false;
    isDayLight = true;
    trafficLightIsGreen = true;
    blockScreenTouches = false;
    minLineNumber = 1;
    maxLineNumber = 1;

    int nightModePrc = G::O && G::O->Settings ? G::O->Settings->nightModePrc : 20;
    // A setting of 20 makes the draws 1 to 20 out of 100 night, a 20 percent chance; 0 never gives
    // night and 100 always does, before the later overrides.
    if (nightModePrc >= engine::Random::RangeInclusive(1, 100)) isDayLight = false;
    CarSpawner::set_generateCars(true);
    // A chase keeps the speed that was already set.
    if (!chaseMode) globalMoveSpeed = 0;
    chaseEnded = false;
    blockScreenTouches = false;
    if (chaseMode && G::O && G::O->Variables) isDayLight = G::O->Variables->dayLightChase;

    // Without Metrics the step stays 0, which counts as the tutorial's beginning: daylight and the
    // helper follow.
    tutorialStep = 0;
    if (G::O && G::O->Metrics) tutorialStep = G::O->Metrics->GetVariable("patrol_tutorial_step").AsInt();

    auto& world = engine::World::Current();
    // Without a bar both references keep their values, and KarmaFlight ends at once if either is
    // null.
    if (auto* bar = world.FindObjectOfType<BarController>()) {
        barController = bar;
        barPopup = bar->transform();
    }
    camera = engine::Camera::main();
    // Has to come last to win over both the draw and the chase's carried daylight.
    if (tutorialStep == 0) isDayLight = true;
}

void GameManager::Start() {
    SetTimeOfDay();
    // Stands before the chase check, so the helper also appears in a chase.
    if (tutorialStep == 0) Invoke([this] { ShowHelper(); }, 2);
    if (chaseMode) return;
    // The spawners raise the lane range when they start, after this component: the first
    // hazards are placed once every lane of the road is known.
    StartCoroutine(PlaceFirstHazards());
}

// A puddle comes in one patrol out of four, a road hole is tried each time.
engine::Coroutine GameManager::PlaceFirstHazards() {
    co_await engine::NextFrame();
    if (engine::Random::Chance(25)) InstantiatePuddle();
    InstantiateRoadHole();
    if (tutorialStep == 2) {
        // The step moves on in the static and in Metrics together; otherwise the next Awake would
        // read the old step and repeat it.
        tutorialStep = 3;
        if (G::O && G::O->Metrics) G::O->Metrics->SetVariable("patrol_tutorial_step", 3);
        CarSpawner::set_generateCars(true);
    }
}

void GameManager::SetTimeOfDay() {
    ApplyTimeOfDay(isDayLight, camera ? camera.Get() : engine::Camera::main());
}

// Works from its arguments, not from the members, so a caller can light any view. A null view
// leaves the background colour alone, and a missing main light is skipped.
void GameManager::ApplyTimeOfDay(bool dayLight, engine::Camera* view) {
    engine::Light* mainLight = nullptr;
    if (auto* o = engine::World::Current().FindWithTag(traffic::kMainLightTag))
        mainLight = o->GetComponent<engine::Light>();
    if (dayLight) {
        for (StreetLightController* lamp : engine::World::Current().FindObjectsOfType<StreetLightController>(true))
            lamp->LightSwitcher(false);
        if (mainLight) mainLight->color = engine::Color::White();
        engine::RenderSettings::ambientLight = kDayAmbient;
        engine::RenderSettings::fog = true;
        engine::RenderSettings::fogColor = kDayFog;
        engine::RenderSettings::fogMode = engine::RenderSettings::FogMode::Linear;
        // Linear fog starts at the first distance and is complete at the second: by day a point at
        // 195 is half hidden, by night one at 87.5.
        engine::RenderSettings::fogStartDistance = 90;
        engine::RenderSettings::fogEndDistance = 300;
        if (view) view->backgroundColor = kDaySky;
    } else {
        engine::RenderSettings::ambientMode = engine::RenderSettings::AmbientMode::Flat;
        engine::RenderSettings::ambientLight = kNightAmbient;
        if (mainLight) mainLight->color = engine::Color::Black();
        engine::RenderSettings::fog = true;
        engine::RenderSettings::fogColor = kNightFog;
        engine::RenderSettings::fogMode = engine::RenderSettings::FogMode::Linear;
        engine::RenderSettings::fogStartDistance = 35;
        engine::RenderSettings::fogEndDistance = 140;
        if (view) view->backgroundColor = kNightSky;
    }
}

// HandleTap uses this result as its filter too, so a new kind of tappable object needs an entry
// here as well as a reaction.
std::string GameManager::TapSound(const std::string& tag) {
    if (tag == traffic::kTrafficLightSwitcherTag) return "switch";
    if (tag == traffic::kCarTag) return "whistle";
    if (tag == traffic::kPuddleTag || tag == traffic::kRoadHoleTag || tag == traffic::kRoadOilTag) return "message1";
    return "";
}

// An object whose tag yields an empty sound name is ignored altogether, with neither sound nor
// reaction.
void GameManager::HandleTap(engine::GameObject* tapped) {
    if (!tapped) return;
    std::string sound = TapSound(tapped->tag);
    if (sound.empty()) return;
    // The tapped object's own reaction (switching a light, stopping a car, reporting a hazard)
    // is its controller's; the tap always sounds.
    PlaySound(sound);
    engine::Log::Write("GameManager: tapped " + tapped->tag + " " + tapped->Path());
    if (tapped->tag == traffic::kTrafficLightSwitcherTag)
        if (auto* switcher = tapped->GetComponent<TrafficLigthSwitcher>()) switcher->Switch();
    if (tapped->CompareTag(traffic::kCarTag))
        if (auto* car = tapped->GetComponentInParent<CarController>()) car->ParkCar();
    // Can be called for any tag, as ReportHazard does nothing for those that are not hazards.
    ReportHazard(tapped);
}

// Looks for the controller on the tapped object itself, not on its parents; without one the tap
// stays a mere sound.
void GameManager::ReportHazard(engine::GameObject* tapped) {
    const std::string& tag = tapped->tag;
    if (tag == traffic::kPuddleTag) {
        if (auto* puddle = tapped->GetComponent<PuddleController>()) puddle->OnClick();
    } else if (tag == traffic::kRoadHoleTag) {
        if (auto* hole = tapped->GetComponent<RoadHoleController>()) hole->OnClick();
    } else if (tag == traffic::kRoadOilTag) {
        if (auto* oil = tapped->GetComponent<RoadOilController>()) oil->OnClick();
    }
}

void GameManager::Update() {
    // Leaving here also stops the hazard timer, so no hazards appear while touches are blocked.
    if (chaseMode || blockScreenTouches) return;

    // A held button just sets the flag; the tap is handled once, in the first frame after release,
    // at the pointer's position then.
    if (engine::Input::GetMouseButton(0)) {
        isClicked = true;
    } else if (isClicked) {
        isClicked = false;
        // A tap the interface took is not a tap on the road.
        engine::Camera* view = camera ? camera.Get() : engine::Camera::main();
        if (view && !engine::Input::PointerConsumed()) {
            engine::Vec2 p = engine::Input::mousePosition();
            engine::Ray ray = view->ScreenPointToRay({p.x, p.y, 0});
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(ray.origin, ray.direction, kTapRayLength,
                                         engine::LayerMask::kDefaultRaycastLayers, hit))
                HandleTap(hit.gameObject);
        }
    }

    // The two draws are independent, so a round can bring both hazards, one or none. The timer is
    // set back to the full interval, not increased by it, so a late frame does not shorten the
    // next round.
    puddleTimer -= engine::Time::deltaTime;
    if (puddleTimer <= 0) {
        if (engine::Random::Chance(25)) InstantiatePuddle();
        if (engine::Random::Chance(80)) InstantiateRoadHole();
        puddleTimer = kHazardInterval;
    }
}

// Takes x from the spawner's lane, keeps the template's own height and draws z along the road.
// Returns null when the template is missing or cannot be instantiated.
engine::GameObject* GameManager::PlaceHazard(const engine::TemplateRef& hazard, const CarSpawner& spawner) {
    auto t = hazard.Get();
    if (!t) {
        engine::Log::Error("GameManager: no hazard template '" + hazard.path + "'");
        return nullptr;
    }
    float minZ = G::O && G::O->Settings ? G::O->Settings->puddleMinDistance : -50;
    float maxZ = G::O && G::O->Settings ? G::O->Settings->puddleMaxDistance : 50;
    engine::GameObject* o = engine::Instantiate(*t);
    if (!o) return nullptr;
    Vec3 p = o->transform()->position();
    const float x = spawner.transform()->position().x;
    // A hazard is there to be seen and reported: of the range along the road, only where the
    // road's camera looks (a few draws; the last one stands when the view shows none of it).
    float z = engine::Random::Range(minZ, maxZ);
    // The draw above counts as the first try: a limit of 5 would allow up to four more.
    for (int tries = 1; tries < kHazardPlacementTries && !InView({x, p.y, z}); ++tries)
        z = engine::Random::Range(minZ, maxZ);
    o->transform()->set_position({x, p.y, z});
    return o;
}

// Viewport coordinates run from 0 to 1 across the picture, so the limits keep a margin at each
// edge. Depth is tested too, because a point behind the camera can still project to coordinates
// inside the picture. Without a camera each point passes and the first draw stands.
bool GameManager::InView(Vec3 point) const {
    const engine::Camera* eye = camera ? camera.Get() : engine::Camera::main();
    if (!eye) return true;
    const Vec3 v = eye->WorldToViewportPoint(point);
    return v.z > 0 && v.x > 0.08f && v.x < 0.92f && v.y > 0.08f && v.y < 0.85f;  // below the top bar
}

// Allows one puddle at a time and puts it on the lane with the highest number, so it depends on
// the spawners having raised maxLineNumber.
void GameManager::InstantiatePuddle() {
    auto& world = engine::World::Current();
    if (!world.FindGameObjectsWithTag(traffic::kPuddleTag).empty()) return;
    CarSpawner* chosen = nullptr;
    for (CarSpawner* s : world.FindObjectsOfType<CarSpawner>()) {
        if (s->lineNumber != maxLineNumber) continue;
        // The first match is kept and each later one replaces it half the time: two spawners have
        // equal chances, three have 25, 25 and 50 percent.
        if (!chosen || engine::Random::RangeInclusive(1, 2) == 1) chosen = s;
    }
    if (chosen) PlaceHazard(puddle, *chosen);
}

// Picks among all spawners, whatever their lane, and does not look for holes already there, so
// several can exist together.
void GameManager::InstantiateRoadHole() {
    auto spawners = engine::World::Current().FindObjectsOfType<CarSpawner>();
    if (spawners.empty()) return;
    PlaceHazard(roadHole, *spawners[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawners.size())))]);
}

void GameManager::InstantiateRoadOil() {
    auto spawners = engine::World::Current().FindObjectsOfType<CarSpawner>();
    if (spawners.empty()) return;
    PlaceHazard(roadOil, *spawners[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawners.size())))]);
}

// Returns at once; the karma itself changes about two seconds later, when the icon has landed.
void GameManager::AnimateKarmaPublic(Vec3 position, int karmaValue) {
    StartCoroutine(KarmaFlight(position, karmaValue));
}

// Shows the icon at the event, waits a second, flies it to the bar for another second and then
// applies the karma. Each early return skips changeKarma as well. References are tested again
// after the waits because the objects may be gone by then.
engine::Coroutine GameManager::KarmaFlight(Vec3 position, int karmaValue) {
    if (!barController || !barPopup) co_return;
    // A value of 0 is treated like a negative one here.
    PlaySound(karmaValue > 0 ? "angel" : "devil");
    auto icon = (karmaValue > 0 ? angel : demon).Get();
    if (!icon) {
        engine::Log::Error("GameManager: no karma icon template");
        co_return;
    }
    engine::Ref<engine::GameObject> flying = engine::Instantiate(*icon, barPopup.Get());
    engine::Camera* view = camera ? camera.Get() : engine::Camera::main();
    if (!flying) co_return;
    if (view) {
        Vec3 s = view->WorldToScreenPoint(position);
        int halfW = view->pixelWidth() / 2, halfH = view->pixelHeight() / 2;
        // Turns screen coordinates into offsets from the centre, then lowers the icon by 1500: on
        // a 1080 by 1920 screen a point at (700, 1000) becomes (160, -1460).
        flying->transform()->localPosition = {s.x - static_cast<float>(halfW), s.y - static_cast<float>(halfH) - 1500,
                                              transform()->localPosition.z};
    }
    // Read after the local position is set, since the flight runs in world coordinates.
    Vec3 start = flying->transform()->position();
    co_await engine::Seconds(1);
    if (!flying || !barController) co_return;
    engine::Ref<engine::GameObject> marker = karmaValue == 1 ? barController->angel : barController->demon;
    // With no marker the icon stays where it is for the flight time, and the karma is still
    // applied.
    Vec3 destination = marker ? marker->transform()->position() : start;
    float timer = 0;
    for (;;) {
        // The test comes before the step, so the step that passes 1 still puts the icon on its
        // destination for a frame.
        if (timer > 1) break;
        timer += engine::Time::deltaTime;
        if (!flying) co_return;
        flying->transform()->set_position({Smooth(start.x, destination.x, timer), Smooth(start.y, destination.y, timer),
                                           Smooth(start.z, destination.z, timer)});
        co_await engine::NextFrame();
    }
    if (flying) engine::Destroy(flying.Get());
    if (G::O && G::O->PlayerData) G::O->PlayerData->changeKarma(karmaValue);
}

// Reads the tutorial step when it runs, not when Start scheduled it.
void GameManager::ShowHelper() {
    if (G::O && G::O->popupGUI) G::O->popupGUI->ShowHelper(tutorialStep);
}

// Does nothing without an audio manager, so callers need no check of their own.
void GameManager::PlaySound(const std::string& name) const {
    if (G::O && G::O->SimpleAudioManager) G::O->SimpleAudioManager->PlayOneShot(name);
}

RW_COMPONENT(GameManager) {
    r.Field("chaseMode", &GameManager::chaseMode)
        .Field("puddle", &GameManager::puddle)
        .Field("roadHole", &GameManager::roadHole)
        .Field("roadOil", &GameManager::roadOil)
        .Field("explosion", &GameManager::explosion)
        .Field("angel", &GameManager::angel)
        .Field("demon", &GameManager::demon)
        .Field("puddleTimer", &GameManager::puddleTimer)
        .Field("isClicked", &GameManager::isClicked)
        .Field("barPopup", &GameManager::barPopup)
        .Field("barController", &GameManager::barController)
        .Field("camera", &GameManager::camera)
        .Operation("SetTimeOfDay", &GameManager::SetTimeOfDay)
        .Operation("InstantiatePuddle", &GameManager::InstantiatePuddle)
        .Operation("InstantiateRoadHole", &GameManager::InstantiateRoadHole)
        .Operation("InstantiateRoadOil", &GameManager::InstantiateRoadOil)
        .Operation("ShowHelper", &GameManager::ShowHelper)
        .Operation("AnimateKarmaPublic", &GameManager::AnimateKarmaPublic);
    // Statics belong to no instance, so they are registered under the class name instead of
    // through member pointers.
    engine::RegisterStaticField("GameManager", "blockScreenTouches", &GameManager::blockScreenTouches);
    engine::RegisterStaticField("GameManager", "isDayLight", &GameManager::isDayLight);
    engine::RegisterStaticField("GameManager", "minLineNumber", &GameManager::minLineNumber);
    engine::RegisterStaticField("GameManager", "maxLineNumber", &GameManager::maxLineNumber);
    engine::RegisterStaticField("GameManager", "trafficLightIsGreen", &GameManager::trafficLightIsGreen);
    engine::RegisterStaticField("GameManager", "globalMoveSpeed", &GameManager::globalMoveSpeed);
    engine::RegisterStaticField("GameManager", "isOppositeLane", &GameManager::isOppositeLane);
    engine::RegisterStaticField("GameManager", "chaseEnded", &GameManager::chaseEnded);
    engine::RegisterStaticField("GameManager", "gamePaused", &GameManager::gamePaused);
    engine::RegisterStaticField("GameManager", "chaseStarting", &GameManager::chaseStarting);
    engine::RegisterStaticField("GameManager", "tutorialStep", &GameManager::tutorialStep);
}
