// A seeded console script plays a whole stop through the window's real controls: claims on a
// wrong and a right field, the breath tester, the search, the fine, the summary and the road
// that follows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/json.h"
#include "tests/game_script.h"

namespace {

const std::string kStopPanel = "PopupGUI/Windows/CarStopPopup/Panel/";

class StopScript : public gamescript::GameScript {
protected:
    std::vector<engine::json> Play(const std::vector<std::string>& commands) { return GameScript::Play(commands, 17); }
};

// The field that a claim on `id` taps.
const std::map<int, std::string>& ClaimFields() {
    static const std::map<int, std::string> fields = {
        {4, "Pages/Documents/Blocks/Registration/Body/Plate"},
        {5, "Pages/Documents/Blocks/Registration/Body/Colour"},
        {6, "Pages/Documents/Blocks/Registration/Body/Stamp"},
        {7, "Pages/Documents/Blocks/Registration/Body/Owner"},
        {1, "LicenceHolder/Cards/Licence/Sex"},
        {2, "LicenceHolder/Cards/Licence/Valid"},
        {3, "LicenceHolder/Cards/Licence/Categories"},
    };
    return fields;
}

TEST_F(StopScript, AStopIsPlayedThroughTheWindowsControls) {
    // Car 8 stopped by the radar (31), its driver drunk (21) and the registration's plate wrong (4).
    // The hub's tutorial is marked done, so no hint window covers the stop window's controls, and
    // this is the shift's last stop, so the summary leads to the end of the shift.
    const std::vector<std::string> opening = {"setvar menu_tutorial_step 4", "set G.O.PlayerData.stops 1",
                                              "call G.O.popupGUI.ShowCarStopPopup [31] [21,4] 8 100 false", "frames 2",
                                              "stop"};
    const auto first = Play(opening);
    ASSERT_EQ(first.size(), 5u);
    const engine::json car = first[4];
    ASSERT_EQ(car["open"], true);
    const std::vector<int> hidden = car["hidden"].get<std::vector<int>>();
    auto has = [&](int id) { return std::find(hidden.begin(), hidden.end(), id) != hidden.end(); };
    ASSERT_TRUE(has(4) && has(21)) << "the seed's car must keep the plate and the drink";
    ASSERT_FALSE(has(44)) << "the seed must give a driver with a licence";
    int right = 0;  // a licence field the seed leaves right
    for (int id : {1, 2, 3})
        if (!has(id) && !right) right = id;
    ASSERT_NE(right, 0);

    std::vector<std::string> play = opening;
    auto at = [&](const std::string& command) {
        play.push_back(command);
        return play.size() - 1;
    };
    at("click " + kStopPanel + ClaimFields().at(right));
    at("frames 2");
    const size_t afterRight = at("stop");
    at("click " + kStopPanel + ClaimFields().at(4));
    at("frames 2");
    const size_t afterWrong = at("stop");
    at("click " + kStopPanel + "Tab2");
    at("step 1.5");
    const size_t afterTester = at("stop");
    at("click " + kStopPanel + "Search");
    at("step 9.5");
    const size_t afterSearch = at("stop");
    const size_t sounds = at("sounds 60");
    at("click " + kStopPanel + "Fine");
    at("step 1.5");
    const size_t booked = at("get G.O.PlayerData.moneyPatrol");
    const size_t summaryTotal = at("ui PopupGUI/Windows/IssuesMissed/Panel/Total");
    at("click PopupGUI/Windows/IssuesMissed/Panel/Continue");
    at("step 0.5");
    const size_t dayOver = at("ui PopupGUI/Windows/DayIsOver");
    const size_t money = at("get G.O.PlayerData.moneyPatrol");
    const size_t stops = at("get G.O.PlayerData.totalStops");
    const auto answers = Play(play);
    ASSERT_EQ(answers.size(), play.size());
    for (const auto& a : answers) EXPECT_EQ(a["ok"], true) << a.dump();

    // A right field: a check spent, nothing proven, the driver denies.
    const int checks = car["checksLeft"].get<int>();
    EXPECT_EQ(answers[afterRight]["checksLeft"], checks - 1);
    EXPECT_EQ(answers[afterRight]["proven"], engine::json::array({31}));
    // The wrong plate: a check spent and the fine added.
    EXPECT_EQ(answers[afterWrong]["checksLeft"], checks - 2);
    EXPECT_EQ(answers[afterWrong]["proven"], engine::json::array({31, 4}));
    EXPECT_EQ(answers[afterWrong]["fineTotal"], answers[afterRight]["fineTotal"].get<int>() + 50);
    // The breath tester proves the drunk driver by itself (the tab and the reading cost a check each).
    EXPECT_EQ(answers[afterTester]["tabName"], "alcotester");
    EXPECT_EQ(answers[afterTester]["proven"], engine::json::array({31, 4, 21}));
    EXPECT_EQ(answers[afterTester]["checksLeft"], checks - 4);
    // The search ran its scan: the laser sounded for the scan's nine seconds.
    bool laser = false;
    for (const auto& voice : answers[sounds]["played"])
        if (voice["clip"] == "laser" && voice["playedFor"].get<double>() > 8.5) laser = true;
    EXPECT_TRUE(laser);
    // The fine verdict books the fine list; closing the summary books the level bonus.
    const int fines = answers[afterSearch]["fineTotal"].get<int>();
    EXPECT_EQ(answers[booked]["value"], fines);
    const int total = std::stoi(answers[summaryTotal]["elements"][0]["text"].get<std::string>());
    EXPECT_GT(total, fines);
    EXPECT_EQ(answers[money]["value"], total);
    EXPECT_FALSE(answers[dayOver]["elements"].empty()) << "no stops left: the end-of-shift window opens";
    EXPECT_EQ(answers[stops]["value"], 1);
}

}  // namespace
