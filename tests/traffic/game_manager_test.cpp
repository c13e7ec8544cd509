// The patrol scene's coordinator: day and night, hazards, taps and the karma flight.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "tests/traffic/traffic_fixture.h"
#include "ui/BarController.h"

namespace traffictest {
namespace {

// Builds a GameManager, either alone on a bare object or with a whole road, and checks its
// statics, the objects it places, its log lines and the icon it flies to the karma bar. Settings
// that matter at creation, such as nightModePrc, are written before the manager is made, and Run
// then moves the game clock for what happens over time. The flags are static and outlive a
// manager, so tests that build several in a row destroy one before making the next.
class GameManagerTest : public TrafficTest {
protected:
    // The template paths are filled in after AddComponent returns, so whatever the manager does on
    // creation happens without them. Daylight and the flag resets are decided by then, since tests
    // read them with no Run in between.
    GameManager* MakeManager() {
        GameObject* o = World::Current().CreateObject("GameManager");
        auto* gm = o->AddComponent<GameManager>();
        gm->puddle.path = "Road management/Puddle";
        gm->roadHole.path = "Road management/RoadHole";
        gm->roadOil.path = "Road management/RoadOil";
        gm->angel.path = "Road management/KarmaAngel";
        gm->demon.path = "Road management/KarmaDemon";
        return gm;
    }
    static int Tagged(const char* tag) { return static_cast<int>(World::Current().FindGameObjectsWithTag(tag).size()); }
    // Counts log lines rather than a counter in the manager. The total is cumulative, which is why
    // the tap test checks for zero before the release and for one after it.
    static int Taps() {
        int n = 0;
        for (auto& line : Log::Recent(5000))
            if (line.find("GameManager: tapped") != std::string::npos) ++n;
        return n;
    }
};

// Twenty per cent of 2000 is 400 nights with a standard deviation of about 18, so 330 to 470
// leaves almost four deviations on either side. The other rows are exact: tutorial step 0 forces
// daylight whatever the share, and 0 and 100 per cent leave nothing to chance.
TEST_F(GameManagerTest, NightShareAndTheFirstPatrolInDaylight) {
    struct Case {
        int tutorialStep;
        int nightPercent;
        int minNights, maxNights;  // of 2000 scenes
    } cases[] = {{3, 20, 330, 470}, {0, 20, 0, 0}, {3, 0, 0, 0}, {3, 100, 2000, 2000}};
    for (const Case& c : cases) {
        metrics_->SetVariable("patrol_tutorial_step", c.tutorialStep);
        settings_->nightModePrc = c.nightPercent;
        int nights = 0;
        for (int i = 0; i < 2000; ++i) {
            GameManager* gm = MakeManager();
            if (!GameManager::isDayLight) ++nights;
            // Destroyed at once, not at the end of a frame, because no frame runs in this loop and
            // 2000 managers would pile up.
            World::Current().DestroyImmediate(gm->gameObject());
        }
        EXPECT_GE(nights, c.minNights) << "step " << c.tutorialStep << ", " << c.nightPercent << "%";
        EXPECT_LE(nights, c.maxNights) << "step " << c.tutorialStep << ", " << c.nightPercent << "%";
    }
}

TEST_F(GameManagerTest, CreationResetsTheSceneWideFlags) {
    // The flags are first given values a new scene must not start with, so a reset that got lost
    // shows up below. Being static, they would otherwise carry over from one shift to the next.
    GameManager::gamePaused = true;
    GameManager::blockScreenTouches = true;
    GameManager::maxLineNumber = 5;
    GameManager::isOppositeLane = true;
    GameManager::chaseEnded = true;
    GameManager::globalMoveSpeed = 12;
    CarSpawner::set_generateCars(false);
    MakeManager();
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_FALSE(GameManager::blockScreenTouches);
    EXPECT_EQ(GameManager::maxLineNumber, 1);
    EXPECT_FALSE(GameManager::isOppositeLane);
    EXPECT_FALSE(GameManager::chaseEnded);
    EXPECT_EQ(GameManager::globalMoveSpeed, 0);
    EXPECT_TRUE(CarSpawner::generateCars());
    EXPECT_EQ(GameManager::tutorialStep, 3);
}

TEST_F(GameManagerTest, OnePuddleAtATimeWhileRoadHolesAccumulate) {
    BuildRoad({{"lanes", json::array({{{"passingLane", true}, {"lineNumber", 1}}, {{"passingLane", true}, {"lineNumber", 2}}})}});
    auto* gm = World::Current().FindObjectOfType<GameManager>();
    Run(0.1f);
    // The road may already have holes of its own, so the later count is taken relative to this
    // one.
    int holes = Tagged("Road Hole");
    for (int i = 0; i < 5; ++i) {
        gm->InstantiatePuddle();
        gm->InstantiateRoadHole();
    }
    EXPECT_EQ(Tagged("Puddle"), 1);
    EXPECT_EQ(Tagged("Road Hole"), holes + 5);
    // The puddle lies on the roadside lane (lane 2, x = 6), within the hazard stretch.
    GameObject* puddle = World::Current().FindWithTag("Puddle");
    ASSERT_NE(puddle, nullptr);
    EXPECT_FLOAT_EQ(puddle->transform()->position().x, 6);
    EXPECT_LE(std::abs(puddle->transform()->position().z), 50);
}

// Hazards are placed where the road's camera looks, so the player can report them.
TEST_F(GameManagerTest, HazardsArePlacedInTheCamerasView) {
    Load("Road1");
    Run(0.1f);
    auto* gm = World::Current().FindObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(Camera::main(), nullptr);
    const int before = Tagged("Road Hole");
    // Forty placements instead of one, so that a spot outside the view has a good chance of
    // showing up.
    for (int i = 0; i < 40; ++i) gm->InstantiateRoadHole();
    int seen = 0;
    for (GameObject* hole : World::Current().FindGameObjectsWithTag("Road Hole")) {
        const float z = hole->transform()->position().z;
        EXPECT_LE(std::abs(z), 50) << "within the hazard stretch";
        seen += gm->InView(hole->transform()->position());
    }
    // The holes found at the start count too: they must be in view just like the forty new ones.
    EXPECT_EQ(seen, before + 40);
}

TEST_F(GameManagerTest, TheHazardCountdownStandsStillWhileTouchesAreBlocked) {
    GameManager* gm = MakeManager();
    Run(0.1f);
    float before = gm->puddleTimer;
    GameManager::blockScreenTouches = true;
    Run(5);
    EXPECT_FLOAT_EQ(gm->puddleTimer, before);
    GameManager::blockScreenTouches = false;
    Run(5);
    EXPECT_NEAR(gm->puddleTimer, before - 5, 0.05f);
}

TEST_F(GameManagerTest, ATapIsHandledOnceOnRelease) {
    GameObject* cam = World::Current().CreateObject("Main Camera");
    // The tag is what makes this camera the one Camera::main() returns further down.
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform()->localPosition = {0, 10, -10};
    cam->transform()->LookAt({0, 0, 0});
    MakeManager();
    auto t = Resources::LoadTemplate("Road management/Puddle");
    Instantiate(*t, Vec3{0, 0, 0}, Quat{});
    Run(0.1f);
    // Projecting the puddle's own position puts the pointer on it whatever the screen size.
    Vec3 screen = Camera::main()->WorldToScreenPoint({0, 0, 0});
    Input::FeedPointer({screen.x, screen.y}, true);
    Run(1);
    EXPECT_EQ(Taps(), 0) << "a held pointer does nothing";
    // The release is fed once but followed by a full second of frames, so a tap handled again on a
    // later frame would raise the count above one.
    Input::FeedPointer({screen.x, screen.y}, false);
    Run(1);
    EXPECT_EQ(Taps(), 1);
    EXPECT_EQ(GameManager::TapSound("Puddle"), "message1");
    EXPECT_EQ(GameManager::TapSound("Car"), "whistle");
    EXPECT_EQ(GameManager::TapSound("Traffic Light Switcher"), "switch");
    EXPECT_EQ(GameManager::TapSound("Pedestrian"), "");
}

TEST_F(GameManagerTest, TheKarmaIconEndsAtItsMarkerAboutTwoSecondsLater) {
    for (int karma : {1, -1}) {
        // The bar and its markers exist before the manager, which is not handed the bar here,
        // unlike in HazardTest::QuietRoad.
        GameObject* bar = World::Current().CreateObject("Bar");
        bar->AddComponent<BarController>();
        GameObject* angel = World::Current().CreateObject("Angel");
        angel->transform()->SetParent(bar->transform(), false);
        angel->transform()->localPosition = {-300, 900, 0};
        GameObject* demon = World::Current().CreateObject("Demon");
        demon->transform()->SetParent(bar->transform(), false);
        demon->transform()->localPosition = {300, 900, 0};
        bar->GetComponent<BarController>()->angel = angel;
        bar->GetComponent<BarController>()->demon = demon;
        GameManager* gm = MakeManager();
        gm->AnimateKarmaPublic({0, 10, 0}, karma);
        const char* icon = karma > 0 ? "KarmaAngel" : "KarmaDemon";
        Run(1.98f);
        Transform* flying = bar->transform()->Find(icon);
        ASSERT_NE(flying, nullptr) << "the icon is still flying at 1.98 s";
        Vec3 target = (karma > 0 ? angel : demon)->transform()->position();
        // The markers are 600 units apart, so being within 8 of one also proves that the sign of
        // the karma picked the right marker.
        EXPECT_LT(Distance(flying->position(), target), 8.0f);
        Run(0.3f);
        EXPECT_EQ(bar->transform()->Find(icon), nullptr) << "the icon has arrived by 2.2 s";
        // Both go before the second pass, so that the demon's icon cannot end up on the angel's
        // bar.
        World::Current().DestroyImmediate(bar);
        World::Current().DestroyImmediate(gm->gameObject());
    }
}

}  // namespace
}  // namespace traffictest
