// The patrol car in a chase and its controls: throttle and brake, the level bounds, the tilts,
// the position hold, firing, the fire button's cool-down, the steering buttons, the speed
// read-out and the camera offset.
#include <gtest/gtest.h>

#include <cmath>

#include "patrol/CamereCorrector.h"
#include "patrol/CarButtonController.h"
#include "patrol/FireController.h"
#include "patrol/SpeedometerController.h"
#include "patrol/chase/ChaseManager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/patrol/patrol_fixture.h"

namespace patroltest {
namespace {

// The chase is set up by Chase() and not in SetUp, because the last test of this fixture needs a
// road without a chase manager. The other tests call Chase() first and then change the speed,
// shots or position they care about.
class ChaseControls : public PatrolTest {
protected:
    // A road with a chase manager; the patrol car steers as in a chase.
    PoliceCarController* Chase() {
        QuietRoad(json::array({Lane(true, 1), Lane(true, 2)}));
        GameObject* manager = World::Current().CreateObject("ChaseManager");
        chase_ = manager->AddComponent<ChaseManager>();
        chase_->policeProjectile = {"Road management/RadarSphere"};  // any template will do as the shot
        chase_->policeCarAcceleration = 1;
        // The bounds are static and outlive a test's world, so they are set anew for each chase.
        ChaseManager::levelXmin = -5;
        ChaseManager::levelXmax = 9;
        PoliceCarController* patrol = PlacePatrolCar(2, 0, 0);
        // A null car is passed back to the caller, which asserts on it; gtest's fatal assertions
        // cannot be used in a function that returns a value.
        if (patrol) patrol->chaseMode = true;
        return patrol;
    }
    Ref<ChaseManager> chase_;
};

TEST_F(ChaseControls, BrakingChangesTheChaseSpeedFiveTimesAsFastAsTheThrottle) {
    PoliceCarController* patrol = Chase();
    ASSERT_NE(patrol, nullptr);
    chase_->speedInKMH = 100;
    chase_->policeCarMaxSpeed = 200;
    patrol->OnCarButton(PoliceCarController::ButtonType::Throttle);
    Run(1.0f / 60);
    const float up = chase_->speedInKMH - 100;
    // The throttle is let go before the brake is pressed, so the second frame measures braking
    // alone.
    patrol->OnCarButtonReleased(PoliceCarController::ButtonType::Throttle);
    // The ratio below divides by this, so a throttle without effect must stop the test here.
    ASSERT_GT(up, 0);
    const float before = chase_->speedInKMH;
    patrol->OnCarButton(PoliceCarController::ButtonType::Break);
    Run(1.0f / 60);
    const float down = before - chase_->speedInKMH;
    // The throttle frame starts at 100 and the brake frame at the slightly higher speed in before,
    // so the top speed cancels out and 100 / before remains. Had the throttle added 1, before
    // would be 101 and the expected ratio 500 / 101, about 4.95.
    EXPECT_NEAR(down / up, 5 * 100 / before, 0.01f) << "five times the rate (the rate scales with top / current speed)";
}

// With bounds of -5 and 9, a car at 9.5 goes to 9 - 1 = 8 and one at -5.5 to -5 + 1 = -4, while 3
// lies within them and stays. One frame must be enough for the correction.
TEST_F(ChaseControls, LeavingTheLevelBoundsPutsTheCarOneUnitInside) {
    PoliceCarController* patrol = Chase();
    ASSERT_NE(patrol, nullptr);
    struct Case {
        float x, expected;
    } cases[] = {{9.5f, 8}, {-5.5f, -4}, {3, 3}};
    for (const Case& c : cases) {
        patrol->transform()->set_position({c.x, 0, 0});
        Run(1.0f / 60);
        EXPECT_FLOAT_EQ(patrol->transform()->position().x, c.expected) << c.x;
    }
}

TEST_F(ChaseControls, TheCarHoldsItsPlaceAndItsTiltsReturnToExactlyZero) {
    PoliceCarController* patrol = Chase();
    ASSERT_NE(patrol, nullptr);
    // Height and depth are set by hand, and a second later both must equal the car's defaults;
    // only x may change through steering.
    patrol->transform()->set_position({2, 0.7f, 13});
    patrol->OnCarButton(PoliceCarController::ButtonType::Right);
    // A full second gives both tilts time to reach their limits, which the equalities below
    // require.
    Run(1);
    EXPECT_FLOAT_EQ(patrol->transform()->position().z, patrol->defaultZPos);
    EXPECT_FLOAT_EQ(patrol->transform()->position().y, patrol->defaultYPos);
    EXPECT_FLOAT_EQ(patrol->currentRotationZ, patrol->maxRotationZ);
    EXPECT_FLOAT_EQ(patrol->currentRotationY, patrol->maxRotation);
    EXPECT_GT(patrol->transform()->position().x, 2) << "steered to the right";
    patrol->OnCarButtonReleased(PoliceCarController::ButtonType::Right);
    Run(1);
    // Compared without tolerance: a tilt that stops near zero or swings around it fails.
    EXPECT_EQ(patrol->currentRotationZ, 0);
    EXPECT_EQ(patrol->currentRotationY, 0);
}

TEST_F(ChaseControls, FiringUsesTheCarsShotsAndStopsWhenTheyAreGone) {
    PoliceCarController* patrol = Chase();
    ASSERT_NE(patrol, nullptr);
    patrol->shotsLeft = 1;
    patrol->Fire();
    EXPECT_EQ(patrol->shotsLeft, 0);
    // The projectile is looked up by the last part of the template's path, the name it carries in
    // the world.
    EXPECT_NE(World::Current().Find("RadarSphere"), nullptr) << "the projectile";
    GameObject* shot = World::Current().Find("RadarSphere");
    // The first projectile is cleared away and a frame run, so one found after the second Fire()
    // could only come from that call.
    World::Current().Destroy(shot);
    Run(1.0f / 60);
    patrol->Fire();
    EXPECT_EQ(patrol->shotsLeft, 0);
    EXPECT_EQ(World::Current().Find("RadarSphere"), nullptr);
}

// Two counts are at work: the player's ammo, which the button shows, and the car's own shotsLeft.
// A press must lower both, ammo from 2 to 1 and shotsLeft from 5 to 4, and either the cool-down or
// an empty car must block it.
TEST_F(ChaseControls, TheFireButtonTakesAShotCoolsDownAndStaysGreyWithoutShots) {
    PoliceCarController* patrol = Chase();
    ASSERT_NE(patrol, nullptr);
    patrol->shotsLeft = 5;
    metrics_->SetVariable("ammo", 2);
    // The ammo is set in the metrics as well as on the player, because the test later expects both
    // to have dropped to 1.
    player_->ammo = 2;
    GameObject* o = World::Current().CreateObject("Fire");
    GameObject* active = World::Current().CreateObject("Active");
    GameObject* grey = World::Current().CreateObject("Grey");
    GameObject* fill = World::Current().CreateObject("Fill");
    auto* filler = fill->AddComponent<Image>();
    auto* count = World::Current().CreateObject("Count")->AddComponent<Text>();
    auto* fire = o->AddComponent<FireController>();
    fire->button = active;
    fire->buttonGrey = grey;
    fire->filler = filler;
    fire->shotsCount = count;
    // The button's parts are wired up before its first frame runs.
    Run(1.0f / 60);
    fire->Refresh();
    EXPECT_EQ(fire->totalShots, 2);
    EXPECT_EQ(count->text, "2");
    fire->Press();
    EXPECT_EQ(player_->ammo, 1);
    EXPECT_EQ(metrics_->GetVariable("ammo").AsInt(), 1) << "kept in the profile";
    EXPECT_EQ(patrol->shotsLeft, 4);
    EXPECT_TRUE(fire->isWaiting);
    EXPECT_TRUE(grey->activeSelf());
    EXPECT_TRUE(fill->activeSelf());
    fire->Press();
    EXPECT_EQ(player_->ammo, 1) << "no shot while cooling down";
    // Half filled after 2.5 seconds and finished after 5.1 fits a cool-down of about five seconds.
    // The halfway point reads the same whether the fill grows or shrinks.
    Run(2.5f);
    EXPECT_NEAR(filler->fillAmount, 0.5f, 0.02f);
    Run(2.6f);
    EXPECT_FALSE(fire->isWaiting);
    EXPECT_TRUE(active->activeSelf());
    // The car's own projectiles used up: the button is grey and takes nothing.
    patrol->shotsLeft = 0;
    // The player still has one round here, so the grey button can only come from the car's empty
    // count.
    fire->Refresh();
    EXPECT_FALSE(active->activeSelf());
    EXPECT_FALSE(fill->activeSelf());
    fire->Press();
    EXPECT_EQ(player_->ammo, 1);
}

TEST_F(ChaseControls, AHeldButtonSteersEveryFrameAndTheThrottleBlinksAtTopSpeedUntilLetGo) {
    PoliceCarController* patrol = Chase();
    ASSERT_NE(patrol, nullptr);
    GameObject* o = World::Current().CreateObject("Throttle");
    GameObject* glow = World::Current().CreateObject("Glow");
    GameObject* inactive = World::Current().CreateObject("Inactive");
    auto* activePart = World::Current().CreateObject("Active")->AddComponent<Image>();
    auto* button = o->AddComponent<CarButtonController>();
    button->buttonType = CarButtonController::ButtonType::Throttle;
    button->accelerationButton = true;
    button->glow = glow;
    button->inactive = inactive;
    button->activeObj = activePart->gameObject();
    PointerEventData data;
    button->OnPointerDown(data);
    EXPECT_TRUE(glow->activeSelf());
    // The press reaches the car through the button's frame update, so a frame must run before the
    // direction is checked.
    Run(1.0f / 60);
    EXPECT_EQ(patrol->directionVertical, 1);
    // Called directly, so the blinking is tested without driving the car up to its top speed.
    button->MaxSpeedReached();
    int limited = 0;
    for (int i = 0; i < 120; ++i) {
        Run(1.0f / 60);
        if (inactive->activeSelf()) ++limited;
    }
    // Over 120 frames, or two seconds, the inactive part must show for 41 to 79 of them. A part
    // that stayed on would count 120 and one that never came on 0, so only real blinking passes,
    // with room for where in its cycle it starts.
    EXPECT_GT(limited, 40);
    EXPECT_LT(limited, 80);
    button->OnPointerUp(data);
    // No frame runs in between: letting go must clear the direction within the call itself.
    EXPECT_EQ(patrol->directionVertical, 0);
    // The blinking may run on for a moment after the release; after 1.2 seconds it must have ended
    // with the active part fully opaque again.
    Run(1.2f);
    EXPECT_FALSE(button->isBlinking);
    EXPECT_FALSE(inactive->activeSelf());
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_EQ(activePart->color.a, 1);
}

// Chase() is left out on purpose, so no chase manager exists. The components' object fields stay
// unset too, so hiding must work without them.
TEST_F(ChaseControls, OutsideAChaseTheControlsHide) {
    QuietRoad(json::array({Lane(true, 1)}));
    GameObject* a = World::Current().CreateObject("Button");
    a->AddComponent<CarButtonController>();
    GameObject* b = World::Current().CreateObject("Fire");
    b->AddComponent<FireController>();
    GameObject* c = World::Current().CreateObject("Speed");
    c->AddComponent<SpeedometerController>();
    Run(1.0f / 60);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(c->activeSelf());
}

// Both functions are static and take plain numbers, so no world or fixture is needed.
TEST(ChaseReadouts, TheSpeedIsTruncatedAndTheCameraMovesForTheAspectRatio) {
    struct Speed {
        float moveSpeed;
        int shown;
    } speeds[] = {{18.3333f, 109}, {18.3334f, 110}, {0, 0}, {20.99f, 125}};
    // The factor 6 turns 18.3333 into 109.9998, shown as 109, and 18.3334 into 110.0004, shown as
    // 110. Rounding would give 110 for both, and 126 instead of 125 for 20.99.
    for (const Speed& s : speeds) EXPECT_EQ(SpeedometerController::ShownValue(s.moveSpeed, 6), s.shown) << s.moveSpeed;
    struct Screen {
        float w, h;
        bool left;
        float x;
    } screens[] = {{1080, 2160, true, 3}, {1080, 2160, false, 3}, {1080, 1920, true, 3 + (2 - 1920.0f / 1080) / 0.115f},
                   {1080, 1920, false, 3 - (2 - 1920.0f / 1080) / 0.115f}, {1080, 2400, true, 3 + (2 - 2400.0f / 1080) / 0.115f}};
    // At a height-to-width ratio of 2 the camera keeps its base x of 3. At 1920 / 1080 the ratio
    // falls short by 0.222, and 0.222 / 0.115 is about 1.93, so x becomes 4.93 with the left flag
    // and 1.07 without it. A taller screen of 2400 turns the sign around.
    for (const Screen& s : screens)
        EXPECT_NEAR(CamereCorrector::CameraX(3, s.left, s.w, s.h), s.x, 1e-4f) << s.w << "x" << s.h << " " << s.left;
}

}  // namespace
}  // namespace patroltest
