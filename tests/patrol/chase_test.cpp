// The chase road and its director: tiles laid and removed, the car removers at the ends, the
// speed limits of throttle and brake, the variants, and the distance gauge that brings the
// fleeing car back.
#include <gtest/gtest.h>

#include <cmath>

#include "career/PlayerData.h"
#include "data/MetricsTypes.h"
#include "patrol/chase/ChaseManager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/traffic/traffic_fixture.h"
#include "traffic/CarRemover.h"
#include "traffic/DistanceToTarget.h"
#include "traffic/TrafficTags.h"
#include "traffic/tiles/ChaseRoadLayout.h"
#include "traffic/tiles/ChaseTile.h"
#include "traffic/tiles/TileRemover.h"
#include "traffic/tiles/TileSpawner.h"

namespace traffictest {
namespace {

// Checks the chase scene at two levels. Some tests put a bare spawner or remover into an empty
// world and drive it directly; the others write a small scene file through BuildChase, load it and
// read the resulting objects back. ChaseManager::tiles, the list of live tiles, is the state that
// ties the parts together: the spawner appends to it, the remover shortens it and its order is the
// order of the road. Much of the state is static and outlives a scene, so SetUp and TearDown both
// reset it.
class ChaseTest : public TrafficTest {
protected:
    // The base set-up comes first because dir_, metrics_ and the world belong to it. The bounds
    // start at 0 so that a test reading other values knows the loaded scene set them.
    void SetUp() override {
        TrafficTest::SetUp();
        ChaseManager::tiles.clear();
        ChaseManager::chaseV2 = false;
        ChaseManager::levelXmin = ChaseManager::levelXmax = 0;
        const fs::path shipped = ROADWATCH_CONTENT_DIR;
        fs::create_directory_symlink(shipped / "prefabs" / "Chase", dir_ / "prefabs" / "Chase");
        // The chase counts its chases in the progress store, as the game declares it.
        metrics_->SetVariable("chases_started", 0);
        }
    // The static list and flags are reset before the base tears its world down, so neither tile
    // references nor a variant drawn at random reach the next test.
    void TearDown() override {
        ChaseManager::tiles.clear();
        ChaseManager::chaseV2 = false;
        CarSpawner::chaseV2 = false;
        CarSpawner::chaseMode = false;
        TrafficTest::TearDown();
    }

    // A chase scene of that name on a two-lane town road: layout, director and, when asked, the
    // distance gauge.
    void BuildChase(const std::string& sceneName = "Chase1", bool gauge = true, const json& layoutFields = json::object()) {
        json layout = {{"road", {{"kind", "town"}, {"passingLanes", 1}, {"oncomingLanes", 1}}}};
        // Fields replace whole top-level keys and are not merged deeper: a caller that passes
        // "road" must give its kind and both lane counts, or the defaults above are lost.
        for (auto& [k, v] : layoutFields.items()) layout[k] = v;
        json objects = json::array({{{"name", "GameManager"},
                                     {"components", json::array({{{"type", "GameManager"}, {"fields", {{"chaseMode", true}}}}})}},
                                    {{"name", "Main Camera"},
                                     {"tag", "MainCamera"},
                                     {"position", {2, 11, -10}},
                                     {"rotation", {38, 0, 0}},
                                     {"components", json::array({{{"type", "Camera"}, {"fields", {{"fieldOfView", 60}}}}})}},
                                    {{"name", "Road"}, {"components", json::array({{{"type", "ChaseRoadLayout"}, {"fields", layout}}})}},
                                    {{"name", "Chase"}, {"components", json::array({{{"type", "ChaseManager"}}})}}});
        // Without a gauge nothing in the scene counts down to a fleeing car, so tests of the road
        // alone pass false.
        if (gauge) objects.push_back({{"name", "Gauge"}, {"components", json::array({{{"type", "DistanceToTarget"}}})}});
        fs::path path = dir_ / "scenes" / (sceneName + ".json");
        fs::remove(path);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load reads it. Removing the old path first makes this a new file, even where a link
        // stood.
        std::ofstream(path) << json{{"objects", objects}}.dump();
        Load(sceneName);
    }

