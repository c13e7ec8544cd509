// The free coins of the shop, their countdown and the exact reward time, and buying and
// upgrading gadgets with coins or a video.
#include <gtest/gtest.h>

#include "career/GadgetItemSelectorButton.h"
#include "career/Gadgetitem.h"
#include "career/RewardClock.h"
#include "career/ShopController.h"
#include "platform/ui/canvas_group.h"
#include "services/AdsAgent.h"
#include "tests/career/hub_fixture.h"
#include "ui/ButtonAdvanced.h"

namespace {

using Shop = hubtest::HubScreenTest;

// Free coins are locked for 3600 seconds after the stored time of the last reward, so the tests
// pin the clock and store a time just inside or just outside that hour. The shop has to be opened
// after both, as it takes its state from them. For gadgets the level is a stored variable and the
// price comes from the table row of that level. A test sets level and money, calls UpdateData so
// that the entry works out its price and buttons, and then buys with coins through BuyGadget or
// with a video through onButtonAds and the ads event.
constexpr long long kNow = 1766650000;  // beyond what a 32-bit real holds to the second

// The argument counts seconds since the Unix epoch, the same scale in which RewardClock keeps its
// times.
void PinNow(long long unixSeconds) {
    engine::Device::PinNow(std::chrono::system_clock::time_point(std::chrono::seconds(unixSeconds)));
}

// A started second counts as a whole one: 125.4 becomes 126 and shows 02:06, and 0.4 still shows
// 00:01, so the label does not read zero while the coins are locked. A full hour shows 59:59, as
// the label has no place for hours.
TEST(ShopCountdown, TheLabelFollowsTheSecondsLeft) {
    const std::pair<float, const char*> cases[] = {{3600, "59:59"},   {3599, "59:59"}, {3598.5f, "59:59"},
                                                   {599.5f, "10:00"}, {425, "07:05"},  {125.4f, "02:06"},
                                                   {60.5f, "01:01"},  {60, "00:60"},   {9.5f, "00:10"},
                                                   {8.2f, "00:09"},   {0.4f, "00:01"}};
    for (auto [seconds, shown] : cases) EXPECT_EQ(ShopController::FormatTimeLeft(seconds), shown) << seconds;
}

TEST_F(Shop, CoinsTaken3599SecondsAgoAreLockedWithOneSecondLeft) {
    OpenHub();
    PinNow(kNow);
    // Of the 3600 seconds 3599 have passed, which leaves exactly one. An error of a single second
    // in the stored time would change the result.
    RewardClock::StoreTaken(Metrics(), kNow - 3599);
    Host().ShowStorePopup();
    coretest::RunFrames(1);
    auto* shop = OpenWindow<ShopController>();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->waitingForUnlock);
    EXPECT_TRUE(shop->lockedButton->activeSelf());
    EXPECT_EQ(TextOf(shop->lockedButtonTimeLeft), "00:01");
    // Half opacity marks the offer as not available.
    EXPECT_FLOAT_EQ(shop->freeCoinsCanvasGroup->alpha, 0.5f);
    const int money = G::O->PlayerData->money;
    // The lock has to hold in the method itself, not only in the look of the button.
    shop->ShowADs();  // locked: nothing
    EXPECT_EQ(G::O->PlayerData->money, money);
    // Slightly more than the one second left passes, and the open shop must unlock without being
    // opened again.
    RunSeconds(1.1f);
    EXPECT_FALSE(shop->waitingForUnlock);
    EXPECT_FALSE(shop->lockedButton->activeSelf());
}

TEST_F(Shop, CoinsTaken3601SecondsAgoAreReadyAndTakingThemLocksForAnHour) {
    OpenHub();
    PinNow(kNow);
    // One second past the hour, the counterpart of the test above.
    RewardClock::StoreTaken(Metrics(), kNow - 3601);
    Host().ShowStorePopup();
    coretest::RunFrames(1);
    auto* shop = OpenWindow<ShopController>();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->waitingForUnlock);
    const int money = G::O->PlayerData->money;
    shop->ShowADs();
    // The reward is 50 coins and is paid within the call, before a frame runs.
    EXPECT_EQ(G::O->PlayerData->money, money + 50);
    // The pinned clock makes the stored time exact, so it can be compared for equality.
    EXPECT_EQ(RewardClock::LastTaken(Metrics()), kNow);
    EXPECT_TRUE(shop->waitingForUnlock);
    // The hub's own sign for free coins must go out together with the shop's button.
    EXPECT_FALSE(Screen()->barFreeCoinsAvailable->activeSelf());
    // The label is written by the running countdown, so it needs a frame before it can be read.
    coretest::RunFrames(1);
    EXPECT_EQ(TextOf(shop->lockedButtonTimeLeft), "59:59");
}

