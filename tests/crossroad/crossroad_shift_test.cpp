// A crossroad shift from the profile screen and back: the roulette's crossroad form loads the
// next crossroad, tapping the cars in a safe order wins it, starting two crossing cars together
// fails it; both end in the end-of-shift window's crossroad form, which pays the shift and
// returns to the profile. And the crossroad tutorial's hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "career/DayIsOver.h"
#include "crossroad/CrossroadManagerV2.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "tests/career/hub_fixture.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "ui/BarController.h"
#include "ui/TutorialController.h"

namespace crossroadshift {
namespace {

using engine::Vec3;

class CrossroadShift : public hubtest::HubScreenTest {
protected:
    static std::string ActiveScene() {
        engine::Scene* scene = engine::SceneManager::GetActiveScene();
        return scene ? scene->name : "";
    }
    static bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            coretest::RunFrames(1);
        }
        return done();
    }
    // The voices of a clip started so far, and those still playing.
    static int Started(const std::string& clip) {
        auto played = engine::Audio::Voices().Played();
        return static_cast<int>(std::count_if(played.begin(), played.end(), [&](const auto& r) { return r.clip == clip; }));
    }
    static int Playing(const std::string& clip) {
        auto playing = engine::Audio::Voices().Playing();
        return static_cast<int>(std::count_if(playing.begin(), playing.end(), [&](const auto& r) { return r.clip == clip; }));
    }
    static CrossroadManagerV2* Manager() { return engine::World::Current().FindObjectOfType<CrossroadManagerV2>(); }
    static std::vector<CarController*> Cars() { return engine::World::Current().FindObjectsOfType<CarController>(); }
    static CarController* CarNamed(const std::string& name) {
        for (CarController* car : Cars())
            if (car->gameObject()->name == name) return car;
        return nullptr;
    }
    // Taps the car where the main camera sees it.
    static void Tap(CarController* car) {
        Vec3 s = engine::Camera::main()->WorldToScreenPoint(car->transform()->position() + Vec3{0, 0.8f, 0});
        engine::Input::QueueTap({s.x, s.y});
    }
    // A waiting car with no waiting car ahead of it in its lane.
    static CarController* FrontCar() {
        auto cars = Cars();
        for (CarController* car : cars) {
            if (car->crossroadCarStarted) continue;
            Vec3 p = car->transform()->position(), f = car->transform()->forward();
            bool behind = std::any_of(cars.begin(), cars.end(), [&](CarController* o) {
                if (o == car || o->crossroadCarStarted) return false;
                Vec3 d = o->transform()->position() - p;
                return d.x * f.x + d.z * f.z > 0 && std::fabs(d.x * f.z - d.z * f.x) < 0.5f;
            });
            if (!behind) return car;
        }
        return nullptr;
    }
    // From the profile screen through the roulette's crossroad form into the crossroad.
    void SpinIntoCrossroad(int nextLevel, const std::string& expectedScene) {
        OpenHub();
        Store("games_until_traffic", 0);
        Store("next_crossroad_level", nextLevel);
        Store("crossroad_tutorial_step", 3);
        Host().ShowRoadSelection();
        ASSERT_TRUE(RunUntil([] { return ActiveScene() != "Profile" && Manager() && !Cars().empty(); }, 15));
        EXPECT_EQ(ActiveScene(), expectedScene);
        EXPECT_EQ(Stored("next_crossroad_level"), nextLevel + 1);
        EXPECT_TRUE(G::O->PlayerData->isTrafficMode);
        coretest::RunFrames(3);
    }
    // The end-of-shift window's crossroad form, once it is open.
    static DayIsOver* EndOfShift() {
        DayIsOver* window = nullptr;
        RunUntil([&] { return (window = OpenWindow<DayIsOver>()) != nullptr; }, 5);
        return window;
    }
};

