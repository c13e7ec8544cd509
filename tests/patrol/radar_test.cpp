// The radar on the patrol car and the roadside cameras: intervals from the upgrade levels, the
// hidden device at level 0, the countdowns, the first car in the beam only, the pause, and the
// measuring sphere.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/text.h"
#include "tests/patrol/patrol_fixture.h"

namespace patroltest {
namespace {

// Builds a quiet two-lane road with a patrol car and one roadside camera, then steers the speed
// measuring through the countdown fields and direct checks. A test calls UseCar first, since the
// device levels come from it, then Road(), which fills pack_; after that MobileOf and Camera()
// find the devices. CarInBeam puts a standing car where a device's beam crosses a lane, and Run
// lets frames pass so that the countdowns can act. The results are read from the car's
// lastRadarKmh and violations and from each device's currentDelay.
class Radar : public PatrolTest {
protected:
    // One lane each way; the patrol car at the passing lanes' roadside facing the oncoming
    // traffic; one roadside camera beyond the oncoming lane.
    PoliceCarController* Road() {
        QuietRoad(json::array({Lane(true, 1, true), Lane(false, 1, true)}),
                  {{"spots", json::array({{{"name", "Camera"}, {"position", {-6.5, 0, 40}}}})}});
        GameObject* cameras = World::Current().CreateObject("Cameras");
        pack_ = cameras->AddComponent<RadarPackController>();
        return PlacePatrolCar(6, 0, 180);
    }
    static RadarController* MobileOf(PoliceCarController* patrol) {
        Transform* unit = patrol ? patrol->transform()->Find("MobileRadar") : nullptr;
        return unit ? unit->gameObject()->GetComponent<RadarController>() : nullptr;
    }
    RadarController* Camera() const {
        return pack_ && !pack_->radars.empty() ? pack_->radars.front().Get() : nullptr;
    }
    // Where a device's beam crosses the line x = laneX.
    static Vec3 BeamAt(const RadarController& radar, float laneX) {
        Transform* beam = radar.trailPoint->transform();
        // Solves o.x + d.x * t = laneX for t, so the beam must not run parallel to the road (d.x
        // not zero). From x = 6 with d.x = -0.5, lane x = 2 gives t = 8.
        Vec3 o = beam->position(), d = beam->forward();
        float t = (laneX - o.x) / d.x;
        return o + d * t;
    }
    // A car standing on lane x where the beam crosses it, `along` further along the road.
    CarController* CarInBeam(const RadarController& radar, float laneX, bool passing, float along = 0) {
        // Of the crossing point just the z is used; its height is dropped because the car stands
        // on the road.
        Vec3 at = BeamAt(radar, laneX);
        CarController* car = PlaceCar(kSedan, 1, laneX, at.z + along, passing);
        Run(1.0f / 60);
        Cruise(car, 0);
        return car;
    }
    Ref<RadarPackController> pack_;
};

TEST_F(Radar, IntervalsComeFromTheUpgradeLevelsAndTheSpecialCarsAreFixed) {
    auto radarRows = dictionary_->GetTableData<DictTypes::following_radar_upgrade>();
    auto cameraRows = dictionary_->GetTableData<DictTypes::following_camera_upgrade>();
    // Car 10 gets 59 and 79 whatever levels are passed in, while car 1 gets exactly the levels it
    // is given.
    struct Case {
        int car, radarLevel, cameraLevel;
        int expectRadarLevel, expectCameraLevel;
    } cases[] = {{10, 0, 0, 59, 79}, {10, 3, 4, 59, 79}, {1, 3, 4, 3, 4}, {1, 1, 12, 1, 12}};
    for (const Case& c : cases) {
        UseCar(c.car, c.radarLevel, c.cameraLevel);
        PoliceCarController* patrol = Road();
        RadarController* mobile = MobileOf(patrol);
        ASSERT_NE(mobile, nullptr);
        ASSERT_NE(Camera(), nullptr);
        EXPECT_EQ(mobile->Level(), c.expectRadarLevel);
        EXPECT_EQ(Camera()->Level(), c.expectCameraLevel);
        // Levels count from 1 and rows from 0, so level 3 reads row 2. No case may expect level 0
        // here, as the index would wrap round.
        EXPECT_EQ(mobile->delay, static_cast<float>(radarRows[static_cast<size_t>(c.expectRadarLevel - 1)]->car_per_min));
        EXPECT_EQ(pack_->delay, static_cast<float>(cameraRows[static_cast<size_t>(c.expectCameraLevel - 1)]->car_per_min));
        // The first countdown is a whole number below the interval.
        EXPECT_GE(mobile->currentDelay, 0);
        // An interval of 10 allows a first countdown of 0 to 9.
        EXPECT_LE(mobile->currentDelay, mobile->delay - 1);
        EXPECT_LE(pack_->currentDelay, pack_->delay - 1);
    }
}

TEST_F(Radar, ADeviceAtLevelZeroIsHiddenAndNeverMeasures) {
    UseCar(1, 0, 0);
    PoliceCarController* patrol = Road();
    RadarController* mobile = MobileOf(patrol);
    ASSERT_NE(mobile, nullptr);
    EXPECT_FALSE(mobile->gameObject()->activeSelf());
    EXPECT_FALSE(pack_->gameObject()->activeSelf()) << "the pack hides with its countdown";
    EXPECT_FALSE(pack_->timerGroup->activeInHierarchy());
    // The beam's transform still gives a place to put the car although the device is inactive, so
    // a measurement would show up if one were made.
    CarController* car = CarInBeam(*mobile, 2, true);
    Run(3);
    EXPECT_EQ(car->lastRadarKmh, 0);
}

TEST_F(Radar, OnlyTheFirstCarInTheBeamIsMeasuredAndTheVerdictComesAtTheHit) {
    // Camera level 0 hides the pack, which leaves the mobile radar as the one device that could
    // measure either car.
    UseCar(1, 1, 0);
    PoliceCarController* patrol = Road();
    RadarController* mobile = MobileOf(patrol);
    ASSERT_NE(mobile, nullptr);
    // Keeps the radar from firing during the frames that CarInBeam runs while the two cars are set
    // up.
    mobile->currentDelay = 100;
    CarController* near = CarInBeam(*mobile, 2, true);
    // The beam starts at the patrol car's side, near x = 6, and meets x = 2 before x = -2, so this
    // car is the second one in it.
    CarController* far = CarInBeam(*mobile, -2, false);
    near->speedInKMH = near->defaultLevelSpeedInKMH + 25;  // speedInKMH follows finalSpeed while driving
    mobile->currentDelay = 0;
    GameManager::gamePaused = true;  // nothing moves: the speeds stay as set
    EXPECT_TRUE(mobile->Check());
    GameManager::gamePaused = false;
    // The reading is rounded up: 105.2 km/h would be stored as 106.
    EXPECT_EQ(near->lastRadarKmh, static_cast<int>(std::ceil(near->defaultLevelSpeedInKMH + 25)));
    EXPECT_EQ(near->violations, (std::vector<int>{31})) << "recorded before the sphere arrives";
    EXPECT_EQ(far->lastRadarKmh, 0);
    // Exact equality holds because no frame has run since Check() restarted the countdown; an
    // interval of 7.5 would restart at 7.
    EXPECT_EQ(mobile->currentDelay, std::floor(mobile->delay));
    EXPECT_TRUE(mobile->timerGroup->activeSelf());
    EXPECT_NE(World::Current().Find("RadarSphere"), nullptr) << "the sphere flies to the car";
    Run(0.6f);
    EXPECT_EQ(World::Current().Find("RadarSphere"), nullptr) << "and is gone after it arrived";
}

TEST_F(Radar, AReadyRadarTriesEveryFrameAndMeasuresTheNextCarThatComes) {
    UseCar(1, 1, 0);
    PoliceCarController* patrol = Road();
    RadarController* mobile = MobileOf(patrol);
    ASSERT_NE(mobile, nullptr);
    mobile->currentDelay = 0;
    Run(0.5f);
    // An empty beam must not restart the interval, or the next car could pass unmeasured.
    EXPECT_EQ(mobile->currentDelay, 0) << "nothing in the beam: still ready";
    EXPECT_FALSE(mobile->timerGroup->activeSelf());
    CarController* car = CarInBeam(*mobile, 2, true);
    Run(1.0f / 60);
    EXPECT_GT(car->lastRadarKmh, 0);
    // The measurement may fall in the frame inside CarInBeam or in the one after it, so the
    // tolerance leaves room for a frame or two of counting.
    EXPECT_NEAR(mobile->currentDelay, std::floor(mobile->delay), 0.05f) << "restarted at the whole interval";
}

TEST_F(Radar, DuringAPauseNeitherTheRadarNorThePackCountsDown) {
    UseCar(1, 1, 1);
    PoliceCarController* patrol = Road();
    RadarController* mobile = MobileOf(patrol);
    ASSERT_NE(mobile, nullptr);
    mobile->currentDelay = 2;
    pack_->currentDelay = 2;
    GameManager::gamePaused = true;
    // Three seconds is longer than the two left on both countdowns, so either would have run out
    // had the pause not held it.
    Run(3);
    EXPECT_EQ(mobile->currentDelay, 2);
    EXPECT_EQ(pack_->currentDelay, 2);
    GameManager::gamePaused = false;
    Run(1.1f);
    // 2 - 1.1 leaves 0.9, and the tolerance is a little more than one frame of 1/60 s. The timer
    // text rounds the same 0.9 up to 1.
    EXPECT_NEAR(mobile->currentDelay, 0.9f, 0.02f);
    EXPECT_NEAR(pack_->currentDelay, 0.9f, 0.02f);
    EXPECT_EQ(mobile->timer->text, "1") << "the seconds left, taken up to the whole second";
}

TEST_F(Radar, ACameraGivesTheCarInItsBeamTheCameraChanceAndRestartsThePack) {
    UseCar(1, 0, 1);
    Road();
    RadarController* camera = Camera();
    ASSERT_NE(camera, nullptr);
    pack_->currentDelay = 1000;  // only the test's checks
    int recorded = 0;
    const int restartsBefore = pack_->restarts();
    for (int i = 0; i < 200; ++i) {
        CarController* car = CarInBeam(*camera, -2, false);
        // Cleared so that what is found afterwards can come from nothing but this check.
        car->violations.clear();
        // The check succeeds for each car in the beam, whether or not a violation is recorded.
        EXPECT_TRUE(camera->CheckStationary());
        if (!car->violations.empty()) ++recorded;
        // The car has to go before the next round, or it would stay in the beam ahead of the new
        // one.
        World::Current().Destroy(car->gameObject());
        Run(1.0f / 60);
    }
    // Exactly 200 more restarts shows that the pack's own countdown never fired in between: each
    // check restarts it, and a round lasts just two frames.
    EXPECT_EQ(pack_->restarts(), restartsBefore + 200);
    EXPECT_NEAR(pack_->currentDelay, std::floor(pack_->delay), 0.05f);
    // 30 in 100 makes 60 of 200; the bounds leave 20 either way, about three standard deviations.
    EXPECT_GT(recorded, 40) << "about 30 of 100";
    EXPECT_LT(recorded, 80);
}

}  // namespace
}  // namespace patroltest
