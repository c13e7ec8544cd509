// The profile screen: the next shift's kind, the tutorial hints it opens, the ammunition block,
// the delete button, rewarded videos, the next-level block, the free-coins indicator and the tabs.
#include <gtest/gtest.h>

#include "career/Gadgetitem.h"
#include "career/LevelUpPopup.h"
#include "career/RewardClock.h"
#include "crossroad/RoadSelectionController.h"
#include "crossroad/TrafficLightSettingsController.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_rect.h"
#include "services/AdsAgent.h"
#include "services/SimpleAudioManager.h"
#include "tests/career/hub_fixture.h"
#include "ui/ButtonAdvanced.h"
#include "ui/TutorialController.h"

namespace {

using ProfileScreen = hubtest::HubScreenTest;

// The stored counter is written first and the screen reopened after it, since the opening is what
// acts on it: -1 comes back as 2 or 3, while 0 is kept and gives the start button its crossroad
// picture.
TEST_F(ProfileScreen, GamesUntilTrafficBelowZeroIsRefilledAndZeroGivesTheCrossroadLook) {
    ProfileController& first = OpenHub();
    EXPECT_FALSE(first.crossroadNext());  // a new profile starts 3 shifts before a crossroad

    Store("games_until_traffic", -1);
    ProfileController& refilled = ReopenProfile();
    const int refill = Stored("games_until_traffic");
    // Either refill value is accepted, so the test does not depend on which one is drawn.
    EXPECT_TRUE(refill == 2 || refill == 3) << refill;
    EXPECT_FALSE(refilled.crossroadNext());
    EXPECT_NE(refilled.StartButtonImage->sprite, refilled.StartButtonTrafficMode);

    Store("games_until_traffic", 0);
    ProfileController& crossroad = ReopenProfile();
    EXPECT_TRUE(crossroad.crossroadNext());
    EXPECT_EQ(crossroad.StartButtonImage->sprite, crossroad.StartButtonTrafficMode);
    // Zero means the next shift is a crossroad. A refill at this point would skip that shift, so
    // opening the screen must leave the zero stored.
    EXPECT_EQ(Stored("games_until_traffic"), 0);
}

// The three amounts sit around the limit: 120 and exactly 100 coins open the hint, 90 do not.
TEST_F(ProfileScreen, HintSixOpensOneSecondAfterOpeningOnlyWithAHundredCoins) {
    struct Case {
        int money;
        bool opens;
    };
    OpenHub();
    RunSeconds(1.5f);  // hint 4 of the new profile
    for (Case c : {Case{120, true}, Case{100, true}, Case{90, false}}) {
        SCOPED_TRACE(c.money);
        // A hint left from the round before would be counted by the check at half a second, so the
        // old ones are removed and given a frame to go.
        for (auto* hint : engine::World::Current().FindObjectsOfType<TutorialController>())
            engine::Destroy(hint->gameObject());
        coretest::RunFrames(1);
        // The step is set back in each round because an opened hint moves it on to 4.
        Store("menu_tutorial_step", 2);
        SetMoney(c.money);
        ReopenProfile();
        RunSeconds(0.5f);
        EXPECT_EQ(WindowCount<TutorialController>(), 0u);
        // 0.5 and 0.7 seconds make 1.2, just past the one-second delay; the check before this
        // falls inside it.
        RunSeconds(0.7f);
        auto* hint = OpenWindow<TutorialController>();
        EXPECT_EQ(hint != nullptr, c.opens);
        if (hint) {
            EXPECT_EQ(hint->stepNumberValue, 6);
            EXPECT_EQ(Stored("menu_tutorial_step"), 4);
        } else {
            // Too few coins must not use the hint up, so the step stays at 2.
            EXPECT_EQ(Stored("menu_tutorial_step"), 2);
        }
    }
}

TEST_F(ProfileScreen, ANewProfileShowsHintFourOnceAndNoLevelNotice) {
    OpenHub();
    RunSeconds(1.2f);
    auto* hint = OpenWindow<TutorialController>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->stepNumberValue, 4);
    EXPECT_EQ(Stored("menu_tutorial_step"), 1);
    EXPECT_EQ(WindowCount<LevelUpPopup>(), 0u);
    EXPECT_EQ(Stored("reported_level"), 1);
    // The first hint is removed by hand so that the count after reopening can only find a hint the
    // reopened screen made itself.
    engine::Destroy(hint->gameObject());
    ReopenProfile();
    RunSeconds(1.5f);
    EXPECT_EQ(WindowCount<TutorialController>(), 0u);
}

