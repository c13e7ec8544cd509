// Road hazards and props: reporting hazards for karma, a car's splash, shake and skid, trash
// cans on fire, street lamps by day and night, the speed-limit sign and the chase obstacle.
#include <gtest/gtest.h>

#include <cmath>

#include "career/PlayerData.h"
#include "inspection/FineBadge.h"
#include "platform/animation/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/traffic/traffic_fixture.h"
#include "traffic/DistanceToTarget.h"
#include "traffic/RoadProps.h"
#include "traffic/hazards/PuddleController.h"
#include "traffic/hazards/RoadHoleController.h"
#include "traffic/hazards/RoadObstacleController.h"
#include "traffic/hazards/RoadOilCarController.h"
#include "traffic/hazards/RoadOilController.h"
#include "traffic/hazards/SpeedLimitSign.h"
#include "traffic/hazards/SpeedZoneController.h"
#include "traffic/hazards/StreetLightController.h"
#include "traffic/hazards/TrashCanController.h"
#include "traffic/pedestrians/PedestrianController.h"
#include "ui/BarController.h"
#include "ui/PopupGUI.h"

namespace traffictest {
namespace {

// A car of each type in the shipped dictionary.
int HazardCarOfType(int type) {
    // Maps a car type to a dictionary ID of that type. A type outside 1 to 9 makes at() throw, so
    // a wrong number ends the test instead of placing some other car.
    static const std::map<int, int> cars = {{1, 1},  {2, 8},  {3, 13}, {4, 17}, {5, 21},
                                            {6, 25}, {7, 31}, {8, 34}, {9, 39}};
    return cars.at(type);
}

json HazardLane(bool passing, int number) {
    return {{"passingLane", passing}, {"lineNumber", number}};
}

// Fixture for a road with nothing on it but what a test puts there. QuietRoad builds the scene,
// PlaceHazard and DrivingCar set up an encounter, and karma() reads the profile that the
// coordinator's icons pay into. Tests with several cases call QuietRoad again for a new scene, so
// pointers from the previous case must not be used after that.
class HazardTest : public TrafficTest {
protected:
    // The base SetUp comes first because it provides hub_ and global_, which the lines after it
    // use.
    void SetUp() override {
        TrafficTest::SetUp();
        // The profile's karma without its start-up (server, notifications, stored values).
        playerData_ = hub_->AddComponent<PlayerData>();
        playerData_->set_enabled(false);
        // Game code reaches the profile through global_, so karma() reads the same object that a
        // report changes.
        global_->PlayerData = playerData_;
    }

    // A quiet road: the spawners are held so the test places every car; the coordinator gets
    // a karma bar to fly its icons to.
    void QuietRoad(json extra = json::object()) {
        json layout = {{"length", 400}, {"lanes", json::array({HazardLane(true, 1)})}, {"lampEvery", 0}};
        // A key in extra replaces the default value as a whole: passing lampEvery 20 puts lamps on
        // the road, and passing lanes drops the single default lane.
        for (auto& [k, v] : extra.items()) layout[k] = v;
        BuildRoad(layout);
        // This has to follow BuildRoad, because creating a GameManager turns car generation back
        // on.
        CarSpawner::set_generateCars(false);
        GameObject* bar = World::Current().CreateObject("Bar");
        auto* controller = bar->AddComponent<BarController>();
        for (const char* marker : {"Angel", "Demon"}) {
            GameObject* m = World::Current().CreateObject(marker);
            m->transform()->SetParent(bar->transform(), false);
            (std::string(marker) == "Angel" ? controller->angel : controller->demon) = m;
        }
        gameManager_ = World::Current().FindObjectOfType<GameManager>();
        // The bar is made after the road and its manager, so it is connected by hand. Without it
        // the icons would have no marker to fly to.
        gameManager_->barController = controller;
        gameManager_->barPopup = bar->transform();
        // The first hazards of the shift are not this test's.
        Run(0.05f);
        // These are tags, written with a space, while PlaceHazard takes template names such as
        // RoadHole. Removal is immediate so that a hazard the test places next is the one its
        // searches find.
        for (const char* tag : {"Puddle", "Road Hole", "Road Oil"})
            for (GameObject* o : World::Current().FindGameObjectsWithTag(tag))
                World::Current().DestroyImmediate(o);
    }