TEST_F(Shop, TheRewardTimeSurvivesARestartToTheSecond) {
    OpenHub();
    PinNow(kNow);
    // This time is an odd number, so it cannot survive as a multiple of 128. The check below
    // proves that the test would notice if only the number were kept.
    RewardClock::StoreTaken(Metrics(), kNow - 3599);
    // What the number alone would keep: the time rounded to a multiple of 128 seconds.
    EXPECT_NE(static_cast<long long>(Metrics().GetVariable("rewarded_os_time").number), kNow - 3599);
    // A restart: the game starts again on the same data folder.
    engine::World::Reset();
    // The global still refers to the game of the old world and is cleared before the hub starts a
    // new one.
    G::O = nullptr;
    ProfileController& screen = OpenHub();
    EXPECT_EQ(RewardClock::LastTaken(Metrics()), kNow - 3599);
    screen.checkBonusAvailable();
    EXPECT_FALSE(screen.barFreeCoinsAvailable->activeSelf());
    // Two seconds later 3599 + 2 = 3601 have passed, so the same stored time now counts as ready.
    PinNow(kNow + 2);
    screen.checkBonusAvailable();
    EXPECT_TRUE(screen.barFreeCoinsAvailable->activeSelf());
}

TEST_F(Shop, AnOlderProfileWithOnlyTheNumberStillReadsIt) {
    OpenHub();
    // One variable holds a number and a text side by side. The number 1024 is small enough to be
    // kept exactly, so it can be compared.
    Metrics().SetVariable("rewarded_os_time", 1024);
    Metrics().SetVariable("rewarded_os_time", std::string(""));
    EXPECT_EQ(RewardClock::LastTaken(Metrics()), 1024);
    // A text that is not a number to its end is ignored as a whole, not read as 12, and the number
    // is used again.
    Metrics().SetVariable("rewarded_os_time", std::string("12x"));
    EXPECT_EQ(RewardClock::LastTaken(Metrics()), 1024);
}

Gadgetitem& Gadget(Gadgetitem::GadgetTypes type) {
    for (auto* item : engine::World::Current().FindObjectsOfType<Gadgetitem>(true))
        if (item->gadgetType == type) return *item;
    // A reference cannot be null, so a missing entry ends the test with an exception.
    throw std::runtime_error("no gadget entry");
}

TEST_F(Shop, AGadgetIsBoughtThenUpgradedWithThePricesOfItsRows) {
    OpenHub();
    Screen()->tabSelected(1);
    coretest::RunFrames(2);
    SetMoney(1000);
    Gadgetitem& radar = Gadget(Gadgetitem::GadgetTypes::RadarFollowing);
    // The entry must be refreshed after the money is set, because the choice of its buttons
    // depends on what the player can pay.
    radar.UpdateData();
    // The row index equals the current level: row 0 is the price of the first purchase and row 1
    // that of the first upgrade.
    auto rows = Dictionary().GetTableData<DictTypes::following_radar_upgrade>();
    EXPECT_EQ(radar.level, 0);
    EXPECT_EQ(radar.price, rows[0]->price);
    EXPECT_TRUE(radar.buyButton->activeSelf());
    EXPECT_FALSE(radar.upgradeButton->activeSelf());
    radar.BuyGadget(false);
    EXPECT_EQ(Stored("following_radar"), 1);
    // The price is taken from the first row, although the entry already shows the second one after
    // the purchase.
    EXPECT_EQ(G::O->PlayerData->money, 1000 - rows[0]->price);
    EXPECT_EQ(radar.price, rows[1]->price);
    // Once owned, the gadget swaps its buy button for the upgrade button.
    EXPECT_FALSE(radar.buyButton->activeSelf());
    EXPECT_TRUE(radar.upgradeButton->activeSelf());
    EXPECT_NE(TextOf(radar.gadgetDesc).find("<color=#9FFF9F>1.5</color>"), std::string::npos)
        << TextOf(radar.gadgetDesc);
    EXPECT_EQ(TextOf(radar.upgradePrice),
              "<size=68><voffset=-7px><sprite name=\"MoneyIconSmall\"></voffset></size> " +
                  std::to_string(rows[1]->price));
}

