// A seeded console script on Road1: it waits for the radar to measure a speeder, taps it, and
// the car either pulls over and asks for the stop window with its speeding fine among the
// visible violations, or flees with the patrol car pulling out after it to the road's end, the
// blackboard holding the car's id and lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/json.h"
#include "tests/game_script.h"

namespace {

bool RoadHasSpeeding(const engine::json& list) {
    for (const auto& id : list)
        if (id.get<int>() >= 29 && id.get<int>() <= 33) return true;
    return false;
}

// A seed and what its first measured speeder does when tapped.
struct RoadSeed {
    int seed;
    const char* outcome;  // "parking" or "fleeing"
};

class RoadScript : public gamescript::GameScript, public ::testing::WithParamInterface<RoadSeed> {
protected:
    std::vector<engine::json> Play(const std::vector<std::string>& commands) {
        return GameScript::Play(commands, GetParam().seed);
    }
};

TEST_P(RoadScript, ATappedSpeederPullsOverOrFleesWithThePatrolCarAfterIt) {
    // The tutorial is done, so no hint covers the road; the script looks every quarter second.
    std::vector<std::string> play = {"setvar patrol_tutorial_step 3", "setvar menu_tutorial_step 4", "load Road1"};
    const size_t opening = play.size();
    for (int i = 0; i < 160; ++i) {
        play.push_back("step 0.25");
        play.push_back("cars");
    }
    play.push_back("radar");
    auto answers = Play(play);
    ASSERT_EQ(answers.size(), play.size());
    // The special car's devices: the radar on its roof and the road's camera, both installed.
    const engine::json& devices = answers.back()["radars"];
    ASSERT_EQ(devices.size(), 2u) << answers.back().dump();
    for (const auto& device : devices) {
        const bool mobile = device["type"] == "mobile";
        EXPECT_EQ(device["level"], mobile ? 59 : 79);
        EXPECT_TRUE(device["shown"]);
        EXPECT_GT(device["interval"].get<double>(), 0);
        EXPECT_LE(device["secondsLeft"].get<double>(), device["interval"].get<double>());
    }
    play.pop_back();
    // The first car the radar measured as a speeder, driving on its own.
    size_t at = 0;
    engine::json speeder;
    for (size_t i = opening; i < answers.size() && !at; ++i) {
        if (!answers[i].contains("cars")) continue;
        for (const auto& car : answers[i]["cars"])
            if (!car["radar"].is_null() && RoadHasSpeeding(car["visible"]) && car["stop"] == "driving" &&
                car["state"] == "driving") {
                speeder = car;
                at = i;
                break;
            }
    }
    ASSERT_NE(at, 0u) << "the radar measures a speeder within 40 s";
    const std::string path = speeder["path"];

    play.resize(at + 1);
    const size_t tap = play.size();
    play.push_back("tap-object " + path);
    play.push_back("frames 2");
    const size_t afterTap = play.size();
    play.push_back("cars");
    play.push_back("find tag:\"Police Car\"");
    std::vector<size_t> looks;
    for (int i = 0; i < 60; ++i) {
        play.push_back("step 0.5");
        looks.push_back(play.size());
        play.push_back("stop");
        play.push_back("find tag:\"Police Car\"");
        play.push_back("scene");
    }
    const size_t board = play.size();
    play.push_back("get G.O.Variables.lastActiveCarDictID");
    play.push_back("get G.O.Variables.violations");
    play.push_back("get G.O.Variables.hiddenViolations");
    play.push_back("log 60");
    answers = Play(play);
    ASSERT_EQ(answers.size(), play.size());
    ASSERT_EQ(answers[tap]["hit"], path) << answers[tap].dump();

    engine::json tapped;
    for (const auto& car : answers[afterTap]["cars"])
        if (car["path"] == path) tapped = car;
    ASSERT_FALSE(tapped.is_null());
    const std::string state = tapped["stop"];
    ASSERT_EQ(state, GetParam().outcome) << "the seed's driver";

    if (state == "parking") {
        // The stop window opens with the car's visible violations, the speeding fine among them.
        engine::json window;
        for (size_t i : looks)
            if (answers[i]["open"] == true) {
                window = answers[i];
                break;
            }
        ASSERT_FALSE(window.is_null()) << "the stop window opens";
        EXPECT_EQ(window["carId"], tapped["id"]);
        EXPECT_EQ(window["visible"], tapped["visible"]);
        EXPECT_TRUE(RoadHasSpeeding(window["visible"]));
        return;
    }

    // Fleeing: the refusal is added, the patrol car pulls out and drives to the road's end, where
    // the car remover takes it and the road's chase scene loads.
    EXPECT_NE(std::find(tapped["visible"].begin(), tapped["visible"].end(), 28), tapped["visible"].end());
    ASSERT_EQ(answers[afterTap + 1]["objects"].size(), 1u) << "the patrol car is there";
    bool reachedEnd = false;
    for (size_t i : looks) {
        EXPECT_NE(answers[i]["open"], true) << "no stop window for a fleeing car";
        const std::string active = answers[i + 2].value("active", "");
        if (answers[i + 1]["objects"].empty() || active.rfind("Chase", 0) == 0) reachedEnd = true;
    }
    EXPECT_TRUE(reachedEnd) << "the patrol car reached the road's end";
    EXPECT_EQ(answers[board]["value"], tapped["id"]);
    EXPECT_EQ(answers[board + 1]["value"], tapped["visible"]);
    EXPECT_EQ(answers[board + 2]["value"], tapped["hidden"]);
    bool pursuit = false;
    for (const auto& line : answers[board + 3]["lines"])
        if (line.get<std::string>().find("PoliceCarController: pursuit by") != std::string::npos) pursuit = true;
    EXPECT_TRUE(pursuit);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoadScript, ::testing::Values(RoadSeed{1, "fleeing"}, RoadSeed{6, "parking"}));

}  // namespace
