// The road roulette: the strips of both shift kinds, the spin that stops on the crossroad of
// the progression, the countdown of shifts, a road whose scene is missing, and the sign selector.
#include <gtest/gtest.h>

#include <map>

#include "crossroad/RoadSelectionController.h"
#include "crossroad/SpeedZoneLimitPopupController.h"
#include "crossroad/SpeedZoneSelectionPopupController.h"
#include "tests/career/hub_fixture.h"

namespace {

using RoadSelection = hubtest::HubScreenTest;

// The stored games_until_traffic decides which spin opens: at 0 the strip leads to the crossroad
// in next_crossroad_level, above 0 to a patrol road. The tests therefore store their values first,
// then ask the host for the window and run frames before they read it. The strip is the row of
// children of roadsContainer, and the picture at child 1 when the spin ends names the road and so
// the scene. Leaving through gotoScene lowers the counter and resets the shift totals, but only
// when the scene exists. The sign selector is driven the same way, with selected_sign as its
// stored choice.
std::vector<std::string> StripNames(RoadSelectionController& window) {
    std::vector<std::string> names;
    for (int i = 0; i < window.roadsContainer->childCount(); ++i)
        names.push_back(window.roadsContainer->GetChild(i)->gameObject()->name);
    return names;
}

TEST(RoadStrip, PicturesNameTheirRowsAndTheCrossroadOfTheProgressionIsPlacedWhereTheSpinStops) {
    // The id is the number behind the letters, and a name without digits gives 0 instead of
    // failing.
    EXPECT_EQ(RoadSelectionController::IdFromName("ROAD12"), 12);
    EXPECT_EQ(RoadSelectionController::IdFromName("ROAD"), 0);
    std::vector<int> ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    bool forced = false;
    auto strip = RoadSelectionController::CrossroadStrip(ids, 4, 38, forced);
    EXPECT_TRUE(forced);
    // 38 steps from slot 2 of 10 end on slot 10 (2 + 38 = 40, 40 mod 10 = 0): index 9.
    EXPECT_EQ(strip[9], 4);
    // Spinning the strip 38 times brings that slot under the pointer (child 1).
    std::vector<int> spun = strip;
    // Each step moves the first slot to the end, so every other slot comes one place nearer the
    // front. On ten slots 38 steps amount to 8, and index 9 ends at 9 - 8 = 1.
    for (int i = 0; i < 38; ++i) std::rotate(spun.begin(), spun.begin() + 1, spun.end());
    EXPECT_EQ(spun[1], 4);
    for (int next : {10, 11}) {
        SCOPED_TRACE(next);
        // Neither id is placed, although 10 is in the list: the strip comes back unchanged. The
        // flag was left true by the call above, so this also shows that the function clears it.
        EXPECT_EQ(RoadSelectionController::CrossroadStrip(ids, next, 38, forced), ids);
        EXPECT_FALSE(forced);
    }
}

TEST_F(RoadSelection, APatrolStripHoldsElevenPicturesWithRoadsOneAndFiveThreeTimes) {
    OpenHub();
    // Any count above 0 would do here, as the crossroad's turn comes at 0.
    Store("games_until_traffic", 2);
    Host().ShowRoadSelection();
    coretest::RunFrames(2);
    auto* window = OpenWindow<RoadSelectionController>();
    ASSERT_NE(window, nullptr);
    std::map<std::string, int> counts;
    // Counting by name keeps the test free of the order of the strip. A name that is absent reads
    // as 0 from the map and fails the comparison.
    for (auto& name : StripNames(*window)) ++counts[name];
    // Three pictures each of roads 1 and 5 leave five places for the others.
    EXPECT_EQ(StripNames(*window).size(), 11u);
    EXPECT_EQ(counts["ROAD1"], 3);
    EXPECT_EQ(counts["ROAD5"], 3);
    EXPECT_EQ(counts["ROAD6"], 1);
}

TEST_F(RoadSelection, TheCrossroadSpinStopsOnTheNextCrossroadAndSetsItsCarLimit) {
    OpenHub();
    Store("games_until_traffic", 0);
    // The crossroad is fixed in advance, so the end of the spin can be checked exactly and not
    // just for a valid road.
    Store("next_crossroad_level", 4);
    Host().ShowRoadSelection();
    coretest::RunFrames(2);
    auto* window = OpenWindow<RoadSelectionController>();
    ASSERT_NE(window, nullptr);
    // The flag is already true before the spin starts, drops to false while the strip turns and
    // rises again at the stop. The test must see it false first, or the wait below would end at
    // once.
    EXPECT_TRUE(window->isRoadSelected);
    RunSeconds(1.1f);
    EXPECT_FALSE(window->isRoadSelected);
    // The strip stops within seconds; a second later the crossroad loads and the window goes.
    for (int frame = 0; frame < 8 * 60 && !window->isRoadSelected; ++frame) coretest::RunFrames(1);
    // The wait ends on the very frame of the stop, while the window still exists and can be read.
    ASSERT_TRUE(window->isRoadSelected);
    EXPECT_EQ(window->ticksCount, 38);
    // Child 1 is the place under the pointer, so the 38 ticks and the placing of road 4 have to
    // agree.
    EXPECT_EQ(window->roadsContainer->GetChild(1)->gameObject()->name, "ROAD4");
    // Row 4 supplies both the scene to load and the limit of cars, which must reach the profile by
    // the time the strip stops.
    auto row = Dictionary().GetRowData<DictTypes::crossroad_scenes>(4);
    EXPECT_EQ(window->sceneName, row->prefab);
    EXPECT_TRUE(G::O->PlayerData->isTrafficMode);
    EXPECT_EQ(G::O->PlayerData->trafficLimit, row->car_number);
    EXPECT_TRUE(window->roadNameText->gameObject()->activeSelf());
}

TEST_F(RoadSelection, APatrolSpinLandsOnAPatrolRoad) {
    OpenHub();
    Store("games_until_traffic", 2);
    Host().ShowRoadSelection();
    RunSeconds(6.2f);  // the spin is over, the road not yet left
    auto* window = OpenWindow<RoadSelectionController>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(G::O->PlayerData->isTrafficMode);
    // The patrol road is not known beforehand, so the test reads the id back from the picture
    // under the pointer and looks up the scene that belongs to it.
    const int id =
        RoadSelectionController::IdFromName(window->roadsContainer->GetChild(1)->gameObject()->name);
    EXPECT_EQ(window->sceneName, Dictionary().GetRowData<DictTypes::scene_matching>(id)->patrol_scene);
}

TEST_F(RoadSelection, LeavingResetsTheShiftTotalsCountsDownAndLoadsTheScene) {
    OpenHub();
    PlayerData& profile = *G::O->PlayerData;
    Store("games_until_traffic", 3);
    // The counter starts at 3, and each round leaves once, giving 2, 1 and 0.
    for (int expected : {2, 1, 0}) {
        Host().ShowRoadSelection();
        coretest::RunFrames(2);
        auto* window = OpenWindow<RoadSelectionController>();
        ASSERT_NE(window, nullptr);
        // Values other than zero are set first, otherwise the reset could not be seen.
        profile.totalStops = profile.totalFines = profile.totalSeaches = profile.totalMoneyEarned = 9;
        profile.trafficModeWin = true;
        window->sceneName = "Main";  // a scene that exists in the game
        window->gotoScene();
        // The counter and totals are checked before a frame has run, so gotoScene must change them
        // itself and not leave it to the loading.
        EXPECT_EQ(Stored("games_until_traffic"), expected);
        EXPECT_EQ(profile.totalStops + profile.totalFines + profile.totalSeaches + profile.totalMoneyEarned,
                  0);
        EXPECT_FALSE(profile.trafficModeWin);
        EXPECT_EQ(G::O->SceneLoader->nextSceneName, "Main");
        // The wait is capped at 600 frames, so a load that never finishes cannot hang the test.
        for (int i = 0; i < 600 && engine::SceneManager::GetActiveScene()->name != "Main"; ++i)
            coretest::RunFrames(1);
        RunSeconds(1);
        // The next round needs the hub again, since its window is opened from there.
        G::O->SceneLoader->Load("Profile");
        WaitForProfile();
    }
    // With the counter at 0 the rebuilt hub announces a crossroad as the next road.
    EXPECT_TRUE(Screen()->crossroadNext());
}

TEST_F(RoadSelection, ARoadWhoseSceneIsMissingClosesTheWindowAndKeepsTheCounters) {
    OpenHub();
    Store("games_until_traffic", 2);
    Host().ShowRoadSelection();
    coretest::RunFrames(2);
    auto* window = OpenWindow<RoadSelectionController>();
    ASSERT_NE(window, nullptr);
    window->sceneName = "NoSuchRoad";
    window->gotoScene();
    // The scene has to be looked up before the counter is touched, or a failed start would cost
    // the player a shift.
    EXPECT_EQ(Stored("games_until_traffic"), 2);
    EXPECT_TRUE(coretest::LogContains("no scene 'NoSuchRoad'"));
    // The window closes by itself within this time, and the player is still in the hub.
    RunSeconds(1.5f);
    EXPECT_EQ(WindowCount<RoadSelectionController>(), 0u);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "Profile");
}