TEST_F(Shop, AtTheTopLevelTheUpgradeButtonsAreDimmedAndBuyingDoesNothing) {
    OpenHub();
    Screen()->tabSelected(1);
    coretest::RunFrames(2);
    Gadgetitem& camera = Gadget(Gadgetitem::GadgetTypes::CameraOpposite);
    // Level n is reached by paying row n - 1, so the number of rows is the highest level and no
    // row is left beyond it.
    const int top =
        static_cast<int>(Dictionary().GetTableData<DictTypes::opposite_dir_camera_upgrade>().size());
    Store("opposite_camera", top);
    // With far more money than needed, a refusal can only come from the level.
    SetMoney(100000);
    camera.UpdateData();
    EXPECT_EQ(camera.level, top);
    // The next level stays at the top and does not run past the table.
    EXPECT_EQ(camera.nextLevel, top);
    EXPECT_FALSE(camera.upgradeButton->GetComponent<ButtonAdvanced>()->isEnabled);
    EXPECT_FLOAT_EQ(camera.upgradeButton->GetComponent<engine::CanvasGroup>()->alpha, 0.3f);
    camera.BuyGadget(false);
    EXPECT_EQ(Stored("opposite_camera"), top);
    EXPECT_EQ(G::O->PlayerData->money, 100000);
}

TEST_F(Shop, TooFewCoinsShowTheVideoButtonAndAFinishedVideoUpgradesForAllTheCoins) {
    OpenHub();
    Screen()->tabSelected(1);
    coretest::RunFrames(2);
    Gadgetitem& radar = Gadget(Gadgetitem::GadgetTypes::RadarOpposite);
    Store("opposite_radar", 1);
    radar.UpdateData();
    // The first refresh gives the price of level 1, the money is then set one coin below it, and
    // the second refresh lets the buttons follow.
    SetMoney(radar.price - 1);
    radar.UpdateData();
    EXPECT_FALSE(radar.upgradeButton->activeSelf());
    EXPECT_TRUE(radar.upgradeAdsButton->activeSelf());
    // The way with coins stays closed even when it is called directly.
    radar.BuyGadget(false);
    EXPECT_EQ(Stored("opposite_radar"), 1);
    // This starts the listening for the ads event. The test then raises the events itself in place
    // of a real video.
    radar.onButtonAds();
    G::O->AdsAgent->OnAdsEvent.Invoke(
        AdsStatus::RewardVideoClosed);  // not finished: nothing, still listening
    EXPECT_EQ(Stored("opposite_radar"), 1);
    G::O->AdsAgent->OnAdsEvent.Invoke(AdsStatus::RewardVideoFinished);
    // The finished video raises the level by one and takes all coins the player has, here one less
    // than the price.
    EXPECT_EQ(Stored("opposite_radar"), 2);
    EXPECT_EQ(G::O->PlayerData->money, 0);
    G::O->AdsAgent->OnAdsEvent.Invoke(AdsStatus::RewardVideoFinished);  // no longer listening
    // If the entry still listened, the second event would have raised the level to 3.
    EXPECT_EQ(Stored("opposite_radar"), 2);
}

TEST_F(Shop, TheBreathalyserEntryOnlyShowsAFreeBuyButtonThatDoesNothing) {
    OpenHub();
    Screen()->tabSelected(1);
    coretest::RunFrames(2);
    Gadgetitem& tester = Gadget(Gadgetitem::GadgetTypes::Alcotester);
    const int money = G::O->PlayerData->money;
    // The call changes neither the price of 0 nor the money, and the buy button remains.
    tester.BuyGadget(false);
    EXPECT_EQ(tester.price, 0);
    EXPECT_TRUE(tester.buyButton->activeSelf());
    EXPECT_EQ(G::O->PlayerData->money, money);
}

TEST_F(Shop, ATabButtonOfTheStopWindowShowsItsTwoStates) {
    engine::GameObject* tab = engine::World::Current().CreateObject("Tab");
    engine::GameObject* marker = engine::World::Current().CreateObject("Marker");
    engine::GameObject* face = engine::World::Current().CreateObject("Face");
    auto* image = face->AddComponent<engine::Image>();
    auto* button = tab->AddComponent<GadgetItemSelectorButton>();
    button->tabSelectedSprite = "TabOn";
    button->tabUnselectedSprite = "TabOff";
    // The button reaches the marker and the picture through references, which are set by hand here
    // because no scene supplies them.
    button->selector.Reset(marker);
    button->buttonImage.Reset(face);
    // The third round returns to the selected state, so the switch is seen in both directions.
    for (bool selected : {true, false, true}) {
        button->Selection(selected);
        EXPECT_EQ(marker->activeSelf(), selected);
        EXPECT_EQ(image->sprite, selected ? "TabOn" : "TabOff");
    }
}

}  // namespace
