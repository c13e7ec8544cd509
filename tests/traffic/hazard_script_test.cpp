// A console script reports a puddle on Road1 the way a player does, by tapping it: the puddle
// is gone at once and the karma rises by one when the angel reaches the bar, about two seconds
// later.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/json.h"
#include "tests/game_script.h"

namespace {

using HazardScript = gamescript::GameScript;

TEST_F(HazardScript, ATappedPuddleDisappearsAndTheKarmaRisesByOneAboutTwoSecondsLater) {
    // The patrol tutorial is over (its hint would cover the road), and no new cars come, so
    // nothing drives between the camera and the puddle. The puddle may still lie where the
    // camera does not look: the first seed that puts it in view is played.
    const std::vector<std::string> script = {"setvar patrol_tutorial_step 3",
                                             "load Road1",
                                             "step 0.5",
                                             "set static:CarSpawner.generateCars false",
                                             "step 1.5",
                                             "call GameManager.GameManager.InstantiatePuddle",
                                             "get G.O.PlayerData.karma",
                                             "tap-object Puddle",
                                             "step 0.1",
                                             "find tag:Puddle",
                                             "step 1.6",
                                             "get G.O.PlayerData.karma",
                                             "step 0.5",
                                             "get G.O.PlayerData.karma",
                                             "sounds 3"};
    std::vector<engine::json> answers;
    for (int seed = 1; seed <= 12; ++seed) {
        answers = Play(script, seed);
        ASSERT_EQ(answers.size(), script.size());
        if (answers[7]["ok"] == true) break;
    }
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i]["ok"], true) << script[i] << ": " << answers[i];
    EXPECT_EQ(answers[6]["value"], 0);
    EXPECT_EQ(answers[7]["hit"], "Puddle") << "the tap meets the puddle first";
    EXPECT_TRUE(answers[9]["objects"].empty()) << "the reported puddle is gone";
    EXPECT_EQ(answers[11]["value"], 0) << "1.7 s after the tap the angel is still flying";
    EXPECT_EQ(answers[13]["value"], 1) << "and 2.2 s after it the karma has risen by one";
    std::vector<std::string> played;
    for (const auto& voice : answers[14]["played"]) played.push_back(voice["clip"]);
    EXPECT_NE(std::find(played.begin(), played.end(), "message1"), played.end()) << "the report sounds";
    EXPECT_NE(std::find(played.begin(), played.end(), "angel"), played.end()) << "the angel sounds";
}

}  // namespace
