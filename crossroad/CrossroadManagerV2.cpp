// The crossroad shift: the car set, taps, the tutorial hint, day or night, time-out and quests.
#include "crossroad/CrossroadManagerV2.h"

#include "career/PlayerData.h"
#include "crossroad/CrossroadLayout.h"
#include "data/DataManager.h"
#include "foundation/Global.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "ui/PopupGUI.h"

namespace {
// Runs a shift on one of several prepared car sets. Awake picks a set, ShowPackage shows it alone
// and takes the goal from the cars it finds, and Awake then decides day or night before Start
// applies the time of day. After that Update sends each tapped car off, and CrossroadTimeOut can
// end the shift as failed without being given an instance.
constexpr const char* kTutorialCrossroad = "CrossRoad14";
constexpr int kCrossroadNightChance = 10;

bool CrossroadCanBeNight(const std::string& scene) {
    return scene == "CrossRoad14" || scene == "CrossRoad16" || scene == "CrossRoad20" || scene == "CrossRoad22";
}
}  // namespace

void CrossroadManagerV2::Awake() {
    BeginCrossroad();
    // The layout builds the sets of cars; the coordinator may wake first.
    if (!packages)
        if (auto* layout = engine::World::Current().FindObjectOfType<CrossroadLayout>()) packages = layout->Packages();
    int index = -1;
    if (packages && packages->transform()->childCount() > 0) {
        // The upper end is left out, so three sets give 0, 1 or 2; with no sets the index stays
        // -1.
        index = engine::Random::Range(0, packages->transform()->childCount());
        // Overrides the draw while the tutorial runs; index 4 needs at least five children, or
        // every set would be hidden.
        if (TutorialStep() != 3 && SceneName() == kTutorialCrossroad) index = kTutorialPackage;
    }
    ShowPackage(index);
    // The flag is static and may still hold an earlier scene's night, so day is set before the
    // roll.
    GameManager::isDayLight = true;
    // Rolls 1 to 10 out of 100 give night, one in ten, and only in the listed scenes.
    if (CrossroadCanBeNight(SceneName()) && engine::Random::RangeInclusive(1, 100) <= kCrossroadNightChance)
        GameManager::isDayLight = false;
}

void CrossroadManagerV2::ShowPackage(int index) {
    chosenPackage = index;
    if (packages) {
        engine::Transform* sets = packages->transform();
        for (int i = 0; i < sets->childCount(); ++i) sets->GetChild(i)->gameObject()->SetActive(i == index);
    }
    // Counted after the switch above, so that the goal follows the set now shown; calling this
    // again with another index sets it anew.
    const int cars = static_cast<int>(engine::World::Current().FindObjectsOfType<CarController>().size());
    carsToCompleteLevel = cars;
    if (G::O && G::O->PlayerData) G::O->PlayerData->trafficLimit = cars;
}

void CrossroadManagerV2::Start() {
    if (TutorialStep() != 3 && SceneName() == kTutorialCrossroad) {
        GameManager::gamePaused = true;
        Invoke([this] { ShowHelper(); }, 1);
    }
    SetTimeOfDay();
}

void CrossroadManagerV2::SetTimeOfDay() {
    ApplyTimeOfDay();
}

void CrossroadManagerV2::ShowHelper() {
    if (G::O && G::O->popupGUI) G::O->popupGUI->ShowHelper(8);
    if (G::O && G::O->Metrics) G::O->Metrics->SetVariable("crossroad_tutorial_step", 3);
}

void CrossroadManagerV2::Update() {
    if (GameManager::gamePaused || GameManager::blockScreenTouches) return;
    engine::GameObject* tapped = TappedCar();
    if (!tapped) return;
    if (auto* car = tapped->GetComponentInParent<CarController>()) {
        car->StartCarCrossroadsV2();
        car->RemoveCrossroadArrows();
    }
}

void CrossroadManagerV2::CrossroadTimeOut() {
    auto& world = engine::World::Current();
    // Being static, this has to look up the coordinator; without one the cars still blow up but
    // LevelFailed is not called.
    CrossroadManagerV2* manager = world.FindObjectOfType<CrossroadManagerV2>();
    for (CarController* car : world.FindObjectsOfType<CarController>()) car->SelfDestruct();
    if (manager) manager->LevelFailed();
}

void CrossroadManagerV2::OnWon() {
    if (G::O && G::O->PlayerData) G::O->PlayerData->UpdateQuest(10, 1, false, 0);
}

RW_COMPONENT(CrossroadManagerV2) {
    r.Base<CrossroadShift>()
        .Field("packages", &CrossroadManagerV2::packages)
        .Field("chosenPackage", &CrossroadManagerV2::chosenPackage)
        .Operation("ShowHelper", &CrossroadManagerV2::ShowHelper)
        .Operation("ShowPackage", &CrossroadManagerV2::ShowPackage)
        .Operation("SetTimeOfDay", &CrossroadManagerV2::SetTimeOfDay)
        .Operation("CrossroadTimeOut", 0, [](CrossroadManagerV2&, const std::vector<engine::json>&) -> engine::json {
            CrossroadManagerV2::CrossroadTimeOut();
            return nullptr;
        });
}
