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
    float worst = 0;
    float atSeconds = 0;
    float secondsLonger = 0;  // how much longer the real trip lasted than the predicted one
};

TEST_F(CrossroadPlanTest, ATappedCarDrivesTheWayAndAtThePaceExpected) {
    // Plain, two lanes with U-turns, three lanes with a median, a T, two junctions.
    for (const char* scene : {"CrossRoad1", "CrossRoad5", "CrossRoad22", "CrossRoad4", "CrossRoad9", "CrossRoad12",
                              "CrossRoad16", "CrossRoad19", "CrossRoad21"}) {
        SCOPED_TRACE(scene);
        json layout = ShippedLayout(scene);
        ASSERT_FALSE(layout.empty());
        const crossroad::Geometry g = GeometryOf(layout);
        json sets = json::array();
        std::vector<crossroad::Turn> turns;
        for (const crossroad::Entry& e : g.entries())
            for (crossroad::Turn t : {crossroad::Turn::straight, crossroad::Turn::left, crossroad::Turn::right,
                                      crossroad::Turn::doubleLeft, crossroad::Turn::doubleRight}) {
                if (!g.Trace(e, t).valid) continue;
                sets.push_back(json::array(
                    {e.arm + " " + std::to_string(e.lane.number) + " " + crossroad::TurnName(t) + " sedan_vektor"}));
                turns.push_back(t);
            }
        for (const char* field : {"lights", "pedestrians", "bikeRides"}) layout.erase(field);
        layout["carSets"] = sets;
        layout["generatedSets"] = 0;
        BuildCrossroad(layout, "CrossroadProbe");
        CrossroadManagerV2& m = Manager();
        for (size_t i = 0; i < turns.size(); ++i) {
            SCOPED_TRACE(sets[i][0].get<std::string>());
            GameManager::gamePaused = false;
            m.gameEnded = false;
            m.carsPassed = 0;
            m.ShowPackage(static_cast<int>(i));
            Run(2 * kFrame);
            Ref<CarController> car = Cars().at(0);
            const Transform* t = car->transform();
            auto* box = car->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            std::string why;
            const auto trip = bot::PredictCrossroadTrip(g, t->position().x, t->position().z, t->eulerAngles().y, turns[i],
                                                        car->carLength, box->size.x * car->carLength / box->size.z,
                                                        bot::CrossroadDriving{}, &why);
            ASSERT_TRUE(trip) << why;
            car->StartCarCrossroadsV2();
            TripMiss miss;
            int frame = 0;
            for (; car && frame < 60 * 30; ++frame) {
                World::Current().Frame(kFrame);
                if (!car || frame % 3 != 2) continue;
                const size_t k = static_cast<size_t>(frame / 3 + 1);
                const bot::CrossroadPose& p = trip->poses[std::min(k, trip->poses.size() - 1)];
                const float d = std::hypot(p.x - car->transform()->position().x, p.z - car->transform()->position().z);
                if (d > miss.worst) {
                    miss.worst = d;
                    miss.atSeconds = static_cast<float>(k) * bot::kCrossroadStep;
                }
            }
            miss.secondsLonger = static_cast<float>(frame) * kFrame - trip->Seconds();
            EXPECT_EQ(m.carsPassed, 1);
            EXPECT_LT(miss.worst, 0.8f) << "at " << miss.atSeconds << " s of " << trip->Seconds();
            EXPECT_LT(std::fabs(miss.secondsLonger), 0.2f);
        }
    }
}

}  // namespace
}  // namespace crossroadtest