    static ChaseManager* Chase() { return World::Current().FindObjectOfType<ChaseManager>(); }
    static DistanceToTarget* Gauge() { return World::Current().FindObjectOfType<DistanceToTarget>(true); }
    static TileSpawner* Spawner() { return World::Current().FindObjectOfType<TileSpawner>(); }

    // A bare tile object at z on the live list.
    static GameObject* BareTile(float z) {
        GameObject* o = World::Current().CreateObject("Tile");
        o->tag = traffic::kChaseTileTag;
        o->transform()->set_position({0, 0, z});
        // Tiles are appended in call order and not sorted by z; the spawner cases depend on that.
        ChaseManager::tiles.emplace_back(o);
        return o;
    }
};

// Two distances are at work. A tile within 40 of the spawner means the road is covered and nothing
// is laid; otherwise the first listed tile within 50 is the one to continue from, and the new tile
// goes 40 beyond it. For {-48, -42} that gives -48 + 40 = -8, where the nearest tile would have
// given -2.
TEST_F(ChaseTest, TheSpawnerLaysFortyUnitsAheadOfTheFirstListedTileWithinReach) {
    struct Case {
        std::vector<float> tiles;  // z of the live tiles in list order; the spawner stands at 0
        bool force;
        bool laid;
        float newZ;
    } cases[] = {
        {{-30}, false, false, 0},            // the road ahead is tiled
        {{-45}, false, true, -5},            // nothing within 40: laid 40 past the tile
        {{-90, -45}, false, true, -5},       // the first listed tile within 50 decides
        {{-48, -42}, false, true, -8},       // list order, not nearness
        {{-60}, false, false, 0},            // no tile within 50 to lay after
        {{-10}, true, true, 30},             // forced: laid although the road is tiled
    };
    for (const Case& c : cases) {
        // Results follow the list, so emptying it is enough to separate the cases. Each case needs
        // at least one tile, since the failure messages read the front one.
        ChaseManager::tiles.clear();
        GameObject* o = World::Current().CreateObject("Tile Spawner");
        auto* spawner = o->AddComponent<TileSpawner>();
        spawner->tiles = {TemplateRef{"Road management/Puddle"}};
        for (float z : c.tiles) BareTile(z);
        GameObject* tile = spawner->CheckAndSpawn(c.force);
        EXPECT_EQ(tile != nullptr, c.laid) << c.tiles.front();
        if (tile) {
            EXPECT_FLOAT_EQ(tile->transform()->position().z, c.newZ) << c.tiles.front();
            EXPECT_EQ(ChaseManager::tiles.back().Get(), tile);
        }
        // Destroyed at once, so that one spawner at a time exists while the cases run.
        World::Current().DestroyImmediate(o);
    }
}

// Zero repeats is a strict demand: the spawner has to remember its last index. Independent draws
// from five templates would repeat about 80 times in 400. With two templates the rule means strict
// alternation, and with one the repeat is unavoidable, so 50 draws give 49 repeats.
TEST_F(ChaseTest, ConsecutiveTilesUseDifferentTemplatesWhenThereAreSeveral) {
    struct Case {
        int templates;
        int draws;
    } cases[] = {{1, 50}, {2, 400}, {5, 400}};
    for (const Case& c : cases) {
        auto* spawner = World::Current().CreateObject("Tile Spawner")->AddComponent<TileSpawner>();
        spawner->tiles.resize(static_cast<size_t>(c.templates));
        // Starting at -1, which is no valid index, keeps the first draw from counting as a repeat.
        int previous = -1, repeats = 0;
        for (int i = 0; i < c.draws; ++i) {
            int index = spawner->GetNextTileIndex();
            ASSERT_GE(index, 0);
            ASSERT_LT(index, c.templates);
            if (index == previous) ++repeats;
            previous = index;
        }
        // Twenty equal draws in a row out of two templates happen about once in a million.
        EXPECT_EQ(repeats, c.templates == 1 ? c.draws - 1 : 0) << c.templates << " templates";
    }
}

// Three tiles lie behind the remover at -60, one of them by a single unit, and one lies ahead. The
// list goes from 4 to 3 after one frame and to 1 after three; the fourth frame shows that the tile
// at -20 stays.
TEST_F(ChaseTest, TheRemoverDestroysOnePassedTilePerFrame) {
    auto* remover = World::Current().CreateObject("Tile Remover")->AddComponent<TileRemover>();
    remover->transform()->set_position({0, 0, -60});
    for (float z : {-140.0f, -100.0f, -61.0f, -20.0f}) BareTile(z);
    World::Current().Frame(1.0f / 60);
    EXPECT_EQ(ChaseManager::tiles.size(), 3u);
    World::Current().Frame(1.0f / 60);
    World::Current().Frame(1.0f / 60);
    ASSERT_EQ(ChaseManager::tiles.size(), 1u);
    EXPECT_FLOAT_EQ(ChaseManager::tiles[0]->transform()->position().z, -20);
    World::Current().Frame(1.0f / 60);
    EXPECT_EQ(ChaseManager::tiles.size(), 1u);
}

TEST_F(ChaseTest, TheTiledRoadStaysContiguousAndBoundedOverALongRun) {
    BuildChase("Chase1", false);
    ChaseManager* chase = Chase();
    ASSERT_TRUE(chase);
    // Set after loading, which chooses its own speed. Two minutes at 40 units a second is 4800
    // units, or 120 tile lengths, enough for small placement errors to add up if there were any.
    chase->tileMoveSpeed = 40;  // a fast chase: 40 units a second, a tile each second
    size_t most = 0;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        World::Current().Frame(1.0f / 60);
        auto& tiles = ChaseManager::tiles;
        most = std::max(most, tiles.size());
        for (size_t i = 1; i < tiles.size(); ++i) {
            ASSERT_TRUE(tiles[i] && tiles[i - 1]);
            // The signed difference checks order as well as spacing: a gap, an overlap or a tile
            // listed out of road order all fail here.
            ASSERT_NEAR(tiles[i]->transform()->position().z - tiles[i - 1]->transform()->position().z, 40, 1e-2)
                << "frame " << frame << ", tile " << i;
        }
    }
    EXPECT_LE(most, 7u);
    EXPECT_GE(ChaseManager::tiles.size(), 5u);
    // Comparing tagged objects with the list catches a tile dropped from the list but left in the
    // world, which the size limits above would miss.
    EXPECT_EQ(World::Current().FindGameObjectsWithTag(traffic::kChaseTileTag).size(), ChaseManager::tiles.size());
}

TEST_F(ChaseTest, FirstTileSetsTheRoadBoundsFromItsSideBarriers) {
    BuildChase("Chase2", false, {{"road", {{"kind", "avenue"}, {"passingLanes", 2}, {"oncomingLanes", 2}}}});
    EXPECT_FLOAT_EQ(ChaseManager::levelXmin, -7);
    EXPECT_FLOAT_EQ(ChaseManager::levelXmax, 7);
    for (auto& tile : ChaseManager::tiles) {
        ASSERT_TRUE(tile);
        for (auto* box : tile->transform()->Find("Chase Colliders")->gameObject()->GetComponents<BoxCollider>())
            EXPECT_TRUE(box->enabled());
    }
}

// Throttle adds acceleration x top speed / speed x time, so the gain shrinks as the car gets
// faster. At 199 the step is about 1.005 and is cut to 200. In the second variant a brake step
// that would end below the start speed is refused whole: 82 - 10 = 72 is under 80, so the speed
// stays 82 and is not set to 80.
TEST_F(ChaseTest, ThrottleAndBrakeStayWithinTheLimits) {
    BuildChase("Chase1", false);
    ChaseManager* chase = Chase();
    ASSERT_TRUE(chase);
    chase->policeCarAcceleration = 2;
    chase->policeCarMaxSpeed = 200;
    chase->startSpeedInKMH = 80;
    // ChangeSpeed is called outside a frame here, so the time step has to be set by hand; all the
    // expected values rest on this half second.
    Time::deltaTime = 0.5f;
    struct Case {
        bool v2;
        float speed, mod;
        float expected;
    } cases[] = {
        {false, 0, 1, 200},      // from standstill: acceleration x top speed per second
        {false, 100, 1, 102},    // 2 x 200/100 x 0.5 s
        {false, 199, 1, 200},    // clamped at the top speed
        {false, 5, -5, 0},       // braking stops at 0 in the first variant
        {true, 82, -5, 82},      // the second variant cannot brake below its start speed
        {true, 100, -5, 90},     // 2 x 2 x -5 x 0.5
    };
    for (const Case& c : cases) {
        ChaseManager::chaseV2 = c.v2;
        chase->speedInKMH = c.speed;
        // The three speeds begin in step, as ChangeSpeed is expected to leave them: road units per
        // second are the displayed speed divided by 6, so 240 becomes 40.
        chase->tileMoveSpeed = GameManager::globalMoveSpeed = c.speed / 6;
        chase->ChangeSpeed(c.mod);
        EXPECT_NEAR(chase->speedInKMH, c.expected, 1e-3) << c.v2 << " " << c.speed << " " << c.mod;
        EXPECT_NEAR(chase->tileMoveSpeed, chase->speedInKMH / 6, 1e-4);
        EXPECT_NEAR(GameManager::globalMoveSpeed, chase->tileMoveSpeed, 1e-4);
    }
}

TEST_F(ChaseTest, SetUpTakesTheScenesBaseSpeedAndThePatrolCarsLimits) {
    auto car = dictionary_->GetRowData<DictTypes::police_cars>(10);
    for (const char* scene : {"Chase1", "Chase4", "Chase6", "NoSuchChase"}) {
        BuildChase(scene, false);
        ChaseManager* chase = Chase();
        ASSERT_TRUE(chase);
        auto row = dictionary_->Find<DictTypes::scene_matching>(
            [&](const DictTypes::scene_matching& m) { return m.chase_scene == scene; });
        // A scene with no matching row falls back to a base speed of 110. The player's speed
        // setting is added in either case.
        float base = row ? static_cast<float>(row->base_speed) : 110;
        EXPECT_FLOAT_EQ(chase->speedInKMH, base + settings_->playerSpeedK) << scene;
        EXPECT_FLOAT_EQ(chase->policeCarMaxSpeed, static_cast<float>(car->max_speed));
        EXPECT_FLOAT_EQ(chase->policeCarAcceleration, static_cast<float>(car->acceleration_speed) / 10);
        EXPECT_EQ(variables_->lastActiveCarDictID, 1) << "a missing fleeing car becomes car 1";
    }
}

TEST_F(ChaseTest, TheSpeedAndDistanceUpgradesOfThePatrolCarCount) {
    // A profile that is only read: it never starts.
    auto* profile = hub_->AddComponent<PlayerData>();
    profile->set_enabled(false);
    // Installed before the scenes are built, because the chase takes its limits from the profile
    // while it loads.
    global_->PlayerData = profile;
    profile->carSpeedDictionary = dictionary_->GetTableData<DictTypes::max_speed_upgrade>();
    profile->carOvertakeDictionary = dictionary_->GetTableData<DictTypes::car_overtake_upgrade>();
    auto car = dictionary_->GetRowData<DictTypes::police_cars>(10);
    struct Case {
        int speedLevel, overtakeLevel;
    } cases[] = {{0, 0}, {1, 0}, {3, 2}};
    for (const Case& c : cases) {
        profile->policeCarData = std::make_shared<MetricsTypes::police_cars>();
        profile->policeCarData->car_dict_id = 10;
        profile->policeCarData->speed_level = c.speedLevel;
        profile->policeCarData->overtake_level = c.overtakeLevel;
        float speed = static_cast<float>(car->max_speed), distance = static_cast<float>(car->overtake);
        // Levels count from 1 and rows from 0, so level 3 reads row 2 and level 0 adds nothing. A
        // row holds the whole bonus for its level; the rows below it are not summed.
        if (c.speedLevel > 0) speed += static_cast<float>(profile->carSpeedDictionary[static_cast<size_t>(c.speedLevel - 1)]->speed);
        if (c.overtakeLevel > 0)
            distance -= static_cast<float>(profile->carOvertakeDictionary[static_cast<size_t>(c.overtakeLevel - 1)]->overtake);
        BuildChase("Chase1");
        EXPECT_FLOAT_EQ(Chase()->policeCarMaxSpeed, speed) << c.speedLevel;
        EXPECT_FLOAT_EQ(Gauge()->playerSpeed, speed) << c.speedLevel;
        EXPECT_FLOAT_EQ(Gauge()->startDistance, distance) << c.overtakeLevel;
    }
    // Cleared so that nothing later, the teardown included, reaches this test's profile through
    // the global pointer.
    global_->PlayerData = nullptr;
}

// The variant is drawn at random, hence a wide band of counts for a player with earlier chases.
// For the first chase the band is exactly zero.
TEST_F(ChaseTest, TheVeryFirstChaseIsNeverTheSecondVariant) {
    struct Case {
        int chasesStarted;
        int minV2, maxV2;  // of 60 chases
    } cases[] = {{0, 0, 0}, {3, 8, 35}};
    for (const Case& c : cases) {
        int v2 = 0;
        for (int i = 0; i < 60; ++i) {
            // Written again before each load, since starting a chase raises the count; otherwise
            // only the first of the 60 would be a first chase.
            metrics_->SetVariable("chases_started", c.chasesStarted);
            BuildChase("Chase1", false);
            if (ChaseManager::chaseV2) ++v2;
        }
        EXPECT_GE(v2, c.minV2) << c.chasesStarted;
        EXPECT_LE(v2, c.maxV2) << c.chasesStarted;
    }
}

TEST_F(ChaseTest, TheSecondVariantMovesTheRoadsEntryFartherAheadAndTurnsTheOncomingLanes) {
    // Repeats the load until the draw gives the second variant. The count is put at 1 each time
    // because at 0 that variant never comes up.
    for (int attempt = 0; attempt < 40 && !ChaseManager::chaseV2; ++attempt) {
        metrics_->SetVariable("chases_started", 1);
        BuildChase("Chase1", false);
    }
    ASSERT_TRUE(ChaseManager::chaseV2);
    World::Current().Frame(1.0f / 60);
    // 20 + 4 x 40 with the default five moves; one tile laid per move.
    EXPECT_FLOAT_EQ(Spawner()->transform()->position().z, 140 + 180);
    EXPECT_EQ(Spawner()->moveFartherIndex, 5);
    for (CarSpawner* s : World::Current().FindObjectsOfType<CarSpawner>()) {
        EXPECT_FLOAT_EQ(s->transform()->position().z, 150 + 180);
        EXPECT_GT(s->transform()->forward().z, 0.99f) << "every lane runs the patrol car's way";
        EXPECT_TRUE(s->passingLane);
    }
    // The far remover shifts by the same 180 as the car spawners, from 200 to 380, and so stays
    // beyond their new place at 330. Left at 200 it would stand between them and the patrol car.
    // The near one does not move.
    for (CarRemover* r : World::Current().FindObjectsOfType<CarRemover>())
        EXPECT_FLOAT_EQ(r->transform()->position().z, r->gameObject()->name == "Remover Far" ? 200 + 180 : -40);
}

TEST_F(ChaseTest, TheFirstVariantLeavesTheSpawnersWhereTheSceneHasThem) {
    // A count of 0 rules out the second variant, which makes this test independent of the random
    // draw.
    metrics_->SetVariable("chases_started", 0);
    BuildChase("Chase1", false);
    World::Current().Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(Spawner()->transform()->position().z, 140);
    for (CarSpawner* s : World::Current().FindObjectsOfType<CarSpawner>()) EXPECT_FLOAT_EQ(s->transform()->position().z, 150);
}

TEST_F(ChaseTest, TheTutorialChaseHasNoTrafficAndStoresTheNextStep) {
    // Must be stored before the scene loads, as the chase reads the step when it starts.
    metrics_->SetVariable("patrol_tutorial_step", 2);
    BuildChase("Chase1");
    World::Current().Frame(1.0f / 60);
    EXPECT_EQ(metrics_->GetVariable("patrol_tutorial_step").AsInt(), 3);
    EXPECT_FALSE(CarSpawner::generateCars());
    // The tutorial begins at 100, and one frame of 1/60 s has already closed the gap by the speed
    // difference divided by 60.
    EXPECT_FLOAT_EQ(Gauge()->currentDistance, 100 - (Gauge()->playerSpeed - 50) / 60);
    EXPECT_FLOAT_EQ(Gauge()->violatorSpeed, 50);
    Run(5);
    EXPECT_TRUE(Cars().size() <= 1u) << "only the violator drives in the tutorial chase";
}

// The gap changes by the plain speed difference each second: 170 against 150 closes 20 x 2 = 40,
// giving 260, and 120 against 150 opens 60, giving 360. The tolerance of 0.5 is one frame's change
// at a difference of 30.
TEST_F(ChaseTest, TheGaugeFollowsTheSpeedDifference) {
    struct Case {
        float player, violator;
        float after2s;  // from 300
    } cases[] = {{150, 150, 300}, {170, 150, 260}, {120, 150, 360}};
    for (const Case& c : cases) {
        variables_->distanceToTarget = 300;
        BuildChase("Chase1");
        DistanceToTarget* gauge = Gauge();
        ASSERT_TRUE(gauge);
        // The gauge starts up in this frame; the values for the case are written afterwards so
        // that starting cannot overwrite them.
        World::Current().Frame(1.0f / 60);
        gauge->currentDistance = 300;
        gauge->playerSpeed = c.player;
        gauge->violatorSpeed = c.violator;
        Run(2);
        EXPECT_NEAR(gauge->currentDistance, c.after2s, 0.5) << c.player << " vs " << c.violator;
        EXPECT_FALSE(gauge->spawned());
    }
}

// Equal speeds count as not slower, so the car keeps its own 200. Once it is faster than the
// patrol car the result lies above both, 220 for 210 against 200, and the gap grows.
TEST_F(ChaseTest, TheViolatorsSpeedFollowsTheFleeingCarUnlessThePatrolCarIsSlower) {
    struct Case {
        float car, player, expected;
    } cases[] = {{120, 200, 120}, {200, 200, 200}, {210, 200, 220}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(DistanceToTarget::ViolatorSpeedFor(c.car, c.player), c.expected);
}

// A negative carried distance means that none was carried. Zero is a real value and must be kept,
// so the choice cannot rest on the number being non-zero. startDistance stays the patrol car's own
// figure in all three cases.
TEST_F(ChaseTest, ACarriedDistanceRestartsTheGaugeAndTheStartDistanceOtherwise) {
    auto car = dictionary_->GetRowData<DictTypes::police_cars>(10);
    struct Case {
        float carried, expected;
    } cases[] = {{-1, static_cast<float>(car->overtake)}, {15, 15}, {0, 0}};
    for (const Case& c : cases) {
        variables_->distanceToTarget = c.carried;
        BuildChase("Chase1");
        EXPECT_FLOAT_EQ(Gauge()->startDistance, static_cast<float>(car->overtake));
        EXPECT_FLOAT_EQ(Gauge()->currentDistance, c.expected) << c.carried;
    }
}

TEST_F(ChaseTest, AtZeroTheGaugeCreatesTheFleeingCarOnceInItsLaneAndClearsItsEntry) {
    variables_->lastActiveCarDictID = 8;
    variables_->distanceToTarget = 30;
    BuildChase("Chase1");
    DistanceToTarget* gauge = Gauge();
    ASSERT_TRUE(gauge);
    World::Current().Frame(1.0f / 60);  // starts: lanes collected
    // Spawners off and the road emptied: from here on, the cars are the two placed below and
    // whatever the gauge creates.
    CarSpawner::set_generateCars(false);
    for (CarController* c : Cars()) World::Current().DestroyImmediate(c->gameObject());
    const float entry = gauge->zPos + 10;
    // Held by Ref because it turns false once the car is destroyed, which the checks below rely
    // on; a raw pointer would dangle.
    Ref<CarController> near = PlaceCar(2, 1, 2, entry + 12);
    Ref<CarController> far = PlaceCar(2, 1, 2, entry + 40);
    ASSERT_FALSE(gauge->spawned());
    // With a difference of 100 the last unit is gone within the first frame, as 100 / 60 is about
    // 1.67.
    gauge->currentDistance = 1;
    gauge->playerSpeed = 200;
    gauge->violatorSpeed = 100;
    Run(0.5f);
    ASSERT_TRUE(gauge->spawned());
    CarController* violator = gauge->violator();
    ASSERT_TRUE(violator);
    EXPECT_TRUE(violator->chaseModeViolator());
    EXPECT_TRUE(violator->chaseMode);
    EXPECT_TRUE(violator->driveOnPassingLane());
    EXPECT_EQ(violator->carDictID, 8);
    EXPECT_EQ(violator->lineNumber, 1);
    EXPECT_EQ(violator->violations, std::vector<int>{28});
    EXPECT_FALSE(gauge->gameObject()->activeSelf());
    int violators = 0;
    for (CarController* c : Cars()) violators += c->chaseModeViolator() ? 1 : 0;
    EXPECT_EQ(violators, 1);
    EXPECT_FALSE(near) << "a car within 15 units of the entry is removed";
    EXPECT_TRUE(far);
    // Runs on with the distance already used up, to show that the gauge does not create a second
    // car.
    Run(2);
    violators = 0;
    for (CarController* c : Cars()) violators += c->chaseModeViolator() ? 1 : 0;
    EXPECT_EQ(violators, 1) << "the violator is created once";
}

TEST_F(ChaseTest, ARemoverEndsTheChaseForTheViolatorAndDestroysEverythingElse) {
    BuildChase("Chase1", false);
    World::Current().Frame(1.0f / 60);
    // Switched on explicitly, so that finding it off at the end proves the escape did it.
    CarSpawner::set_generateCars(true);
    CarRemover* remover = nullptr;
    for (CarRemover* r : World::Current().FindObjectsOfType<CarRemover>())
        if (r->gameObject()->name == "Remover Near") remover = r;
    ASSERT_TRUE(remover);
    // An ordinary car: destroyed, the chase goes on.
    Ref<CarController> car = PlaceCar(2, 1, 2, 0);
    remover->OnTriggerEnter(*car->GetComponent<Collider>());
    // Destruction takes effect with the frame, so the reference is tested after it.
    World::Current().Frame(1.0f / 60);
    EXPECT_FALSE(car);
    EXPECT_FALSE(GameManager::chaseEnded);
    EXPECT_TRUE(CarSpawner::generateCars());
    // A caught violator is only destroyed.
    CarController* caught = PlaceCar(2, 1, 2, 0);
    caught->set_chaseModeViolator(true);
    caught->isCatched = true;
    remover->OnTriggerEnter(*caught->GetComponent<Collider>());
    EXPECT_FALSE(GameManager::chaseEnded);
    // The fleeing car not yet caught escapes.
    variables_->distanceToTarget = 40;
    Ref<CarController> violator = PlaceCar(2, 1, 2, 0);
    violator->set_chaseModeViolator(true);
    remover->OnTriggerEnter(*violator->GetComponent<Collider>());
    World::Current().Frame(1.0f / 60);
    EXPECT_FALSE(violator);
    EXPECT_TRUE(GameManager::chaseEnded);
    EXPECT_TRUE(GameManager::blockScreenTouches);
    EXPECT_FALSE(CarSpawner::generateCars());
    EXPECT_FLOAT_EQ(variables_->distanceToTarget, -1);
}

TEST_F(ChaseTest, EndedChasesStopTheTiles) {
    BuildChase("Chase1", false);
    World::Current().Frame(1.0f / 60);
    // The back of the list is the tile farthest ahead, so it is not removed while the test watches
    // it.
    GameObject* first = ChaseManager::tiles.back().Get();
    ASSERT_TRUE(first);
    float z = first->transform()->position().z;
    Run(1);
    EXPECT_LT(first->transform()->position().z, z - 5);
    GameManager::chaseEnded = true;
    z = first->transform()->position().z;
    Run(1);
    EXPECT_FLOAT_EQ(first->transform()->position().z, z);
}

// A template path names the scene and then the variant. An unknown name in either place gives an
// empty result, not a default tile.
TEST_F(ChaseTest, TileTemplatesAreMadeForEachVariantOfTheRoad) {
    BuildChase("Chase3", false, {{"road", {{"kind", "country"}, {"passingLanes", 1}, {"oncomingLanes", 1}, {"lamps", true}}}});
    for (const std::string& variant : ChaseTile::Variants()) {
        auto t = Resources::LoadTemplate("Chase tiles/Chase3/" + variant);
        ASSERT_TRUE(t) << variant;
        // Placed at 500, well clear of the tiles the scene has laid itself.
        GameObject* tile = Instantiate(*t, Vec3{0, 0, 500}, Quat{});
        EXPECT_EQ(tile->tag, traffic::kChaseTileTag);
        EXPECT_TRUE(tile->transform()->Find("Chase Colliders")) << variant;
        EXPECT_EQ(tile->transform()->Find("Obstacle Spots")->childCount(), 2) << variant;
        EXPECT_GT(tile->transform()->Find("Built/Props")->childCount(), 0) << variant;
    }
    EXPECT_FALSE(Resources::LoadTemplate("Chase tiles/Chase3/castle"));
    EXPECT_FALSE(Resources::LoadTemplate("Chase tiles/NoSuchScene/straight"));
}

// A chance of 100 makes the draw certain, yet the opening tiles stay clear. A tile laid later gets
// one obstacle in total, although it has two spots, which is why the helper adds up the children
// of both.
TEST_F(ChaseTest, TilesLaidAheadCarryObstaclesAndTheFirstTilesNone) {
    auto obstacles = [](GameObject* tile) {
        int n = 0;
        for (Transform* spot : tile->transform()->Find("Obstacle Spots")->children()) n += spot->childCount();
        return n;
    };
    BuildChase("Chase5", false, {{"obstacleChance", 100}});
    World::Current().Frame(1.0f / 60);  // the obstacles taken off the first tiles are gone
    for (auto& tile : ChaseManager::tiles) EXPECT_EQ(obstacles(tile.Get()), 0);
    for (int i = 0; i < 5; ++i) {
        GameObject* laid = Spawner()->CheckAndSpawn(true);
        ASSERT_TRUE(laid);
        EXPECT_EQ(obstacles(laid), 1);
    }
    // The second build replaces the scene, so the spawner is looked up again instead of being kept
    // from the first.
    BuildChase("Chase5", false, {{"obstacleChance", 0}});
    EXPECT_EQ(obstacles(Spawner()->CheckAndSpawn(true)), 0);
}

TEST_F(ChaseTest, AProjectileCatchesTheViolator) {
    metrics_->SetVariable("chases_successful", 0);
    BuildChase("Chase1", false);
    World::Current().Frame(1.0f / 60);
    CarSpawner::set_generateCars(false);
    // An empty road leaves the shot nothing to hit before the violator, 25 units ahead.
    for (CarController* c : Cars()) World::Current().DestroyImmediate(c->gameObject());
    Ref<CarController> violator = PlaceCar(2, 1, 2, 25);
    violator->set_chaseModeViolator(true);
    violator->chaseMode = true;
    // Resources::LoadTemplate is dereferenced unchecked, so the linked prefab folder from SetUp
    // must hold this projectile.
    GameObject* shot = Instantiate(*Resources::LoadTemplate("Chase/Projectile"), Vec3{2, 1, 0}, Quat{});
    shot->GetComponent<Rigidbody>()->AddForce(Vec3{0, 0, 1500});
    Run(1.5f);
    EXPECT_FALSE(violator) << "the violator hit by the shot is destroyed";
    EXPECT_EQ(metrics_->GetVariable("chases_successful").AsInt(), 1);
    EXPECT_TRUE(GameManager::chaseEnded);
}

}  // namespace
}  // namespace traffictest