TEST_F(ProfileScreen, NoAmmunitionIsRefilledToTwoAndPricedFromTheRowsUpToTwo) {
    OpenHub();
    Store("ammo", 0);
    // The profile keeps its own copy of the count beside the stored variable, so both are emptied
    // before the screen opens.
    G::O->PlayerData->ammo = 0;
    ProfileController& screen = ReopenProfile();
    EXPECT_EQ(G::O->PlayerData->ammo, 2);
    EXPECT_EQ(TextOf(screen.ammoText), "2");
    // The expected price is the largest among the rows up to and including id 2, and at least 1.
    // Rows priced 5 and then 3 would give 5, not 3. The loop stops at id 2, so it counts on the
    // rows coming in ascending id order.
    int expected = 1;
    for (auto& row : Dictionary().GetTableData<DictTypes::ammo_price>()) {
        expected = std::max(expected, row->price);
        if (row->id == 2) break;
    }
    EXPECT_EQ(screen.ammoPrice, expected);
    EXPECT_EQ(TextOf(screen.ammoPriceText),
              "<voffset=-10px><size=72><sprite=0></size></voffset>" + std::to_string(expected));
}

TEST_F(ProfileScreen, BuyingAmmunitionNeedsTheMoneyAndSwapsToTheVideoButtonWithout) {
    ProfileController& screen = OpenHub();
    // One coin more than the price leaves exactly 1 after the purchase. That proves the whole
    // price was taken and leaves too little for the second attempt.
    SetMoney(screen.ammoPrice + 1);
    const int ammo = G::O->PlayerData->ammo;
    screen.BuyAmmo();
    EXPECT_EQ(G::O->PlayerData->ammo, ammo + 1);
    EXPECT_EQ(G::O->PlayerData->money, 1);
    EXPECT_FALSE(screen.ammoBuyButton->activeSelf());
    EXPECT_TRUE(screen.ammoAdsButton->activeSelf());
    screen.BuyAmmo();  // too poor: nothing
    EXPECT_EQ(G::O->PlayerData->ammo, ammo + 1);
    EXPECT_EQ(G::O->PlayerData->money, 1);
}

TEST_F(ProfileScreen, DeleteAsksOnceThenLoadsTheResetScene) {
    ProfileController& screen = OpenHub();
    // The label is read before the first press, so the comparison with the added question mark
    // holds for whatever text the button starts with.
    const std::string label = TextOf(screen.deleteButtonText);
    screen.onButtonDelete();
    EXPECT_EQ(TextOf(screen.deleteButtonText), label + "?");
    // Checked between the two presses: the first one may only ask, and the scene must not be
    // chosen yet.
    EXPECT_NE(G::O->SceneLoader->nextSceneName, "Adonis");
    screen.onButtonDelete();
    EXPECT_EQ(G::O->SceneLoader->nextSceneName, "Adonis");
}

TEST_F(ProfileScreen, AFinishedVideoForAGadgetAlsoAddsTenShots) {
    ProfileController& screen = OpenHub();
    auto gadgets = engine::World::Current().FindObjectsOfType<Gadgetitem>(true);  // on the hidden tab
    ASSERT_FALSE(gadgets.empty());
    Gadgetitem* radar = gadgets.front();
    const int ammo = G::O->PlayerData->ammo;
    radar->onButtonAds();
    // Closing the video pays nothing, but it must not cancel the pending reward either: the
    // finished event that follows still adds the 10 shots.
    G::O->AdsAgent->OnAdsEvent.Invoke(AdsStatus::RewardVideoClosed);
    EXPECT_EQ(G::O->PlayerData->ammo, ammo);
    G::O->AdsAgent->OnAdsEvent.Invoke(AdsStatus::RewardVideoFinished);
    EXPECT_EQ(G::O->PlayerData->ammo, ammo + 10);
    EXPECT_EQ(TextOf(screen.ammoText), std::to_string(ammo + 10));
}

TEST_F(ProfileScreen, AtTheLastLevelTheNextLevelButtonIsDimmedAndShowsTheCurrentRow) {
    OpenHub();
    // The row count serves as the last level's number, which holds while the level ids run from 1
    // without gaps.
    const int last = static_cast<int>(Dictionary().GetTableData<DictTypes::levels>().size());
    SetLevel(last);
    ProfileController& screen = ReopenProfile();
    EXPECT_EQ(TextOf(screen.nextLevelValue), std::to_string(last));
    EXPECT_FALSE(screen.nextButton->GetComponent<ButtonAdvanced>()->isEnabled);
    EXPECT_FLOAT_EQ(screen.nextButton->GetComponent<engine::CanvasGroup>()->alpha, 0.3f);
    auto row = Dictionary().GetRowData<DictTypes::levels>(last);
    // There is no row after the last one, so the block falls back to the current level's own
    // values.
    EXPECT_EQ(TextOf(screen.nextStopsValue), std::to_string(row->driver_check_number));

    SetLevel(1);
    ProfileController& early = ReopenProfile();
    EXPECT_EQ(TextOf(early.nextLevelValue), "2");
    EXPECT_TRUE(early.nextButton->GetComponent<ButtonAdvanced>()->isEnabled);
}

