// The console script docs/crossing.console plays the crossing on Road1 as a player would: a tap
// on the switch box, red heads, cars held at the stop lines, the waiting pedestrians crossing,
// and green with the traffic moving ten seconds later.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/json.h"
#include "tests/game_script.h"

namespace {

using CrossingScript = gamescript::GameScript;

TEST_F(CrossingScript, TheSwitchBoxStopsTheCarsLetsThePedestriansCrossAndTurnsGreenAgain) {
    // The shipped script, played as it stands.
    std::ifstream file(std::string(ROADWATCH_TEST_SOURCE_DIR) + "/docs/crossing.console");
    std::vector<std::string> script;
    for (std::string line; std::getline(file, line);) script.push_back(line);
    ASSERT_FALSE(script.empty());
    std::vector<engine::json> a = Play(script, 5);
    ASSERT_EQ(a.size(), 15u);
    for (const auto& answer : a) ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    a.erase(a.begin(), a.begin() + 2);  // the tutorial mark and the road's load

    // Before: green, and pedestrians stand at the kerb waiting to cross.
    for (const auto& head : a[1]["heads"]) EXPECT_EQ(head["light"], "green");
    std::map<std::string, int> ready;  // path -> side
    for (const auto& p : a[2]["pedestrians"])
        if (p["readyToCross"].get<bool>()) ready[p["path"]] = p["side"];
    ASSERT_GE(ready.size(), 1u) << "the seed gathers pedestrians at the crossing";
    EXPECT_EQ(a[3]["hit"], "Road/Built/Crossings/Traffic Light Switcher");

    // A second after the tap every head is red, for ten seconds and the second of the switch back.
    ASSERT_EQ(a[5]["heads"].size(), 2u);
    for (const auto& head : a[5]["heads"]) {
        EXPECT_EQ(head["light"], "red");
        EXPECT_NEAR(head["secondsLeft"].get<double>(), 10.9, 0.1);
    }

    // Four seconds on: the cars that came wait at the lines, before the zebra at z 26..30.
    std::set<std::string> held;
    for (const auto& line : a[7]["stopLines"]) {
        EXPECT_TRUE(line["red"].get<bool>());
        for (const auto& car : line["held"]) held.insert(car.get<std::string>());
    }
    ASSERT_FALSE(held.empty()) << "the seed brings a car to a red line";
    for (const auto& car : a[8]["cars"]) {
        if (!held.count(car["path"])) continue;
        EXPECT_EQ(car["state"], "waiting") << car.dump();
        double z = car["position"][1].get<double>();
        EXPECT_TRUE(car["passing"].get<bool>() ? z < 26 && z > 10 : z > 30 && z < 46) << car.dump();
    }
    // ... and those who waited are on their way across (or already over).
    for (const auto& p : a[9]["pedestrians"]) {
        auto it = ready.find(p["path"]);
        if (it == ready.end()) continue;
        EXPECT_TRUE(p["state"] == "crossing" || p["side"] != it->second) << p.dump();
        EXPECT_TRUE(p["crossed"].get<bool>());
    }

    // Eleven seconds after the first red frame: green, and nobody waits for it any more.
    for (const auto& head : a[11]["heads"]) EXPECT_EQ(head["light"], "green");
    for (const auto& line : a[11]["stopLines"]) EXPECT_TRUE(line["held"].empty());
    for (const auto& car : a[12]["cars"]) EXPECT_NE(car["state"], "waiting") << car.dump();
}

}  // namespace