TEST_F(CrossroadShift, TappingTheCarsInASafeOrderWinsAndPaysTheShiftOnTheWayBackToTheProfile) {
    engine::Random::InitState(21);
    SpinIntoCrossroad(2, "CrossRoad1");
    CrossroadManagerV2& m = *Manager();
    const int cars = m.carsToCompleteLevel;
    EXPECT_EQ(G::O->PlayerData->trafficLimit, cars);
    // The top bar's crossroad form counts down.
    BarController* bar = nullptr;
    for (BarController* b : engine::World::Current().FindObjectsOfType<BarController>())
        if (b->isTraffic) bar = b;
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(bar->timeLeft, 110);
    const int moneyBefore = G::O->PlayerData->money;
    while (!m.gameEnded) {
        CarController* next = FrontCar();
        ASSERT_NE(next, nullptr);
        const int passed = m.carsPassed;
        Tap(next);
        ASSERT_TRUE(RunUntil([&] { return m.carsPassed > passed || m.gameEnded; }, 20));
    }
    EXPECT_EQ(m.carsPassed, cars);
    // Each car drove with its own engine sound, which stopped when it left.
    EXPECT_EQ(Started("car_sound"), cars);
    EXPECT_EQ(Playing("car_sound"), 0);
    EXPECT_EQ(Started("boom"), 0);
    EXPECT_TRUE(G::O->PlayerData->trafficModeWin);
    EXPECT_EQ(G::O->PlayerData->totalMissed(), cars);
    DayIsOver* window = EndOfShift();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isTrafficMode);
    coretest::RunFrames(2);
    const int bonus = G::O->PlayerData->newLevelData ? G::O->PlayerData->newLevelData->bonus : 0;
    EXPECT_EQ(G::O->PlayerData->money, moneyBefore + 20 * cars + bonus);
    EXPECT_EQ(TextOf(window->totalMoneyEarned), std::to_string(20 * cars + bonus));
    window->onButtonContinue();
    EXPECT_TRUE(RunUntil([] { return ActiveScene() == "Profile" && Screen(); }, 10));
    EXPECT_EQ(G::O->PlayerData->money, moneyBefore + 20 * cars + bonus);
}

TEST_F(CrossroadShift, StartingTwoCrossingCarsTogetherFailsAndPaysNothing) {
    SpinIntoCrossroad(1, "CrossRoad14");
    CrossroadManagerV2& m = *Manager();
    m.ShowPackage(0);  // a known set: the car from the south and the one from the east go straight
    coretest::RunFrames(3);
    const int moneyBefore = G::O->PlayerData->money;
    Tap(CarNamed("sedan_vektor"));
    coretest::RunFrames(3);
    Tap(CarNamed("wagon_polar"));
    ASSERT_TRUE(RunUntil([&] { return m.gameEnded; }, 10));
    EXPECT_EQ(m.carsPassed, 0);
    EXPECT_GE(Started("boom"), 1);
    EXPECT_FALSE(G::O->PlayerData->trafficModeWin);
    EXPECT_EQ(G::O->PlayerData->totalAccidents, 1);
    EXPECT_TRUE(GameManager::gamePaused);
    DayIsOver* window = EndOfShift();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isTrafficMode);
    coretest::RunFrames(2);
    EXPECT_EQ(G::O->PlayerData->money, moneyBefore);
    window->onButtonContinue();
    EXPECT_TRUE(RunUntil([] { return ActiveScene() == "Profile" && Screen(); }, 10));
    EXPECT_EQ(G::O->PlayerData->money, moneyBefore);
}

TEST_F(CrossroadShift, TheFirstCrossroadPausesForHintEightWhichMarksTheFirstMafiaSedan) {
    OpenHub();
    Store("games_until_traffic", 0);
    Store("next_crossroad_level", 1);
    Store("crossroad_tutorial_step", 0);
    Host().ShowRoadSelection();
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "CrossRoad14" && Manager(); }, 15));
    CrossroadManagerV2& m = *Manager();
    EXPECT_EQ(m.chosenPackage, CrossroadManagerV2::kTutorialPackage);
    EXPECT_EQ(m.carsToCompleteLevel, 4);
    coretest::RunFrames(2);
    EXPECT_TRUE(GameManager::gamePaused);
    TutorialController* hint = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (hint = OpenWindow<TutorialController>()) != nullptr; }, 3));
    coretest::RunFrames(2);
    EXPECT_EQ(hint->stepNumberValue, 8);
    EXPECT_EQ(Stored("crossroad_tutorial_step"), 3);
    EXPECT_TRUE(GameManager::blockScreenTouches);
    CarController* mafia = CarNamed("Mafia_sedan");
    ASSERT_NE(mafia, nullptr);
    ASSERT_TRUE(mafia->tutorialHand);
    EXPECT_FALSE(mafia->tutorialHand->activeInHierarchy());
    hint->OnClose();
    coretest::RunFrames(2);
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_FALSE(GameManager::blockScreenTouches);
    EXPECT_TRUE(mafia->tutorialHand->activeInHierarchy());
    // Starting the marked car takes the hand away (once the closed hint has gone from the screen).
    RunSeconds(1.2f);
    Tap(mafia);
    coretest::RunFrames(3);
    EXPECT_TRUE(mafia->crossroadCarStarted);
    EXPECT_FALSE(mafia->tutorialHand->activeInHierarchy());
}

}  // namespace
}  // namespace crossroadshift
