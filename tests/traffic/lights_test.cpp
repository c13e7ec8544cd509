// Traffic lights: the switch box's ten seconds of red, the red lamp, the stop lines holding and
// releasing cars, the drivers who run the red, the karma for the crowd at the crossing, and the
// self-running cycle of a crossroad.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "tests/traffic/crossing_fixture.h"

namespace traffictest {
namespace {

using Lights = CrossingTest;

// After the tap the lamps change at 1 second, stay red until 12 and are green again from then on,
// while the box animates from 0 to 1 and from 11 to 12. The moments lie 0.1 seconds on either side
// of these changes. The head is thus red for eleven seconds: the ten of waiting plus the second of
// switching back.
TEST_F(Lights, ATapGivesTenSecondsOfRedBetweenTwoSecondsOfSwitching) {
    CrossingRoad();
    box_->Switch();
    struct Moment {
        float at;  // seconds after the tap
        bool red;
        bool animating;
    } moments[] = {{0.9f, false, true}, {1.1f, true, false}, {10.9f, true, false},
                   {11.1f, true, true}, {11.9f, true, true}, {12.1f, false, false}};
    float now = 0;
    for (const Moment& m : moments) {
        // The times in the table count from the tap, so the clock is advanced by the difference to
        // the previous moment.
        Run(m.at - now);
        now = m.at;
        for (TrafficLightController* head : {passingHead_, oncomingHead_})
            EXPECT_EQ(head->IsRed(), m.red) << "at " << m.at << " s";
        EXPECT_EQ(box_->isAnimating, m.animating) << "at " << m.at << " s";
        EXPECT_EQ(GameManager::trafficLightIsGreen, !m.red) << "at " << m.at << " s";
    }
    EXPECT_EQ(box_->color, "Green");
}

TEST_F(Lights, TapsDuringTheSwitchAnimationAreIgnoredATapDuringRedSwitchesBackAtOnce) {
    CrossingRoad();
    box_->Switch();
    Run(0.5f);
    box_->Switch();  // mid-animation: nothing changes
    // The box already says Red while the heads are still green: its colour names the state being
    // switched to, not the one the lamps show.
    EXPECT_EQ(box_->color, "Red");
    // Half of the one-second animation is left, so the second tap neither restarted it nor
    // reversed it.
    EXPECT_NEAR(box_->timeLeft, 0.5f, 0.02f);
    Run(0.6f);
    ASSERT_TRUE(passingHead_->IsRed());
    Run(3);
    box_->Switch();  // during the red phase: honoured
    EXPECT_EQ(box_->color, "Green");
    Run(1.05f);
    EXPECT_FALSE(passingHead_->IsRed()) << "green one second after the second tap, not ten";
    // The first tap's red would have run out during these fifteen seconds. A countdown left over
    // from it would switch the lights again here.
    Run(15);
    EXPECT_FALSE(passingHead_->IsRed()) << "and it stays green";
}

TEST_F(Lights, TheRedLampIsShownExactlyWhileTheHeadIsRed) {
    CrossingRoad();
    // Also with the head's animator switched off: the lamp may not wait for the clip.
    oncomingHead_->GetComponent<Animator>()->set_enabled(false);
    box_->Switch();
    int redFrames = 0;
    // Fourteen seconds cover the twelve of the full cycle and some green after it. The lamp is
    // compared with the head on each frame, so even one frame of disagreement fails.
    for (int frame = 0; frame < 14 * 60; ++frame) {
        Run(1.0f / 60);
        for (TrafficLightController* head : {passingHead_, oncomingHead_}) {
            ASSERT_TRUE(head->redLight);
            ASSERT_EQ(head->redLight->activeSelf(), head->IsRed()) << "frame " << frame;
        }
        redFrames += passingHead_->IsRed();
    }
    // Red from second 1 to second 12 is 660 frames, with three allowed for where the frames fall
    // around the changes.
    EXPECT_NEAR(redFrames, 11 * 60, 3) << "red from the end of the first second to the end of the switch back";
}

TEST_F(Lights, AStopLineStartsRedAndTurnsGreenOnTheFirstFrameTheLampIsOut) {
    CrossingRoad();
    // The fixture's lamps are out, so its lines have already turned green by the time the road is
    // ready.
    EXPECT_FALSE(passingLine_->isRed);
    EXPECT_TRUE(GameManager::trafficLightIsGreen);
    // A line whose lamp is lit when it starts leaves the scene's flag alone until the lamp changes.
    GameObject* lamp = World::Current().CreateObject("Lamp");
    GameObject* headObject = World::Current().CreateObject("Head");
    auto* head = headObject->AddComponent<TrafficLightController>();
    head->redLight = lamp;
    GameObject* lineObject = World::Current().CreateObject("Line");
    auto* line = lineObject->AddComponent<TrafficLightStopLineController>();
    line->trafficLightController = head;
    Run(0.1f);
    EXPECT_TRUE(line->isRed);
    // The new line is red while the scene's flag still says green, which shows that starting red
    // does not write the flag.
    EXPECT_TRUE(GameManager::trafficLightIsGreen);
    // The lamp object is switched off directly, without going through the head's switching method:
    // the line follows the lamp itself.
    lamp->SetActive(false);
    Run(1.0f / 60);
    EXPECT_FALSE(line->isRed);
    EXPECT_TRUE(GameManager::trafficLightIsGreen);
}

TEST_F(Lights, CarsArrivingAtRedWaitAtTheLineInArrivalOrderAndAllGoInOneFrame) {
    CrossingRoad();
    Random::InitState(11);  // no red-light runner among these three
    // The heads are switched without the box, so no countdown ends the red and the cars can be
    // held as long as the test needs.
    for (TrafficLightController* head : {passingHead_, oncomingHead_}) head->SwitchTrafficLight("Red");
    Run(0.05f);
    std::vector<CarController*> cars{PlaceCar(kCrossingSedan, 1, 2, -10), PlaceCar(kCrossingSedan, 2, 6, -25),
                                     PlaceCar(kCrossingSedan, 1, -2, 70, false)};
    Run(8);
    // The passing line is read first and the oncoming one second, matching the order in which the
    // cars are listed. In the passing direction the car at z = -10 reaches the line before the one
    // at -25.
    std::vector<CarController*> held;
    for (auto* line : {passingLine_, oncomingLine_})
        for (auto& car : line->stoppedCars) held.push_back(car.Get());
    ASSERT_EQ(held, cars) << "every car joined its own direction's line, the passing ones in arrival order";
    for (CarController* car : cars) {
        EXPECT_TRUE(car->waitingForGreen());
        EXPECT_EQ(car->finalSpeed, 0);
        float z = car->transform()->position().z;
        bool passing = car->driveOnPassingLane();
        // The front stops by the stop bar (6.6 before the middle of the zebra), short of the
        // zebra itself (2 either side of the middle).
        float front = passing ? z + car->carLength / 2 : z - car->carLength / 2;
        // Measured along the car's own direction of travel, so a positive distance means the front
        // is short of the zebra's middle whichever way the car drives.
        float before = passing ? kCrossingZ - front : front - kCrossingZ;
        EXPECT_GT(before, 2) << car->gameObject()->name << " front at z " << front;
        EXPECT_LT(before, 9) << car->gameObject()->name << " front at z " << front;
    }
    EXPECT_FALSE(GameManager::trafficLightIsGreen);
    for (TrafficLightController* head : {passingHead_, oncomingHead_}) head->SwitchTrafficLight("Green");
    // A single frame has to be enough: cars let go over several frames would fail here.
    Run(1.0f / 60);
    for (CarController* car : cars) EXPECT_FALSE(car->waitingForGreen()) << "released in the lamp's frame";
    EXPECT_TRUE(passingLine_->stoppedCars.empty() && oncomingLine_->stoppedCars.empty());
    EXPECT_TRUE(GameManager::trafficLightIsGreen);
    Run(3);
    for (CarController* car : cars) EXPECT_GT(car->finalSpeed, 5) << "driving again";
}

// Feeds the same contact to one car 2000 times. Five per cent is 100 runners with a standard
// deviation of about 10, so 60 to 140 allows four deviations, and the held range is what remains
// of 2000. A green line, a car going the other way and a parked car neither hold nor count.
TEST_F(Lights, FivePerCentOfTheDriversRunARedLineNoneAGreenOneAndNoneTheOtherDirections) {
    CrossingRoad();
    struct Case {
        bool red;
        bool sameDirection;
        bool parked;
        int minRunners, maxRunners, minHeld, maxHeld;  // of 2000
    } cases[] = {{true, true, false, 60, 140, 1860, 1940},
                 {false, true, false, 0, 0, 0, 0},
                 {true, false, false, 0, 0, 0, 0},
                 {true, true, true, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        passingHead_->SwitchTrafficLight(c.red ? "Red" : "Green");
        Run(1.0f / 60);
        // Placed at z = -150, far from the line, so the contacts counted are the ones made by hand
        // below.
        CarController* car = PlaceCar(kCrossingSedan, 1, 2, -150, c.sameDirection);
        car->carIsParked = c.parked;
        Collider* line = passingLine_->GetComponent<Collider>();
        int runners = 0, held = 0;
        for (int i = 0; i < 2000; ++i) {
            // The mark from the previous contact is wiped and the line emptied each time, so one
            // contact adds at most one to either total.
            car->redLightViolator = false;
            car->OnTriggerEnter(*line);
            runners += car->redLightViolator;
            held += static_cast<int>(passingLine_->stoppedCars.size());
            passingLine_->stoppedCars.clear();
        }
        EXPECT_GE(runners, c.minRunners);
        EXPECT_LE(runners, c.maxRunners);
        EXPECT_GE(held, c.minHeld);
        EXPECT_LE(held, c.maxHeld);
        EXPECT_TRUE(car->violations.empty()) << "running a red records no fine";
        World::Current().DestroyImmediate(car->gameObject());
    }
}

// Each head judges its own side: four and four give nothing although eight are waiting, while five
// and five earn one for each head.
TEST_F(Lights, SwitchingRedWithFiveWaitingOnAHeadsSideEarnsKarmaWithFourNothing) {
    struct Case {
        int onPassingSide, onOncomingSide;
        int karma;
    } cases[] = {{5, 0, 1}, {4, 0, 0}, {4, 4, 0}, {5, 5, 2}, {0, 6, 1}};
    for (const Case& c : cases) {
        CrossingRoad();
        for (int i = 0; i < c.onPassingSide; ++i) WaitingPedestrian(1);
        for (int i = 0; i < c.onOncomingSide; ++i) WaitingPedestrian(2);
        Run(0.05f);
        // Reading the karma here discards whatever has been counted so far, so the next reading
        // covers the switch alone.
        KarmaSince();
        box_->Switch();
        Run(1.05f);
        ASSERT_TRUE(passingHead_->IsRed());
        EXPECT_EQ(KarmaSince(), c.karma) << c.onPassingSide << " and " << c.onOncomingSide << " waiting";
        // A new scene for the next case, so pedestrians do not add up. The final SetUp leaves a
        // scene for the framework's own TearDown, and the counts are emptied by hand.
        TearDown();
        SetUp();
        counted_.clear();
    }
}

// The first check, made at once because the timer is zero, merely notes the crowd. The following
// ones, near 10, 20 and 30 seconds, cost one karma each. The table lists the change since the
// moment before, so the entry for 19.5 is 0 and not -1.
TEST_F(Lights, ACrowdLeftWaitingAtGreenCostsKarmaEveryTenSecondsAfterTheFirstCheck) {
    CrossingRoad();
    for (int i = 0; i < 5; ++i) WaitingPedestrian(1);
    passingHead_->trafficLightTimer = 0;  // a check is due now
    struct Moment {
        float at;
        int karma;  // since the moment before
    } moments[] = {{0.5f, 0}, {9.5f, 0}, {10.5f, -1}, {19.5f, 0}, {20.5f, -1}, {30.5f, -1}};
    KarmaSince();
    float now = 0;
    for (const Moment& m : moments) {
        Run(m.at - now);
        now = m.at;
        EXPECT_EQ(KarmaSince(), m.karma) << "at " << m.at << " s";
    }
    // Four waiting cost nothing.
    World::Current().Destroy(World::Current().FindObjectOfType<PedestrianController>()->gameObject());
    // With one of the five gone, thirty seconds take in several checks and none of them may cost
    // anything.
    Run(30);
    EXPECT_EQ(KarmaSince(), 0);
}

TEST_F(Lights, AfterARedPhaseTheCrowdIsLetOffOnceMore) {
    CrossingRoad();
    for (int i = 0; i < 5; ++i) WaitingPedestrian(1);
    passingHead_->trafficLightTimer = 0;
    Run(10.5f);  // the first check lets them off, the second costs one
    ASSERT_EQ(KarmaSince(), -1);
    box_->Switch();
    Run(1.05f);
    EXPECT_EQ(KarmaSince(), 1) << "five were waiting when the lights turned red";
    // The red began about 1 second after the tap and ends at 12, so at a little over 12 the heads
    // have just gone green.
    Run(11);
    ASSERT_FALSE(passingHead_->IsRed());
    // The timer runs on from where the red phase stopped it: the next check comes within ten
    // seconds and only notes the crowd.
    float waited = 0;
    // Steps frame by frame until firstTime is set, the sign that a check has noted the crowd
    // again. The limit of 10.5 seconds ends the loop if that check does not come.
    while (!passingHead_->firstTime && waited < 10.5f) {
        Run(1.0f / 60);
        waited += 1.0f / 60;
    }
    ASSERT_TRUE(passingHead_->firstTime);
    EXPECT_EQ(KarmaSince(), 0) << "the first check after red lets them off again";
    // The next check is due ten seconds after the one just seen: nothing at 9.9, one karma lost by
    // 10.1.
    Run(9.9f);
    EXPECT_EQ(KarmaSince(), 0);
    Run(0.2f);
    EXPECT_EQ(KarmaSince(), -1);
}

// In crossroads mode the head switches itself. Ten waiting turn it red at the first check, it goes
// green at about 5 seconds with its timer set to 30, and it can turn red again at about 35. The
// readings at 4.9, 5.1, 34.9 and 35.2 sit on either side of those changes. Nine waiting leave it
// green.
TEST_F(Lights, ACrossroadHeadTurnsRedForFiveSecondsAtACrowdOfTenThenStaysGreenForThirty) {
    struct Case {
        int waiting;
        bool turnsRed;
    } cases[] = {{10, true}, {9, false}};
    for (const Case& c : cases) {
        CrossingRoad();
        for (TrafficLightController* head : {passingHead_, oncomingHead_}) {
            head->isCrossroadsMode = true;
            // A timer at zero makes the check due at once instead of after the usual wait.
            head->trafficLightTimer = 0;
        }
        // At a crossroad every waiting pedestrian counts, whatever its side.
        for (int i = 0; i < c.waiting; ++i) WaitingPedestrian(i % 2 ? 1 : 2);
        KarmaSince();
        Run(0.1f);
        EXPECT_EQ(passingHead_->IsRed(), c.turnsRed) << c.waiting << " waiting";
        if (c.turnsRed) {
            Run(4.8f);
            EXPECT_TRUE(passingHead_->IsRed());
            Run(0.2f);
            EXPECT_FALSE(passingHead_->IsRed()) << "green five seconds later";
            EXPECT_NEAR(passingHead_->trafficLightTimer, 30, 0.1f);
            Run(29.8f);
            EXPECT_FALSE(passingHead_->IsRed());
            Run(0.3f);
            EXPECT_TRUE(passingHead_->IsRed()) << "the crowd is still there thirty seconds on";
        }
        EXPECT_EQ(KarmaSince(), 0) << "no karma at a crossroad";
        TearDown();
        SetUp();
        counted_.clear();
    }
}

}  // namespace
}  // namespace traffictest
