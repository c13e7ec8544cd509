// The bot on states a script prepares: stops opened through the popup host are played through
// the stop window's own controls, each claim answered as the car's papers say.
#include <string>
#include <vector>

#include "tests/game_script.h"

namespace {

class AutoplayScript : public gamescript::GameScript {};

std::vector<engine::json> AutoplayEvents(const std::vector<engine::json>& lines, const std::string& name) {
    std::vector<engine::json> found;
    for (const auto& l : lines)
        if (l.value("event", std::string()) == name) found.push_back(l);
    return found;
}

TEST_F(AutoplayScript, PlaysAPreparedStopThroughTheWindowsControls) {
    struct StopCase {
        int seed;
        const char* visible;
        const char* hidden;
        int car;
    };
    // A drunk speeder with a wrong plate and insurance owner; a foreign driver; a truck.
    const StopCase cases[] = {{7, "[31]", "[21,4,12]", 8}, {10, "[30]", "[13]", 10}, {4, "[37]", "[]", 23}};
    for (const auto& c : cases) {
        auto lines = Play({"setvar menu_tutorial_step 4", "step 1.2",
                           std::string("call G.O.popupGUI.ShowCarStopPopup ") + c.visible + " " + c.hidden +
                               " " + std::to_string(c.car) + " 100 false",
                           "frames 2", "autoplay 0 " + std::to_string(c.seed), "step 60", "stop"},
                          c.seed);
        SCOPED_TRACE("car " + std::to_string(c.car));
        EXPECT_TRUE(AutoplayEvents(lines, "problem").empty()) << AutoplayEvents(lines, "problem")[0].dump();
        ASSERT_EQ(AutoplayEvents(lines, "car_stopped").size(), 1u);
        auto claims = AutoplayEvents(lines, "claim");
        for (const auto& claim : claims) EXPECT_EQ(claim["answer"], claim["expected"]) << claim.dump();
        auto verdicts = AutoplayEvents(lines, "verdict");
        ASSERT_EQ(verdicts.size(), 1u);
        // Everything the bot claimed and proved is on the fine list it gave its verdict on.
        for (const auto& claim : claims)
            if (claim["answer"] == "proven") {
                bool listed = false;
                for (const auto& id : verdicts[0]["proven"]) listed = listed || id == claim["id"];
                EXPECT_TRUE(listed) << claim.dump();
            }
        EXPECT_EQ(AutoplayEvents(lines, "stop_summary").size(), 1u);
        EXPECT_EQ(lines.back().value("open", true), false) << "the stop window is still open";
    }
}

}  // namespace