    static GameObject* PlaceHazard(const std::string& name, Vec3 at) {
        return Instantiate(*Resources::LoadTemplate("Road management/" + name), at, Quat{});
    }

    // Puts the car in lane 1 at x = 2, the same x at which the tests lay their hazards, so it
    // drives straight over them. At speed 10 from z = -20 it meets a hazard at z = 0 after about
    // two seconds.
    CarController* DrivingCar(int carDictID, float z, float worldSpeed = 10) {
        CarController* car = PlaceCar(carDictID, 1, 2, z);
        car->defaultSpeed = worldSpeed;
        car->SuddenSpeedChange(worldSpeed);
        return car;
    }

    // A pedestrian standing still (the road has no waypoints for it) with stand-in clips.
    static GameObject* Pedestrian(Vec3 at) {
        GameObject* walker = World::Current().CreateObject("Walker");
        walker->tag = "Pedestrian";
        walker->transform()->set_position(at);
        auto* animator = walker->AddComponent<Animator>();
        // Jump has to be among the states, because the splash test recognises a splashed walker by
        // its current state.
        for (const char* state : {"Walk", "Run", "Idle", "Jump"})
            animator->states.push_back({state, "ThingPoint", 1});
        // A bystander: it stands where it is put (its walking switched off) and still jumps.
        walker->AddComponent<PedestrianController>()->set_enabled(false);
        return walker;
    }

    int karma() const { return playerData_->karma; }

