// The bot at every shipped crossroad: one game process opens each crossroad as the roulette
// would (the countdown on the top bar), lets the bot play it, and every one must be won — all
// its cars across their money lines, within the shortest countdown a crossroad draws — with no
// problem met on the way: the lights, the people on the zebras and the riding bikes included.
#include <map>
#include <string>
#include <vector>

#include "tests/game_script.h"

namespace {

class AutoplayCrossroads : public gamescript::GameScript {};

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build plays the crossroads with street life (lights and pedestrians, riding
// bikes) and a plain one: all twenty-two take it longer than a test may run.
const std::vector<int> kAutoplayCrossroads = {1, 3, 5, 17, 22};
#else
const std::vector<int> kAutoplayCrossroads = [] {
    std::vector<int> all;
    for (int n = 1; n <= 22; ++n) all.push_back(n);
    return all;
}();
#endif

TEST_F(AutoplayCrossroads, TheBotWinsEveryCrossroad) {
    std::vector<std::string> commands;
    for (int n : kAutoplayCrossroads) {
        // The roulette's crossroad form: the countdown on the top bar; the tutorial is over.
        commands.insert(commands.end(), {"setvar crossroad_tutorial_step 3", "set G.O.PlayerData.isTrafficMode true",
                                         "load CrossRoad" + std::to_string(n), "step 1", "autoplay 0 5", "step 150"});
    }
    commands.push_back("quit");
    const auto lines = Play(commands, 5);
    std::map<std::string, engine::json> started, ended;
    std::string scene;
    for (const auto& l : lines) {
        const std::string event = l.value("event", std::string());
        if (event == "crossroad_started") {
            scene = l.value("scene", std::string());
            started[scene] = l;
        } else if (event == "shift_end") {
            ended[scene] = l;
        } else if (event == "problem") {
            ADD_FAILURE() << scene << ": " << l.dump();
        }
    }
    for (int n : kAutoplayCrossroads) {
        const std::string name = "CrossRoad" + std::to_string(n);
        SCOPED_TRACE(name);
        ASSERT_TRUE(started.count(name)) << "the bot did not play it";
        ASSERT_TRUE(ended.count(name)) << "it did not end";
        EXPECT_EQ(ended[name]["won"], true) << ended[name].dump();
        EXPECT_EQ(ended[name]["carsPassed"], started[name]["carsToPass"]);
        EXPECT_LT(ended[name]["t"].get<double>() - started[name]["t"].get<double>(), 120.0);
    }
}

}  // namespace
