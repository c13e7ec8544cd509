// The crossroad bot's predictions against the game: a tapped car drives the way and at the pace
// the bot expects (every arrow of every entry lane of shipped crossroads, each car alone), a
// riding bike is where its watched circle says, and the checks for cars, bikes and lights.
#include <gtest/gtest.h>

#include <cmath>

#include "bot/CrossroadPlan.h"
#include "tests/crossroad/crossroad_fixture.h"

namespace crossroadtest {
namespace {

class CrossroadPlanTest : public CrossroadTest {};

// The worst distance, over the trip, between where the car was and where the bot expected it.
struct TripMiss {
    // The largest gap met so far; the comparison starts from 0, so the first non-zero gap replaces
    // it.
    float worst = 0;
    // When in the predicted trip that gap arose, kept only so that a failure message can point to
    // the place.
    float atSeconds = 0;
    // Below zero when the real car was quicker, so the test checks its absolute value.
    float secondsLonger = 0;  // how much longer the real trip lasted than the predicted one
};

// Each layout is rebuilt with one single-car set for every turn the geometry can trace. Each car
// is then shown, its trip predicted while it still stands, and the real drive compared with the
// predicted poses as the frames run.
TEST_F(CrossroadPlanTest, ATappedCarDrivesTheWayAndAtThePaceExpected) {
    // Plain, two lanes with U-turns, three lanes with a median, a T, two junctions.
    for (const char* scene : {"CrossRoad1", "CrossRoad5", "CrossRoad22", "CrossRoad4", "CrossRoad9", "CrossRoad12",
                              "CrossRoad16", "CrossRoad19", "CrossRoad21"}) {
        SCOPED_TRACE(scene);
        json layout = ShippedLayout(scene);
        ASSERT_FALSE(layout.empty());
        const crossroad::Geometry g = GeometryOf(layout);
        // sets and turns grow together, so the same index names one trip in both: package i is the
        // car that takes turns[i].
        json sets = json::array();
        std::vector<crossroad::Turn> turns;
        for (const crossroad::Entry& e : g.entries())
            for (crossroad::Turn t : {crossroad::Turn::straight, crossroad::Turn::left, crossroad::Turn::right,
                                      crossroad::Turn::doubleLeft, crossroad::Turn::doubleRight}) {
                // A turn that cannot be traced from this entry gets no row in either list, which
                // keeps the two in step.
                if (!g.Trace(e, t).valid) continue;
                sets.push_back(json::array(
                    {e.arm + " " + std::to_string(e.lane.number) + " " + crossroad::TurnName(t) + " sedan_vektor"}));
                turns.push_back(t);
            }
        // Without lights, people and bikes nothing else in the layout can hold the car up, so a
        // difference comes from its driving.
        for (const char* field : {"lights", "pedestrians", "bikeRides"}) layout.erase(field);
        layout["carSets"] = sets;
        layout["generatedSets"] = 0;
        BuildCrossroad(layout, "CrossroadProbe");
        CrossroadManagerV2& m = Manager();
        for (size_t i = 0; i < turns.size(); ++i) {
            SCOPED_TRACE(sets[i][0].get<std::string>());
            // The scene is built once and used for all its turns, so the state the last trip left
            // is cleared here. carsPassed must start at 0 for the check below that exactly one car
            // got through.
            GameManager::gamePaused = false;
            m.gameEnded = false;
            m.carsPassed = 0;
            m.ShowPackage(static_cast<int>(i));
            // The package gets two frames to put its car in place before the car is looked up.
            Run(2 * kFrame);
            Ref<CarController> car = Cars().at(0);
            const Transform* t = car->transform();
            auto* box = car->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            std::string why;
            // The prediction has to start from the pose the car has before it is sent off. Its
            // width is the collider's, scaled by the ratio of carLength to the collider's length:
            // a box 2 wide and 5 long with a carLength of 4 gives 1.6.
            const auto trip = bot::PredictCrossroadTrip(g, t->position().x, t->position().z, t->eulerAngles().y, turns[i],
                                                        car->carLength, box->size.x * car->carLength / box->size.z,
                                                        bot::CrossroadDriving{}, &why);
            ASSERT_TRUE(trip) << why;
            car->StartCarCrossroadsV2();
            TripMiss miss;
            int frame = 0;
            // The loop ends when the car is gone or after 1800 frames, thirty seconds. A car that
            // never leaves therefore fails the checks below instead of hanging the test.
            for (; car && frame < 60 * 30; ++frame) {
                World::Current().Frame(kFrame);
                // The frame just run may have removed the car, so it is tested again before its
                // transform is read. Only every third frame is compared, as one predicted pose
                // covers three frames.
                if (!car || frame % 3 != 2) continue;
                // After frame index 2, three frames have run and k is 1; after index 5 it is 2.
                // Pose 0 is the standing start and is not compared.
                const size_t k = static_cast<size_t>(frame / 3 + 1);
                // If the real trip outlasts the prediction, the car is held against the last pose,
                // so driving on past it counts as a miss.
                const bot::CrossroadPose& p = trip->poses[std::min(k, trip->poses.size() - 1)];
                const float d = std::hypot(p.x - car->transform()->position().x, p.z - car->transform()->position().z);
                if (d > miss.worst) {
                    miss.worst = d;
                    miss.atSeconds = static_cast<float>(k) * bot::kCrossroadStep;
                }
            }
            // The increment also runs for the frame in which the car vanished, so frame is the
            // number of frames really run.
            miss.secondsLonger = static_cast<float>(frame) * kFrame - trip->Seconds();
            EXPECT_EQ(m.carsPassed, 1);
            EXPECT_LT(miss.worst, 0.8f) << "at " << miss.atSeconds << " s of " << trip->Seconds();
            EXPECT_LT(std::fabs(miss.secondsLonger), 0.2f);
        }
    }
}

// The watches learn from looks at the start only. Afterwards the bikes ride on unobserved, and
// each prediction is compared with the place the bike has reached.
TEST_F(CrossroadPlanTest, AWatchedBikeIsWhereItsCircleSays) {
    Load("CrossRoad22");
    auto bikes = World::Current().FindObjectsOfType<MotoSpin>();
    ASSERT_FALSE(bikes.empty());
    std::vector<bot::CrossroadBikeWatch> watches(bikes.size());
    // The place compared is that of the first child, not of the object that carries MotoSpin.
    auto bikeAt = [&](size_t i) { return bikes[i]->transform()->GetChild(0)->position(); };
    // A second and a half of looks, a tenth of a second apart, as the bot looks.
    for (int look = 0; look < 16; ++look) {
        for (size_t i = 0; i < bikes.size(); ++i) watches[i].See(Time::time, bikeAt(i).x, bikeAt(i).z);
        Run(6 * kFrame);
    }
    // Every watch must have seen enough before it is asked for a future place.
    for (const auto& w : watches) ASSERT_TRUE(w.Known());
    for (float ahead : {0.5f, 3.0f, 8.0f}) {
        // The places are worked out before Run, because Run moves Time::time on. The waits add up
        // while no new look is taken, so the rounds test about 0.6, 3.6 and 11.6 seconds after the
        // last look.
        std::vector<bot::CrossroadPose> expected;
        for (const auto& w : watches) expected.push_back(w.At(Time::time + ahead));
        Run(ahead);
        for (size_t i = 0; i < bikes.size(); ++i)
            EXPECT_LT(std::hypot(expected[i].x - bikeAt(i).x, expected[i].z - bikeAt(i).z), 0.3f)
                << bikes[i]->gameObject()->name << ", " << ahead << " s ahead";
    }
}

// A plain four-way crossroad of one lane each way, and the trip of a car from an arm's lane.
struct CrossroadPlanPlain {
    // The streets are filled in by lambdas so that the geometry can be built in the member's
    // initialiser. Arms S and W lie at -36, N and E at 36.
    crossroad::Geometry g{{[] {
                               CrossroadStreet s;
                               s.axis = "z", s.from = -36, s.to = 36, s.fromArm = "S", s.toArm = "N";
                               return s;
                           }(),
                           [] {
                               CrossroadStreet s;
                               s.axis = "x", s.from = -36, s.to = 36, s.fromArm = "W", s.toArm = "E";
                               return s;
                           }()},
                          2};
    // The car stands in the first slot of the arm's lane 1, facing the lane's way, and is 4.5 long
    // and 2 wide.
    bot::CrossroadTrip Trip(const std::string& arm, crossroad::Turn turn) const {
        const crossroad::Entry* e = g.FindEntry(arm, 1);
        EXPECT_NE(e, nullptr);
        const Vec3 at = e->Slot(0);
        auto trip = bot::PredictCrossroadTrip(g, at.x, at.z, e->Yaw(), turn, 4.5f, 2, bot::CrossroadDriving{});
        // This check does not end the calling test, so a failed prediction comes back as a trip
        // without poses.
        EXPECT_TRUE(trip);
        return trip ? *trip : bot::CrossroadTrip{};
    }
};

// In each case the candidate would start now, while the other car is already at otherIndex on its
// own trip.
TEST(CrossroadPlanChecks, ACarGoesOnlyWhereItsWayMissesTheCarsGoing) {
    CrossroadPlanPlain plain;
    const auto south = plain.Trip("S", crossroad::Turn::straight);
    const auto west = plain.Trip("W", crossroad::Turn::straight);
    const auto southRight = plain.Trip("S", crossroad::Turn::right);
    const auto northLeft = plain.Trip("N", crossroad::Turn::left);
    const auto northRight = plain.Trip("N", crossroad::Turn::right);
    // Without poses, the index worked out next would be negative.
    ASSERT_FALSE(south.poses.empty());
    const int past = static_cast<int>(south.poses.size()) - 20;  // a second before it leaves
    struct Case {
        const char* what;
        const bot::CrossroadTrip* candidate;
        const bot::CrossroadTrip* other;
        int otherIndex;  // where along its way the going car is
        bool clear;
    };
    const Case cases[] = {
        {"crossing ways at once", &west, &south, 0, false},
        {"crossing way after the other is past the junction", &west, &south, past, true},
        {"the same lane right behind", &south, &south, 2, false},
        {"the same lane once the other is far ahead", &south, &south, past, true},
        {"a right turn while the oncoming car turns right too", &southRight, &northRight, 0, true},
        {"a right turn into the lane a car from the west leaves by", &southRight, &west, 0, false},
        {"a left turn across the oncoming straight car", &northLeft, &south, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bot::CrossroadClearOfCars(*c.candidate, {{c.other, c.otherIndex}}, 0.05f, 0.35f), c.clear) << c.what;
        // With no other car the same candidate must be clear, which shows that a refusal above is
        // due to the other car.
        EXPECT_TRUE(bot::CrossroadClearOfCars(*c.candidate, {}, 0.05f, 0.35f)) << c.what << ", alone";
    }
}

TEST(CrossroadPlanChecks, ACarGoesOnlyWhenNoBikeIsOnItsWay) {
    CrossroadPlanPlain plain;
    const auto south = plain.Trip("S", crossroad::Turn::straight);
    ASSERT_FALSE(south.poses.empty());
    // The car from S drives straight along z, so its first x holds for the whole trip and the
    // bikes can be placed relative to it.
    const float laneX = south.poses.front().x;
    // Bikes seen for two seconds riding circles of radius 1: one round a point on the car's lane,
    // one far beside it, and one seen only once.
    auto watch = [](float cx, float cz, double seconds) {
        bot::CrossroadBikeWatch w;
        // The time is also the angle in radians, so two seconds cover about a third of the circle.
        // With 0 seconds the loop still runs once, which gives the bike seen a single time.
        for (double t = 0; t <= seconds; t += 0.1)
            w.See(t, cx + static_cast<float>(std::cos(t)), cz + static_cast<float>(std::sin(t)));
        return w;
    };
    struct Case {
        const char* what;
        bot::CrossroadBikeWatch bike;
        bool clear;
    };
    // The last two bikes circle the same point and differ only in how long they were watched: a
    // bike whose circle is not known yet holds the car back even where a known one would not.
    const Case cases[] = {
        {"riding on the way", watch(laneX, 20, 2), false},
        {"riding beside the street", watch(laneX + 12, 20, 2), true},
        {"not yet known", watch(laneX + 12, 20, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bot::CrossroadClearOfBikes(south, {c.bike}, 2.0, 0.05, 0.35f, 0.7f), c.clear) << c.what;
    EXPECT_TRUE(bot::CrossroadClearOfBikes(south, {}, 2.0, 0.05, 0.35f, 0.7f));
}

TEST(CrossroadPlanChecks, TheLightsLetACarGoOnlyWhileTheyStayGreenForItsTrip) {
    struct Case {
        const char* what;
        bot::CrossroadStreetLifeSeen seen;
        bool go;
    };
    // Sets lights to true in every case; the case without lights uses a default value instead.
    auto lit = [](bool green, float greenFor, int waiting, int coming, bool zebra) {
        bot::CrossroadStreetLifeSeen s;
        s.lights = true, s.green = green, s.greenFor = greenFor, s.waiting = waiting, s.coming = coming,
        s.zebraTaken = zebra;
        return s;
    };
    // Once the green has counted out (greenFor 0), waiting and coming people are added up: 7 + 3 =
    // 10 stops the car, 6 + 3 = 9 lets it go. While 20 seconds of green remain, even 12 waiting do
    // not stop it, but someone on a zebra does.
    const Case cases[] = {
        {"no lights", bot::CrossroadStreetLifeSeen{}, true},
        {"red", lit(false, 0, 0, 0, false), false},
        {"green long enough", lit(true, 20, 12, 0, false), true},
        {"green too short for the trip, a crowd already", lit(true, 7, 10, 0, false), false},
        {"green counted out, few people", lit(true, 0, 4, 2, false), true},
        {"green counted out, the crowd made up by those coming", lit(true, 0, 7, 3, false), false},
        {"green counted out, nine at most", lit(true, 0, 6, 3, false), true},
        {"someone on a zebra", lit(true, 20, 0, 0, true), false},
    };
    for (const Case& c : cases) EXPECT_EQ(bot::CrossroadStreetLifeLetsGo(c.seen, 6, 2), c.go) << c.what;
}

}  // namespace
}  // namespace crossroadtest
