// The end of a shift: pay, stars, colours and labels of both window forms, the quest of fines in
// one shift, and the level-up notice announced once.
#include <gtest/gtest.h>

#include "career/DayIsOver.h"
#include "career/LevelUpPopup.h"
#include "career/RankUpDownController.h"
#include "platform/ui/image.h"
#include "tests/career/hub_fixture.h"

namespace {

using DayOver = hubtest::HubScreenTest;

// The cases sit on both sides of each bound: above 200 earns three stars (201 against 200), above
// 50 earns two (51 against 50), and anything from 0 up earns one. Only a negative result, such as
// -10, earns none.
TEST(DayOverStars, EarningsGiveOneToThreeStars) {
    const std::pair<int, int> cases[] = {{201, 3}, {200, 2}, {51, 2}, {50, 1}, {0, 1}, {-10, 0}};
    for (auto [money, stars] : cases) EXPECT_EQ(DayIsOver::StarsFor(money), stars) << money;
}

// Counts the stars that carry the window's inactive sprite, comparing sprites by identity. Null
// slots are skipped, so a result of 3 needs three existing stars, all inactive.
int InactiveStars(const DayIsOver& window) {
    int count = 0;
    for (auto& star : window.starObjects)
        if (star && star->sprite == window.inactiveStar) ++count;
    return count;
}

TEST_F(DayOver, APatrolShiftIsPaidAndShownWithItsStars) {
    OpenHub();
    PlayerData& profile = *G::O->PlayerData;
    SetMoney(100);
    profile.moneyPatrol = 250;
    profile.totalMoneyEarned = 250;
    profile.totalFines = 4;
    profile.carStopShows = 3;
    profile.fines = 4;
    Host().checkDayOver();
    coretest::RunFrames(2);
    auto* window = OpenWindow<DayIsOver>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(profile.money, 350);
    EXPECT_EQ(TextOf(window->totalMoneyEarned), "250");
    EXPECT_EQ(TextOf(window->totalFines), "4");
    EXPECT_EQ(TextOf(window->daysResultText), G::O->L10n->GetText("mis_complitish"));
    EXPECT_EQ(InactiveStars(*window), 0);
    // The running total is already back at 0 while the label still reads 250. The shift's amount
    // and stops live on in statsMoney and statsStops.
    EXPECT_EQ(profile.totalMoneyEarned, 0);
    EXPECT_EQ(profile.statsMoney, 250);
    EXPECT_EQ(profile.statsStops, 3);
}

TEST_F(DayOver, ALosingPatrolShiftTakesTheSavingsNoLowerThanZeroAndFails) {
    OpenHub();
    PlayerData& profile = *G::O->PlayerData;
    SetMoney(100);
    // The two amounts differ on purpose: savings of 100 less 300 would be -200 and are held at 0,
    // whereas taking totalMoneyEarned's -10 would leave 90. Both are negative, so no star is lit.
    profile.moneyPatrol = -300;
    profile.totalMoneyEarned = -10;
    Host().checkDayOver();
    coretest::RunFrames(2);
    auto* window = OpenWindow<DayIsOver>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(profile.money, 0);
    EXPECT_EQ(TextOf(window->daysResultText), G::O->L10n->GetText("failed"));
    EXPECT_EQ(window->titleBack->sprite, window->failTitleBack);
    EXPECT_EQ(window->totalMoneyEarned->color, window->negativeColor);
    EXPECT_EQ(InactiveStars(*window), 3);
}

TEST_F(DayOver, AWonCrossroadPaysTheEarningsWithTheLevelBonus) {
    OpenHub();
    PlayerData& profile = *G::O->PlayerData;
    // The bonus comes from the level's data and is added to the earnings: 60 + 40 = 100 is both
    // shown and paid, while the bonus also has its own "+40" label.
    profile.newLevelData->bonus = 40;
    SetMoney(0);
    profile.totalMoneyEarned = 60;
    profile.trafficModeWin = true;
    Host().trafficModeOver();
    coretest::RunFrames(2);
    auto* window = OpenWindow<DayIsOver>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isTrafficMode);
    EXPECT_EQ(TextOf(window->totalMoneyEarned), "100");
    EXPECT_EQ(TextOf(window->totalArrests), "+40");
    EXPECT_EQ(profile.money, 100);
    // By StarsFor, 100 would earn two stars and leave one inactive. A won crossroad lights all
    // three whatever the amount.
    EXPECT_EQ(InactiveStars(*window), 0);
    EXPECT_EQ(window->totalMoneyEarned->color, window->positiveColor);
}