    PlayerData* playerData_ = nullptr;
    GameManager* gameManager_ = nullptr;
};

TEST_F(HazardTest, AReportedHazardIsGoneAndGivesOneKarmaWhenTheIconArrives) {
    for (const char* hazard : {"Puddle", "RoadHole", "RoadOil"}) {
        QuietRoad();
        playerData_->karma = 0;
        GameObject* o = PlaceHazard(hazard, {2, 0, 10});
        // The reference turns false once the object is destroyed, which makes it possible to ask
        // after the hazard without touching a dead pointer.
        Ref<GameObject> alive(o);
        // Two taps on the same frame report it once.
        gameManager_->HandleTap(o);
        gameManager_->HandleTap(o);
        // One frame lets the removal requested by the tap take effect.
        Run(1.0f / 60);
        EXPECT_FALSE(alive) << hazard << " is gone after the report";
        Run(1.8f);
        EXPECT_EQ(karma(), 0) << hazard << ": the karma changes only when the icon arrives";
        // This brings the time to about 2.2 seconds after the taps, just past the icon's flight of
        // about two seconds.
        Run(0.4f);
        EXPECT_EQ(karma(), 1) << hazard;
        // Three more seconds are enough for a second icon to arrive, had the second tap sent one.
        Run(3);
        EXPECT_EQ(karma(), 1) << hazard << " earns karma once";
    }
}

// The zone has a volume of its own around the hole. A ray that stopped at the zone would make
// hazards inside it impossible to report.
TEST_F(HazardTest, ATapReachesAHazardLyingInAUTurnZone) {
    QuietRoad({{"lanes", json::array({HazardLane(true, 1), HazardLane(false, 1)})},
               {"turnAroundZones", json::array({40})}});
    GameObject* zone = World::Current().FindWithTag("Turn Around Zone");
    ASSERT_NE(zone, nullptr);
    Vec3 inside = zone->transform()->position();
    GameObject* hole = PlaceHazard("RoadHole", {inside.x, 0.015f, inside.z});
    // No frame runs between placing the hole and casting the ray, so physics has to be told about
    // the new position explicitly.
    Physics::SyncTransforms();
    // The tap's ray, from the camera's side above the road.
    Vec3 eye = inside + Vec3{0, 9, -12};
    RaycastHit hit;
    // The eye is 9 above and 12 behind the target, exactly 15 away, so a reach of 100 is ample.
    ASSERT_TRUE(
        Physics::Raycast(eye, (inside - eye).Normalized(), 100, LayerMask::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.gameObject, hole) << "not " << hit.gameObject->name;
}

// The reach lies between 6 and 7 units: a walker at 6 is splashed and one at 7 is not. In the last
// case the walker at 3 is enough for the violation while the one at 8 stays calm. The splash
// itself appears even with nobody near.
TEST_F(HazardTest, APuddleSplashesOnlyThePedestriansWithinReach) {
    struct Case {
        std::vector<float> pedestrianDistances;
        bool splashed;
    } cases[] = {{{}, false}, {{7.0f}, false}, {{6.0f}, true}, {{8.0f, 3.0f}, true}};
    for (const Case& c : cases) {
        QuietRoad();
        GameObject* puddle = PlaceHazard("Puddle", {2, 0, 0});
        std::vector<Animator*> walkers;
        // The puddle lies at x = 2, so adding d to 2 makes d the distance from its middle.
        for (float d : c.pedestrianDistances)
            walkers.push_back(Pedestrian({2 + d, 0, 0})->GetComponent<Animator>());
        CarController* car = DrivingCar(8, -20);
        bool splash = false;
        std::vector<bool> jumped(walkers.size(), false);
        // Three seconds cover the two seconds of approach and the splash. Splash and jump are
        // looked for on each frame and remembered, since both may be over by the end of the loop.
        for (int frame = 0; frame < 3 * 60; ++frame) {
            Run(1.0f / 60);
            splash |= World::Current().Find("Splash") != nullptr;
            for (size_t i = 0; i < walkers.size(); ++i)
                jumped[i] = jumped[i] || walkers[i]->currentState() == "Jump";
        }
        EXPECT_TRUE(splash) << "the car splashes";
        EXPECT_EQ(car->wontStop, c.splashed) << c.pedestrianDistances.size() << " pedestrians";
        // Violation 36 is recorded once even when several walkers stand by, and not at all when
        // none is within reach.
        EXPECT_EQ(car->violations, c.splashed ? std::vector<int>{36} : std::vector<int>{});
        for (size_t i = 0; i < walkers.size(); ++i)
            EXPECT_EQ(jumped[i], c.pedestrianDistances[i] <= 6.5f)
                << "a pedestrian " << c.pedestrianDistances[i] << " away";
        EXPECT_NE(World::Current().Find("Puddle"), nullptr) << "the puddle stays";
        if (c.splashed) {
            // Told to stop, the driver who splashed the pedestrians flees.
            car->ParkCar();
            EXPECT_TRUE(car->isPursuited);
            // Violation 28 is added by the flight from ParkCar, after the 36 from the puddle, so
            // the order matters here.
            EXPECT_EQ(car->violations, (std::vector<int>{36, 28}));
        }
        (void)puddle;
    }
}

// Drives one car of each type over oil. Which types skid is asked of RoadOilController::Skids, so
// the test checks that what happens on the road agrees with that rule. A skidding car is moved
// under a new parent object, and the appearance of that parent marks time zero for the checks that
// follow.
TEST_F(HazardTest, OnlyTheLightKindsSkidOnOilAndBlowUpStillSliding) {
    for (int type = 1; type <= 9; ++type) {
        QuietRoad();
        playerData_->karma = 0;
        PlaceHazard("RoadOil", {2, 0, 0});
        // At speed 12 from z = -15 the car reaches the oil after 1.25 seconds, well inside the
        // three seconds of the loop.
        CarController* car = DrivingCar(HazardCarOfType(type), -15, 12);
        Ref<CarController> alive(car);
        // The name is built now, while the car certainly exists, and is used to find the parent
        // that the skid creates.
        std::string parentName = "Parent-" + car->gameObject()->name;
        bool skids = RoadOilController::Skids(type);
        GameObject* skid = nullptr;
        for (int frame = 0; frame < 3 * 60 && !skid; ++frame) {
            Run(1.0f / 60);
            skid = World::Current().Find(parentName);
        }
        if (!skids) {
            EXPECT_EQ(skid, nullptr) << "type " << type << " drives through";
            // A type that drives through gets another 2.5 seconds, longer than the 1.6 after which
            // a skidding car blows up.
            Run(2.5f);
            ASSERT_TRUE(alive);
            EXPECT_FALSE(car->carIsParked);
            EXPECT_EQ(karma(), 0) << "type " << type;
            continue;
        }
        ASSERT_NE(skid, nullptr) << "type " << type << " skids";
        float carZ = car->transform()->position().z;
        // One frame lets the removed collider and rigidbody disappear before they are looked for.
        // At speed 12 a frame is worth 0.2 units, inside the tolerance of 0.5 below.
        Run(1.0f / 60);
        EXPECT_NEAR(car->transform()->position().z, carZ, 0.5f) << "it turns round where it is";
        EXPECT_EQ(car->transform()->parent(), skid->transform());
        EXPECT_TRUE(car->carIsParked);
        EXPECT_EQ(car->GetComponent<BoxCollider>(), nullptr) << "out of traffic";
        EXPECT_EQ(car->GetComponent<Rigidbody>(), nullptr);
        // The car drove towards positive z, so a forward z near -1 means half a turn.
        EXPECT_LT(skid->transform()->forward().z, -0.99f) << "turned round";
        float speed = car->finalSpeed;
        EXPECT_GT(speed, 5);
        EXPECT_FLOAT_EQ(skid->GetComponent<RoadOilCarController>()->speed, speed);
        float z = skid->transform()->position().z;
        Run(1.0f);
        // The position still grows along z although the skid now faces the other way: the slide
        // keeps the old direction of travel and the speed taken over from the car.
        EXPECT_NEAR(skid->transform()->position().z - z, speed, 0.3f) << "it slides on at the car's speed";
        EXPECT_TRUE(alive) << "not yet blown up at 1.0 s";
        // About 1.7 seconds have passed since the skid began, which is just after the explosion.
        Run(0.7f);
        EXPECT_FALSE(alive) << "type " << type << " blew up at 1.6 s";
        EXPECT_NE(World::Current().Find("Explosion"), nullptr);
        Run(0.6f);
        EXPECT_EQ(karma(), -1) << "type " << type;
    }
}

// Follows the car's height through four seconds: about two to reach the hole, the rest for the
// shaking to finish. Highest and lowest are tracked over the whole drive because the final
// position alone would not show a bounce.
TEST_F(HazardTest, ARoadHoleShakesTheCarAndLeavesItOnTheRoad) {
    QuietRoad();
    Ref<GameObject> hole(PlaceHazard("RoadHole", {2, 0, 0}));
    CarController* car = DrivingCar(8, -20);
    float road = car->transform()->position().y;
    float highest = road, lowest = road;
    int raisedFrames = 0;
    bool shook = false;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        Run(1.0f / 60);
        float y = car->transform()->position().y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
        // Counts frames within 0.01 of the full height of 0.3. Five bounces of 0.065 seconds make
        // 0.325 seconds, or about 19 frames at 60 a second, so asking for 10 leaves room for the
        // frames of rising and falling.
        if (y > road + 0.29f) ++raisedFrames;
        shook |= car->isShaking();
    }
    EXPECT_TRUE(shook);
    EXPECT_NEAR(highest, road + 0.3f, 1e-3f);
    EXPECT_GE(lowest, road - 1e-3f) << "never sinks into the road";
    EXPECT_GE(raisedFrames, 10) << "five bounces of about 0.065 s each are seen";
    EXPECT_FALSE(car->isShaking());
    // The shaking may tilt the car, so its up direction is checked as well as its height.
    EXPECT_NEAR(car->transform()->up().y, 1, 1e-4f) << "upright again";
    EXPECT_TRUE(hole) << "the hole stays";
}

TEST_F(HazardTest, StreetLampsAreOffByDayAndLitAtNight) {
    for (bool night : {false, true}) {
        // Shares of 0 and 100 take chance out of the time of day. They are set before the road is
        // built because the manager decides between day and night when it is created.
        settings_->nightModePrc = night ? 100 : 0;
        QuietRoad({{"lampEvery", 20}});
        auto lamps = World::Current().FindObjectsOfType<StreetLightController>(true);
        // A road of 400 with a lamp every 20 has room for at least ten. Without this check the
        // loop below would pass on a road with no lamps.
        ASSERT_GE(lamps.size(), 10u);
        for (StreetLightController* lamp : lamps) {
            EXPECT_EQ(lamp->lit(), night);
            ASSERT_TRUE(lamp->glow);
            EXPECT_EQ(lamp->glow->emissionColor == Color::Black(), !night) << "the head glows only while lit";
        }
        int pointLights = 0;
        for (Light* l : World::Current().FindObjectsOfType<Light>())
            pointLights += l->type == Light::Type::Point;
        EXPECT_EQ(pointLights, night ? static_cast<int>(lamps.size()) : 0)
            << "real point lights on the road at night";
        // A lamp that comes later (a chase tile's) follows the time of day too.
        GameObject* later = traffic::PlaceRoadProp("lamp_post", {6, 0, 60}, true, 0, nullptr);
        // A frame is needed for the new lamp to start and take up the time of day.
        Run(1.0f / 60);
        auto* controller = later->GetComponent<StreetLightController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->lit(), night);
    }
}

// The cases show the order in which the limit is chosen. Road2 shows its own 40 despite the
// setting of 60, and Road6 shows 110 with no setting. Byway takes the setting, 60 or 75; with the
// setting at 0 it falls back to the previous 50, and with both at 0 the sign is hidden.
TEST_F(HazardTest, TheSignShowsTheRoadsBaseSpeed) {
    struct Case {
        const char* scene;
        float setting;
        float previous;  // what the blackboard held before
        int shown;       // 0: the sign is hidden
    } cases[] = {{"Road1", 60, 0, 60}, {"Road2", 60, 0, 40}, {"Road6", 0, 0, 110}, {"Byway", 60, 0, 60},
                 {"Byway", 75, 0, 75}, {"Byway", 0, 0, 0},   {"Byway", 0, 50, 50}};
    for (const Case& c : cases) {
        // Both values are in place before BuildRoad, because the sign works out its limit as the
        // scene comes up.
        settings_->speedLimit = c.setting;
        variables_->speedLimit = c.previous;
        BuildRoad({{"lanes", json::array({HazardLane(true, 1)})}, {"lampEvery", 0}}, c.scene);
        // Inactive objects are included in the search, since a sign with nothing to show may be
        // switched off.
        auto* sign = World::Current().FindObjectOfType<SpeedLimitSign>(true);
        ASSERT_NE(sign, nullptr) << c.scene;
        EXPECT_EQ(sign->SignValue(), c.shown) << c.scene << " with the setting " << c.setting;
        EXPECT_EQ(sign->signValue->gameObject()->activeSelf(), c.shown != 0);
        for (auto& part : sign->childs) EXPECT_EQ(part->activeSelf(), c.shown != 0) << part->name;
        EXPECT_FLOAT_EQ(variables_->speedLimit, static_cast<float>(c.shown))
            << "the blackboard holds what the sign shows";
    }
}

// The zone is created after the road and its sign, so the sign has to find the zones when its
// limit changes and cannot rely on those present at the start.
TEST_F(HazardTest, TheSignWritesItsLimitIntoTheSpeedZones) {
    QuietRoad();
    GameObject* zoneObject = World::Current().CreateObject("Zone");
    auto* zone = zoneObject->AddComponent<SpeedZoneController>();
    EXPECT_EQ(zone->speedZoneLimit, 40);
    auto* sign = World::Current().FindObjectOfType<SpeedLimitSign>();
    ASSERT_NE(sign, nullptr);
    sign->UpdateSpeedLimits(62.5f);
    // The sign's text keeps the fraction, while SignValue and the zone hold the whole number 62.
    EXPECT_EQ(sign->signValue->text, "62.5");
    EXPECT_EQ(sign->SignValue(), 62);
    EXPECT_EQ(zone->speedZoneLimit, 62);
    sign->UpdateSpeedLimits(90);
    EXPECT_EQ(sign->signValue->text, "90");
    EXPECT_EQ(zone->speedZoneLimit, 90);
}

// Checks the throw by itself first, then the whole behaviour with a driver. The flight lasts one
// second: at 0.5 seconds the cigarette is halfway between from and into, and at 1.1 it lies still
// in the can.
TEST_F(HazardTest, TheInvadersCigaretteFliesIntoTheCanAndTheCanBurns) {
    QuietRoad({{"trashCans", json::array({30})}});
    auto cans = World::Current().FindObjectsOfType<TrashCanController>();
    ASSERT_EQ(cans.size(), 1u);
    TrashCanController* can = cans[0];
    EXPECT_FALSE(can->onFire());
    Vec3 from = can->transform()->position() + Vec3{-6, 1.5f, -3};
    Vec3 into = can->transform()->position() + Vec3::Up();
    can->DropCigarettePublic(from);
    GameObject* cigarette = World::Current().Find("Cigarette");
    ASSERT_NE(cigarette, nullptr);
    Run(0.5f);
    EXPECT_LT(Distance(cigarette->transform()->position(), (from + into) * 0.5f), 0.15f)
        << "a straight flight";
    Run(0.6f);
    EXPECT_LT(Distance(cigarette->transform()->position(), into), 1e-3f);
    // The total is now 3.2 seconds, one of flight and two of lying there, with a little to spare.
    Run(2.1f);
    EXPECT_EQ(World::Current().Find("Cigarette"), nullptr) << "gone two seconds after landing";

    // A trash-can invader stops by the can, throws, and the can burns for the rest of the scene.
    CarController* smoker = PlaceCar(8, 1, 2, -60);
    smoker->trashCanInvader = true;
    smoker->triedToOvertakeACar = true;
    Run(12);
    EXPECT_EQ(smoker->violations, std::vector<int>{39});
    EXPECT_TRUE(can->onFire());
    auto* flames = can->fire->GetComponent<ParticleSystem>();
    ASSERT_NE(flames, nullptr);
    EXPECT_TRUE(flames->isPlaying());
    // A fire with a limited life would probably have gone out within these twenty seconds.
    Run(20);
    EXPECT_TRUE(can->onFire());
}

// A gauge of 10 or less, or none at all, resumes the chase from 15, and a larger one is kept, so
// 10 becomes 15 but 10.5 stays. The contacts then show that a wreck needs both a chase scene and
// the police car's tag; if either is lacking, nothing in the shared state changes.
TEST_F(HazardTest, TheObstacleWrecksTheChaseOnceAndKeepsTheDistanceLeft) {
    struct Case {
        float gauge;  // -1: no gauge
        float resume;
    } cases[] = {{-1, 15}, {0, 15}, {10, 15}, {10.5f, 10.5f}, {240, 240}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RoadObstacleController::DistanceToResumeFrom(c.gauge), c.resume) << c.gauge;

    struct Contact {
        bool chaseScene;
        const char* tag;
        float gauge;  // -1: no gauge in the scene
        bool wrecks;
        float resume;
    } contacts[] = {{true, "Police Car", -1, true, 15},
                    {true, "Police Car", 6, true, 15},
                    {true, "Police Car", 180, true, 180},
                    {false, "Police Car", 180, false, -1},
                    {true, "Car", -1, false, -1}};
    for (const Contact& c : contacts) {
        QuietRoad();
        if (c.gauge >= 0) {
            auto* gauge = World::Current().CreateObject("Gauge")->AddComponent<DistanceToTarget>();
            gauge->currentDistance = c.gauge;
        }
        // Set after QuietRoad, which holds the spawners. Car generation is switched on here so
        // that the wreck turning it off can be seen.
        CarSpawner::chaseMode = c.chaseScene;
        CarSpawner::set_generateCars(true);
        // The values -1 and 7 are markers: where no wreck happens they must still be there
        // afterwards.
        variables_->distanceToTarget = -1;
        variables_->wreckedCarID = 7;
        GameObject* obstacle = PlaceHazard("RoadObstacle", {2, 0, 0});
        // The window host, with a stand-in for the wreck window (the chase's own comes with it).
        auto* host = Instantiate(*Resources::LoadTemplate("ui/PopupGUI"))->GetComponent<PopupGUI>();
        host->chaseWreakagePopup.path = "ui/SettingsWindow";
        global_->popupGUI = host;
        GameObject* player = World::Current().CreateObject("Player");
        player->tag = c.tag;
        player->transform()->set_position({2, 0, -10});
        player->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
        // A kinematic body without gravity lets the test move the player by hand while its
        // contacts are still noticed.
        auto* body = player->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        // Sixty steps of 0.3 carry the player 18 units, from z = -10 to z = 8, right through the
        // obstacle at 0.
        for (int frame = 0; frame < 60; ++frame) {
            player->transform()->set_position(player->transform()->position() + Vec3{0, 0, 0.3f});
            Run(1.0f / 60);
        }
        EXPECT_EQ(GameManager::chaseEnded, c.wrecks)
            << c.tag << (c.chaseScene ? " in a chase" : " on patrol");
        EXPECT_EQ(GameManager::blockScreenTouches, c.wrecks);
        EXPECT_EQ(CarSpawner::generateCars(), !c.wrecks);
        EXPECT_FLOAT_EQ(variables_->distanceToTarget, c.resume);
        EXPECT_EQ(variables_->wreckedCarID, c.wrecks ? 0 : 7);
        EXPECT_EQ(host->container->children().size(), c.wrecks ? 1u : 0u) << "the wreck window opens";
        if (c.wrecks) {
            // Another obstacle met in the same crash changes nothing more.
            GameManager::blockScreenTouches = false;
            variables_->distanceToTarget = 99;
            obstacle->GetComponent<RoadObstacleController>()->Wreck();
            EXPECT_FALSE(GameManager::blockScreenTouches);
            EXPECT_FLOAT_EQ(variables_->distanceToTarget, 99);
            EXPECT_EQ(host->container->children().size(), 1u) << "one window";
        }
        // The mode is static, so it is put back by hand before the next case builds its road.
        CarSpawner::chaseMode = false;
    }
}

// The expected badge comes from the violation's picture in the dictionary, so the test ties the
// sign over the car to the same source as the fine. The final comparison makes sure that two
// different violations do not share a glyph.
TEST_F(HazardTest, TheViolationSignShowsTheViolationsOwnIcon) {
    QuietRoad();
    for (int id : {36, 29, 39, 34}) {
        CarController* car = PlaceCar(8, 1, 2, 0);
        Run(0.05f);
        car->AddViolation(id, false);
        auto row = dictionary_->GetRowData<DictTypes::fines>(id);
        const inspection::FineBadge badge = inspection::BadgeOf(row->pic);
        auto* glyph = car->fine2->transform()->Find("Glyph")->gameObject();
        EXPECT_TRUE(glyph->activeSelf()) << id;
        EXPECT_EQ(glyph->GetComponent<Text>()->text, badge.glyph) << id;
        // Comparing hex strings ignores differences in the float channels too small to matter on
        // screen.
        EXPECT_EQ(ColorToHex(car->fine2->GetComponent<Image>()->color), ColorToHex(badge.colour)) << id;
        World::Current().DestroyImmediate(car->gameObject());
    }
    EXPECT_NE(inspection::BadgeOf("puddle_splash").glyph, inspection::BadgeOf("speeding_1").glyph)
        << "violations read apart";
}

}  // namespace
}  // namespace traffictest
