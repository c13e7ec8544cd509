// A console script reports a puddle on Road1 the way a player does, by tapping it: the puddle
// is gone at once and the karma rises by one when the angel reaches the bar, about two seconds
// later.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/json.h"

namespace fs = std::filesystem;

namespace {

std::string HazardScriptQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class HazardScript : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rw-hazard-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the headless game on the script; one parsed answer per command.
    std::vector<engine::json> Play(const std::vector<std::string>& commands, int seed) {
        std::ofstream script(dir_ / "script.txt");
        for (const auto& c : commands) script << c << "\n";
        script.close();
        const std::string cmd = "timeout 120 " + HazardScriptQuote(ROADWATCH_BINARY) + " --headless --seed " +
                                std::to_string(seed) + " --data-dir " + HazardScriptQuote((dir_ / "data").string()) +
                                " --script " + HazardScriptQuote((dir_ / "script.txt").string()) + " > " +
                                HazardScriptQuote((dir_ / "out.txt").string()) + " 2> /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(dir_ / "out.txt");
        std::vector<engine::json> answers;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') answers.push_back(engine::json::parse(line));
        return answers;
    }

    fs::path dir_;
};

TEST_F(HazardScript, ATappedPuddleDisappearsAndTheKarmaRisesByOneAboutTwoSecondsLater) {
    // The patrol tutorial is over (its hint would cover the road), and no new cars come, so
    // nothing drives between the camera and the puddle. With this seed the puddle lies in view.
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
    const auto answers = Play(script, 5);
    ASSERT_EQ(answers.size(), script.size());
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
