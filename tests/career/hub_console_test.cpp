// A seeded script plays the hub's part of the first loop through the console, pressing only the
// controls a player sees: hint 4 and its pointer, the start button, the roulette, the end of the
// shift paying into the savings, and the profile screen showing the new money and hint 6.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/random.h"
#include "tests/career/hub_fixture.h"

namespace {

using HubConsole = hubtest::HubScreenTest;
using engine::Console;

engine::json Cmd(const std::string& line) {
    engine::json answer = Console::Execute(line);
    EXPECT_TRUE(answer.at("ok")) << line << ": " << answer.dump();
    return answer;
}

TEST_F(HubConsole, TheFirstLoopOfTheHubRunsOnTheControlsAPlayerSees) {
    engine::Random::InitState(7);
    OpenHub();
    Cmd("step 1.2");
    EXPECT_EQ(Cmd("profile").at("menuTutorialStep"), 1);
    EXPECT_EQ(Cmd("find PopupGUI/Windows/Helper").at("objects").size(), 1u);
    EXPECT_EQ(Cmd("click PopupGUI/Windows/Helper/Panel/OK").at("hit"), "PopupGUI/Windows/Helper/Panel/OK");
    Cmd("frames 2");
    Cmd("step 0.5");
    EXPECT_EQ(Cmd("find type:Thing").at("objects").size(), 1u) << "the pointer flies to the start button";
    Cmd("step 3");
    EXPECT_TRUE(Cmd("find type:Thing").at("objects").empty());

    EXPECT_EQ(Cmd("click StartGameProfile").at("hit"), "ProfileScreen/StartGameProfile");
    Cmd("frames 2");
    Cmd("step 1.3");
    EXPECT_EQ(Cmd("find PopupGUI/Windows/RoadSelection").at("objects").size(), 1u);
    Cmd("step 5.8");
    engine::json chosen = Cmd("get PopupGUI/Windows/RoadSelection.RoadSelectionController.sceneName");
    EXPECT_EQ(chosen.at("value").get<std::string>().rfind("Road", 0), 0u) << chosen.dump();
    EXPECT_EQ(Cmd("profile").at("nextShift"), "patrol");

    // The shift itself is played on the road; its stop summary opens the end of the shift.
    Cmd("set G.O.PlayerData.moneyPatrol 120");
    Cmd("set G.O.PlayerData.totalMoneyEarned 120");
    Cmd("set G.O.PlayerData.fines 2");
    Cmd("setvar menu_tutorial_step 2");
    const int money = Cmd("profile").at("money");
    Cmd("call G.O.popupGUI.checkDayOver");
    Cmd("step 0.5");
    EXPECT_EQ(Cmd("profile").at("money"), money + 120);
    EXPECT_EQ(Cmd("click PopupGUI/Windows/DayIsOver/Panel/Continue").at("hit"),
              "PopupGUI/Windows/DayIsOver/Panel/Continue");
    Cmd("frames 2");
    Cmd("step 1");
    for (int i = 0; i < 300 && !Screen(); ++i) Cmd("frames 1");
    ASSERT_NE(Screen(), nullptr);
    Cmd("step 1.3");
    engine::json profile = Cmd("profile");
    EXPECT_EQ(profile.at("money"), money + 120);
    EXPECT_EQ(profile.at("quests").at(0).at("progress"), 0) << "fines are counted by the stop window";
    EXPECT_EQ(TextOf(Screen()->barMoneyValue), std::to_string(money + 120));
    EXPECT_EQ(Cmd("find PopupGUI/Windows/Helper").at("objects").size(), 1u) << "hint 6 with 100 coins";
    EXPECT_EQ(profile.at("menuTutorialStep"), 4);
}

}  // namespace