TEST_F(ProfileScreen, TheFreeCoinsIndicatorShowsOnceAnHourHasPassed) {
    const long long now = 1766650000;  // more than 2^24: a 32-bit real cannot hold it exactly
    // The clock is pinned so that the distance to the stored time is exact to the second, however
    // long the test takes.
    engine::Device::PinNow(std::chrono::system_clock::time_point(std::chrono::seconds(now)));
    struct Case {
        long long ago;
        bool shown;
    };
    // The wait must be longer than 3600 seconds, so exactly one hour still hides the indicator.
    // Neighbouring 32-bit floats are 128 seconds apart at this size, so these three cases would
    // blur together if the times were held in one.
    for (Case c : {Case{3599, false}, Case{3600, false}, Case{3601, true}}) {
        SCOPED_TRACE(c.ago);
        // The first round opens the hub; the later ones reuse the same screen and only store a new
        // time.
        ProfileController& screen = Screen() ? *Screen() : OpenHub();
        RewardClock::StoreTaken(Metrics(), now - c.ago);
        screen.checkBonusAvailable();
        EXPECT_EQ(screen.barFreeCoinsAvailable->activeSelf(), c.shown);
    }
}

TEST_F(ProfileScreen, TabsShowOnePageAndTheStatisticsTabRedrawsTheBestValues) {
    ProfileController& screen = OpenHub();
    // Stored after the screen has opened, so the 7 can only appear if choosing the tab redraws the
    // values.
    Store("best_fines", 7);
    screen.tabSelected(2);
    EXPECT_FALSE(screen.tabProfile->activeSelf());
    EXPECT_FALSE(screen.tabGadgets->activeSelf());
    EXPECT_TRUE(screen.tabSettings->activeSelf());
    EXPECT_EQ(TextOf(screen.finesBest), "7");
    screen.tabSelected(1);
    EXPECT_TRUE(screen.tabGadgets->activeSelf());
    EXPECT_FALSE(screen.tabSettings->activeSelf());
    screen.tabSelected(5);  // no such tab: nothing changes
    EXPECT_TRUE(screen.tabGadgets->activeSelf());
    screen.tabSelected(0);
    EXPECT_TRUE(screen.tabProfile->activeSelf());
    EXPECT_TRUE(screen.sceneScrollView->vertical);
}

TEST_F(ProfileScreen, StartingAShiftOpensTheRouletteAndCountsTheShift) {
    ProfileController& screen = OpenHub();
    const int started = Stored("shifts_started");
    screen.StartGame();
    RunSeconds(0.5f);
    EXPECT_EQ(WindowCount<RoadSelectionController>(), 0u);
    // The roulette opens after a delay: it is absent at 0.5 seconds and present at 1.2.
    RunSeconds(0.7f);
    EXPECT_EQ(WindowCount<RoadSelectionController>(), 1u);
    EXPECT_EQ(Stored("shifts_started"), started + 1);
}

TEST_F(ProfileScreen, TheSoundAndMusicSwitchesStoreAndApplyTheirSettings) {
    ProfileController& screen = OpenHub();
    screen.tabSelected(2);
    // The settings tab is chosen first and two frames are run, so the switches are in place before
    // they are searched for and read.
    coretest::RunFrames(2);
    std::vector<TrafficLightSettingsController*> switches =
        engine::World::Current().FindObjectsOfType<TrafficLightSettingsController>();
    ASSERT_EQ(switches.size(), 2u);
    for (TrafficLightSettingsController* toggle : switches) {
        SCOPED_TRACE(toggle->settingName);
        // A setting is stored as 1 for on and 0 for off, so one click must turn either value into
        // the other.
        const int before = Stored(toggle->settingName);
        EXPECT_EQ(toggle->isOn, before == 1);
        toggle->onSwitchClick();
        EXPECT_EQ(Stored(toggle->settingName), before == 1 ? 0 : 1);
        EXPECT_EQ(toggle->lightImage->sprite, toggle->isOn ? toggle->lightOnSprite : toggle->lightOffSprite);
        // Only the setting named "music" is compared with the music flag; the other switch is
        // compared with the general audio flag.
        const bool applied = toggle->settingName == "music" ? G::O->SimpleAudioManager->musicEnabled
                                                            : G::O->SimpleAudioManager->audioEnabled;
        EXPECT_EQ(applied, toggle->isOn);
    }
}

}  // namespace
