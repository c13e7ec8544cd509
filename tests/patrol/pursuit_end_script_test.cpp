// Seeded pursuits on the patrol roads: a driver who will not stop is whistled at, flees, and the
// patrol car pulls out after it and reaches the road's end, where the road's chase scene loads,
// within a bound. The table holds roads and seeds where a pursuit once never got there: cars
// that had overtaken through the oncoming lane met the traffic head-on and waited for ever,
// holding up the violator, the patrol car or the gap it waits for; a patrol car crossing the road
// stood nose to nose with a car its nose held up, each waiting for the other, or backed off only
// until its own way looked clear, its nose still in the lane it held up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <algorithm>
#include <vector>

#include "platform/json.h"
#include "tests/game_script.h"

namespace {

struct PursuitRoad {
    const char* road;
    int seed;
    int carsLetBy = 0;  // cars that pass near the patrol car before the one whistled at
};

// Game seconds from the whistle to the chase scene: the violator passing, a gap in the
// traffic, the pull-out and the drive to the road's end take well under half of it.
constexpr int kPursuitEndBound = 45;
constexpr int kPursuitPoliceCarType = 10;

class PursuitEnd : public gamescript::GameScript, public ::testing::WithParamInterface<PursuitRoad> {
protected:
    std::vector<engine::json> Play(const std::vector<std::string>& commands) {
        return GameScript::Play(commands, GetParam().seed);
    }
    std::string Road() const { return GetParam().road; }
    std::string ChaseScene() const { return "Chase" + Road().substr(std::string("Road").size()); }
};

TEST_P(PursuitEnd, TheFleeingCarsPursuitReachesTheRoadsEndWithinTheBound) {
    // The tutorial is done, so no hint pauses the road.
    std::vector<std::string> play = {"setvar patrol_tutorial_step 3", "setvar menu_tutorial_step 4", "load " + Road()};
    const size_t opening = play.size();
    for (int i = 0; i < 160; ++i) {
        play.push_back("step 0.25");
        play.push_back("cars");
    }
    auto answers = Play(play);
    ASSERT_EQ(answers.size(), play.size());
    // The first car driving on its own near the patrol car (a police car cannot be stopped) after
    // the ones let by.
    size_t at = 0;
    std::string path;
    std::vector<std::string> cameNear;
    for (size_t i = opening; i < answers.size() && !at; ++i) {
        if (!answers[i].contains("cars")) continue;
        for (const auto& car : answers[i]["cars"])
            if (car["type"] != kPursuitPoliceCarType && car["stop"] == "driving" && car["state"] == "driving" &&
                std::fabs(car["position"][1].get<double>()) < 30) {
                const std::string near = car["path"];
                if (std::find(cameNear.begin(), cameNear.end(), near) != cameNear.end()) continue;
                cameNear.push_back(near);
                if (static_cast<int>(cameNear.size()) <= GetParam().carsLetBy) continue;
                path = near;
                at = i;
                break;
            }
    }
    ASSERT_NE(at, 0u) << "a car comes near the patrol car within 40 s after " << GetParam().carsLetBy << " let by";

    // The same run again, now whistling at that car; its driver will not stop.
    play.resize(at + 1);
    play.push_back("set " + path + ".CarController.wontStop true");
    play.push_back("call " + path + ".CarController.ParkCar");
    play.push_back("frames 2");
    const size_t afterWhistle = play.size();
    play.push_back("cars");
    const size_t firstLook = play.size();
    for (int second = 1; second <= kPursuitEndBound; ++second) {
        play.push_back("step 1");
        play.push_back("scene");
    }
    answers = Play(play);
    ASSERT_EQ(answers.size(), play.size());
    std::string stop;
    for (const auto& car : answers[afterWhistle]["cars"])
        if (car["path"] == path) stop = car["stop"];
    ASSERT_EQ(stop, "fleeing") << path << " flees";

    int reachedAfter = 0;
    for (int second = 1; second <= kPursuitEndBound && !reachedAfter; ++second)
        if (answers[firstLook + 2 * (second - 1) + 1].value("active", "") == ChaseScene()) reachedAfter = second;
    EXPECT_NE(reachedAfter, 0) << "the pursuit of " << path << " on " << Road() << " reaches " << ChaseScene()
                               << " within " << kPursuitEndBound << " s";
}

INSTANTIATE_TEST_SUITE_P(Roads, PursuitEnd,
                         ::testing::Values(PursuitRoad{"Road1", 15}, PursuitRoad{"Road2", 2},
                                           PursuitRoad{"Road2", 14}, PursuitRoad{"Road2", 30, 1},
                                           PursuitRoad{"Road2", 48, 2}, PursuitRoad{"Road3", 15},
                                           PursuitRoad{"Road4", 20}, PursuitRoad{"Road4", 22, 1},
                                           PursuitRoad{"Road4", 53, 1}, PursuitRoad{"Road5", 36}, PursuitRoad{"Road5", 13, 2},
                                           PursuitRoad{"Road6", 18}),
                         [](const ::testing::TestParamInfo<PursuitRoad>& info) {
                             std::string name = std::string(info.param.road) + "Seed" + std::to_string(info.param.seed);
                             if (info.param.carsLetBy) name += "Car" + std::to_string(info.param.carsLetBy + 1);
                             return name;
                         });

}  // namespace