TEST_F(RoadSelection, SignsUnlockByLevelAndALockedSignCannotBeSelected) {
    OpenHub();
    SetLevel(6);  // two signs at level 6
    Store("selected_sign", 0);
    Host().SpeedZoneSignSelector();
    coretest::RunFrames(2);
    auto* window = OpenWindow<SpeedZoneLimitPopupController>();
    ASSERT_NE(window, nullptr);
    ASSERT_GE(window->signs.size(), 3u);
    SpeedZoneSelectionPopupController& first = *window->signs[0];
    SpeedZoneSelectionPopupController& second = *window->signs[1];
    SpeedZoneSelectionPopupController& third = *window->signs[2];
    EXPECT_FALSE(first.isLocked);
    EXPECT_FALSE(second.isLocked);
    EXPECT_TRUE(third.isLocked);
    // Unlock levels are asked by sign numbers that start at 1, so index 2 of the list is sign 3,
    // shown as Lv.11.
    EXPECT_EQ(TextOf(third.lockText),
              "Lv." + std::to_string(SpeedZoneSelectionPopupController::UnlockLevel(3)));
    EXPECT_EQ(SpeedZoneSelectionPopupController::UnlockLevel(3), 11);
    // A number far beyond the signs gives level 100.
    EXPECT_EQ(SpeedZoneSelectionPopupController::UnlockLevel(99), 100);
    // Selecting a locked sign leaves its own state, the stored choice and the window's change flag
    // as they were.
    third.Select();
    EXPECT_FALSE(third.isSelected);
    EXPECT_EQ(Stored("selected_sign"), 0);
    EXPECT_FALSE(window->selectionChanged);
    // The second sign is chosen before the first, so the test also sees that a new choice clears
    // the previous one. The stored value is the sign number, 1 for index 0.
    second.Select();
    first.Select();
    EXPECT_TRUE(first.isSelected);
    EXPECT_FALSE(second.isSelected);
    EXPECT_EQ(Stored("selected_sign"), 1);
    EXPECT_TRUE(window->selectionChanged);
}

TEST_F(RoadSelection, ClosingTheSignSelectorWithoutAChangeDoesNotReload) {
    OpenHub();
    Host().SpeedZoneSignSelector();
    coretest::RunFrames(2);
    auto* window = OpenWindow<SpeedZoneLimitPopupController>();
    ASSERT_NE(window, nullptr);
    // The name is taken before closing, because a reload would show as a new next scene.
    const std::string before = G::O->SceneLoader->nextSceneName;
    window->OnCloseClick();
    EXPECT_EQ(G::O->SceneLoader->nextSceneName, before);
}

}  // namespace
