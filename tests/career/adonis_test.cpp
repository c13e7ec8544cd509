// The progress reset scene: defaults back, garage and statistics cleared, the wanted list kept,
// the profile started again and "Profile" opened.
#include <gtest/gtest.h>

#include "foundation/SceneLoader.h"
#include "tests/career/career_fixture.h"

namespace {

using careertest::CareerTest;
using ProgressReset = CareerTest;

// The profile is moved away from its defaults, the reset scene is loaded, and the database is
// checked before the reset, after it and once the next scene opens.
TEST_F(ProgressReset, PutsDefaultsBackAndKeepsTheWantedList) {
    PlayerData& profile = StartGame();
    coretest::RunFrames(30);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name, "Profile");

    profile.changeMoney(12345);
    Store("new_level", 6);
    Store("task2_progress", 3);
    Metrics().SetVariable("username", "Dasha");
    profile.UpdateVariables();
    profile.UpdateStats(3, 2, 100);
    profile.policeCarData->speed_level = 9;
    Metrics().UpdateRowData(profile.policeCarData);
    // The ids are noted before the reset, so that the kept list can be compared row by row and in
    // order.
    std::vector<int> suspects;
    for (auto& row : Metrics().GetTableData<MetricsTypes::suspects>()) suspects.push_back(row->id);

    G::O->SceneLoader->Load("Adonis");
    FramesUntil([] { return engine::SceneManager::GetActiveScene()->name == "Adonis"; });
    coretest::RunFrames(60);  // one second: nothing is reset yet
    EXPECT_EQ(Stored("money"), profile.money);
    EXPECT_EQ(Stored("new_level"), 6);

    // With the 60 frames above this makes 125, just over two seconds, so the reset must fall
    // between the two groups of checks.
    coretest::RunFrames(65);
    for (auto& declared : Metrics().dataVariablesDeclaration) {
        if (declared.name == "new_level" || declared.name == "username" ||
            declared.name == "free_energy_time")
            continue;  // the restarted profile fills these in
        EXPECT_EQ(Metrics().GetVariable(declared.name).number, declared.number) << declared.name;
        EXPECT_EQ(Metrics().GetVariable(declared.name).text, declared.text) << declared.name;
    }
    EXPECT_EQ(profile.level, 1);
    // The name stored above was "Dasha", so this shows that the restarted profile did not keep it.
    EXPECT_EQ(profile.username, "Officer");
    EXPECT_TRUE(Metrics().GetTableData<MetricsTypes::stats>().empty());
    auto cars = Metrics().GetTableData<MetricsTypes::police_cars>();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0]->speed_level, 1);
    std::vector<int> after;
    for (auto& row : Metrics().GetTableData<MetricsTypes::suspects>()) after.push_back(row->id);
    EXPECT_EQ(after, suspects);
    // The data is already reset while this scene is still showing.
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "Adonis");

    // FramesUntil gives up after ten seconds without failing, so the scene has to be checked again
    // afterwards.
    FramesUntil([] { return engine::SceneManager::GetActiveScene()->name == "Profile"; });
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "Profile");
}

}  // namespace
