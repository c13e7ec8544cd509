// Every shipped crossroad: each arrow of each entry lane leads across the money line of the arm
// its way ends at, and every prepared set of cars is won by a player who starts the cars when
// their ways are clear of the other cars, the riding bikes, the pedestrians and the red lights.
#include <gtest/gtest.h>

#include "tests/crossroad/crossroad_fixture.h"

namespace crossroadtest {
namespace {

std::vector<std::string> ShippedCrossroads() {
    std::vector<std::string> names;
    for (int n = 1; n <= 22; ++n) names.push_back("CrossRoad" + std::to_string(n));
    return names;
}

class ShippedCrossroad : public CrossroadTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedCrossroad, EveryArrowOfEveryLaneEndsAcrossItsMoneyLine) {
    json layout = ShippedLayout(GetParam());
    ASSERT_FALSE(layout.empty());
    // One set per lane and arrow, each of a single car.
    const crossroad::Geometry g = GeometryOf(layout);
    json sets = json::array();
    std::vector<std::pair<std::string, std::string>> expected;  // the car's description, its exit arm
    for (const crossroad::Entry& e : g.entries())
        for (crossroad::Turn t : {crossroad::Turn::straight, crossroad::Turn::left, crossroad::Turn::right,
                                  crossroad::Turn::doubleLeft, crossroad::Turn::doubleRight}) {
            crossroad::Route route = g.Trace(e, t);
            if (!route.valid) continue;
            std::string car = e.arm + " " + std::to_string(e.lane.number) + " " + crossroad::TurnName(t) + " sedan_vektor";
            sets.push_back(json::array({car}));
            expected.emplace_back(car, route.exitArm);
        }
    ASSERT_FALSE(expected.empty());
    // The ways alone: no lights, pedestrians or riding bikes on them.
    for (const char* field : {"lights", "pedestrians", "bikeRides"}) layout.erase(field);
    layout["carSets"] = sets;
    layout["generatedSets"] = 0;
    BuildCrossroad(layout, "CrossroadProbe");
    CrossroadManagerV2& m = Manager();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        GameManager::gamePaused = false;
        m.gameEnded = false;
        m.carsPassed = 0;
        m.ShowPackage(static_cast<int>(i));
        MoneyLineController* exit = MoneyLine(expected[i].second);
        ASSERT_NE(exit, nullptr);
        const int before = exit->carsCounted;
        Run(2 * kFrame);
        CarController* car = Cars().at(0);
        car->StartCarCrossroadsV2();
        EXPECT_TRUE(RunUntil([&] { return m.carsPassed == 1 || m.gameEnded; }, 20));
        EXPECT_EQ(exit->carsCounted, before + 1) << "left by another arm";
        EXPECT_EQ(m.carsPassed, 1);
    }
}

TEST_P(ShippedCrossroad, EverySetIsWonByStartingTheCarsInASafeOrder) {
    Load(GetParam());
    const int sets = Manager().packages->transform()->childCount();
    ASSERT_GE(sets, 3);
    const int carNumber = dictionary_->Find<DictTypes::crossroad_scenes>(
        [&](const DictTypes::crossroad_scenes& r) { return r.prefab == GetParam(); })->car_number;
    for (int i = 0; i < sets; ++i) {
        SCOPED_TRACE("set " + std::to_string(i));
        // The same run every time: the pedestrians and the countdown draw from the seeded source.
        Random::InitState(1000 + i);
        EXPECT_EQ(PlayWaitingForGaps(GetParam(), i), "");
        EXPECT_EQ(Manager().carsToCompleteLevel, carNumber);
        EXPECT_EQ(Manager().moneyEarned, 20 * carNumber);
    }
}

INSTANTIATE_TEST_SUITE_P(Crossroads, ShippedCrossroad, ::testing::ValuesIn(ShippedCrossroads()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace crossroadtest