TEST_F(DayOver, ALostCrossroadPaysNothingAndTouchesNoQuest) {
    OpenHub();
    PlayerData& profile = *G::O->PlayerData;
    profile.newLevelData->bonus = 40;
    SetMoney(0);
    profile.totalMoneyEarned = 60;
    profile.trafficModeWin = false;
    // Fines are set so that a report to the quest on closing would have something to write. The
    // progress is read just before the button is pressed and must be the same afterwards.
    profile.fines = 9;
    Host().trafficModeOver();
    coretest::RunFrames(2);
    auto* window = OpenWindow<DayIsOver>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window->daysResultText), G::O->L10n->GetText("failed"));
    EXPECT_EQ(TextOf(window->totalMoneyEarned), "0");
    EXPECT_EQ(profile.money, 0);
    EXPECT_EQ(InactiveStars(*window), 3);
    const int progress = Stored("task1_progress");
    window->onButtonContinue();
    EXPECT_EQ(Stored("task1_progress"), progress);
    EXPECT_EQ(G::O->SceneLoader->nextSceneName, "Profile");
}

TEST_F(DayOver, ClosingThePatrolSummaryReportsTheShiftsFinesToTheQuest) {
    OpenHub();
    // Finds the first level that has a quest of type 7. A non-zero level doubles as the found flag
    // and ends the search, and index counts from 1 because the stored task names do: the quest at
    // position 0 is task 1.
    int level = 0, index = 0, needed = 0;
    for (auto& row : Dictionary().GetTableData<DictTypes::levels>()) {
        auto quests = PlayerData::QuestsOfLevel(row->id);
        for (size_t i = 0; i < quests.size() && !level; ++i)
            if (quests[i]->type == 7) {
                level = row->id;
                index = static_cast<int>(i) + 1;
                needed = quests[i]->number;
            }
    }
    ASSERT_GT(level, 0) << "no level has a quest of fines in one shift";
    SetLevel(level);
    Store("current_task_index", index);
    const std::string progress = PlayerData::TaskProgressName(index);
    Store(progress, 0);
    PlayerData& profile = *G::O->PlayerData;
    // One more than the quest needs shows that the count is stored whole, not capped at the
    // target: a target of 5 would store 6. Adding it again on the second press would give 12.
    profile.fines = needed + 1;
    Host().checkDayOver();
    coretest::RunFrames(2);
    auto* window = OpenWindow<DayIsOver>();
    ASSERT_NE(window, nullptr);
    window->onButtonContinue();
    window->onButtonContinue();  // a second press leaves once
    EXPECT_EQ(Stored(progress), needed + 1);
    EXPECT_EQ(G::O->SceneLoader->nextSceneName, "Profile");
}

TEST_F(DayOver, ANewLevelIsAnnouncedOnceOverThreeOpenings) {
    OpenHub();
    SetLevel(6);
    // A notice is due while the reported level is behind the current one, here 5 against 6.
    // Showing it stores 6, so the second and third openings find nothing to announce.
    Store("reported_level", 5);
    // Step 4 is where the menu tutorial stands once the garage hint has been shown, so the hints
    // before it are past.
    Store("menu_tutorial_step", 4);
    int notices = 0;
    for (int opening = 0; opening < 3; ++opening) {
        ReopenProfile();
        RunSeconds(1.2f);
        if (auto* notice = OpenWindow<LevelUpPopup>()) {
            ++notices;
            EXPECT_EQ(TextOf(notice->levelValue), "6");
            EXPECT_EQ(TextOf(notice->rankName),
                      G::O->L10n->GetText<L10nTypes::Ranks>(G::O->PlayerData->newLevelData->rank));
            notice->Hide();
            RunSeconds(1.1f);
        }
    }
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(Stored("reported_level"), 6);
}

TEST_F(DayOver, TheRankUpNoticeShowsTheRankAndTheRankDownNoticeItsFixedText) {
    OpenHub();
    SetLevel(6);
    Host().ShowRankUpPopup();
    coretest::RunFrames(2);
    auto* up = OpenWindow<RankUpDownController>();
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->rankUp);
    EXPECT_EQ(TextOf(up->rankName),
              G::O->L10n->GetText<L10nTypes::Ranks>(G::O->PlayerData->newLevelData->rank));
    // Both notices are the same window type, so the first must be gone before the second is looked
    // up. Otherwise the lookup could return the rank-up window again.
    up->Hide();
    RunSeconds(1.1f);
    Host().ShowRankDownPopup();
    coretest::RunFrames(2);
    auto* down = OpenWindow<RankUpDownController>();
    ASSERT_NE(down, nullptr);
    EXPECT_FALSE(down->rankUp);
}

}  // namespace
