// The top bar: grouped numbers, the labels and the karma marker, the crossroad progress, the
// bounce, the main interface's choice of bar and the crossroad countdown.
#include <climits>

#include "career/PlayerData.h"
#include "platform/animation/animator.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/ui/text.h"
#include "tests/ui/ui_game_fixture.h"
#include "ui/BarController.h"
#include "ui/MainGUI.h"
#include "ui/NumberFormat.h"
#include "ui/PopupGUI.h"
#include "ui/ShiftCounters.h"

namespace uigame {

// Stands for the crossroad manager: counts its time-outs.
class TestCrossroadManager : public Behaviour {
public:
    int timeOuts = 0;
    void CrossroadTimeOut() { ++timeOuts; }
};

}  // namespace uigame

// The bar knows nothing of this test type, so the time-out has to reach it through the operation
// registered here under the name CrossroadTimeOut.
RW_COMPONENT(uigame::TestCrossroadManager) {
    r.Operation("CrossroadTimeOut", &uigame::TestCrossroadManager::CrossroadTimeOut);
}

namespace uigame {
namespace {

// Groups of three are counted from the right, and a minus sign takes no separator of its own:
// -100000 gives "-100 000", not "- 100 000". LLONG_MIN is in the table because its magnitude does
// not fit in a long long, so a formatter that simply negated the value would overflow.
TEST(GroupedNumber, RuRuGroupsWithABlankAndZeroIsShown) {
    const struct {
        long long value;
        const char* shown;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1 000"},
        {-1500, "-1 500"},
        {1234567, "1 234 567"},
        {-100000, "-100 000"},
        {LLONG_MIN, "-9 223 372 036 854 775 808"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::GroupedNumber(c.value), c.shown) << c.value;
}

// A bar wired by hand, without the shipped template. As built it has no trafficProgress image and
// draws as a patrol bar; MakeCrossroadBar turns it into a crossroad bar.
class BarTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        canvas = MakeCanvas();
        bar = MakeImage("Bar", canvas, {1080, 200})->gameObject()->AddComponent<BarController>();
        bar->moneyValue = Label("Money");
        bar->finesValue = Label("Fines");
        bar->stopsValue = Label("Stops");
        bar->trafficCurrent = Label("Passed");
        bar->trafficLimit = Label("Limit");
        bar->timerValue = Label("Timer");
        // A placeholder the countdown itself does not write, so a test can tell whether the timer
        // label has been touched yet.
        bar->timerValue->text = "--:--";
        bar->statusArrow = MakeImage("Karma", bar, {20, 20})->transform();
        bar->trafficArrow = MakeImage("TrafficArrow", bar, {20, 20})->transform();
        bar->karmaBlock = bar->statusArrow->gameObject()->AddComponent<Animator>();
        // The one state a bounce redraw is expected to enter. Until then currentState() is empty,
        // which is how a plain redraw is told from a bouncing one.
        bar->karmaBlock->states = {{"TopBarBounce", "", 1}};
    }
    Text* Label(const std::string& name) {
        GameObject* o =
            MakeRect(name, bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 60})->gameObject();
        return o->AddComponent<Text>();
    }
    // The image is 380 wide, so with isTraffic set the arrow travels from -190 to 190 around the
    // middle. Each call adds a new image and points the bar at it; images from earlier calls stay
    // in the scene but are no longer drawn to.
    void MakeCrossroadBar(bool isTraffic) {
        bar->trafficProgress = MakeImage("Progress", bar, {380, 20});
        bar->isTraffic = isTraffic;
    }

    Canvas* canvas = nullptr;
    BarController* bar = nullptr;
};

// The marker moves 10 units for each point of karma, so 7 lands at x = 70 and -10 at x = -100. The
// labels are checked after the loop because the other counters are the same in each case.
TEST_F(BarTest, LabelsAndKarmaMarkerFollowTheCounters) {
    const struct {
        int karma;
        float markerX;
    } cases[] = {{-10, -100}, {0, 0}, {7, 70}, {10, 100}};
    for (const auto& c : cases) {
        ShiftCounters counters{
            .moneyPatrol = -1500, .stops = 3, .fines = 2, .finesLimit = 999, .karma = c.karma};
        bar->Draw(counters, false);
        EXPECT_EQ(bar->statusArrow->localPosition, (Vec3{c.markerX, BarController::kMarkerY, 0})) << c.karma;
    }
    EXPECT_EQ(bar->moneyValue->text, "-1 500");
    EXPECT_EQ(bar->stopsValue->text, "3");
    EXPECT_EQ(bar->finesValue->text, "<color=#FFFFFF>2</color> / 999");
    EXPECT_EQ(bar->trafficCurrent->text, "") << "the patrol bar has no progress to show";
}

// The fill is missed / limit, held at 1 when the limit is passed (12 of 10). With isTraffic the
// arrow sits at (fill - 0.5) * 380, so 0.4 gives -38. Without it the expected values fit a track
// 716 wide: (0.6 - 0.5) * 716 = 71.6.
TEST_F(BarTest, CrossroadProgressFillsAndMovesItsArrow) {
    const struct {
        bool isTraffic;
        int missed, limit;
        float fill, arrowX;
        const char* money;
    } cases[] = {
        {true, 4, 10, 0.4f, -38, "80"}, {true, 12, 10, 1, 190, "240"},          {true, 0, 10, 0, -190, "0"},
        {false, 5, 10, 0.5f, 0, "100"}, {false, 60, 100, 0.6f, 71.6f, "1 200"},
    };
    for (const auto& c : cases) {
        MakeCrossroadBar(c.isTraffic);
        // Money on a bar with a progress image is 20 for each missed car, so 4 missed shows "80"
        // and 60 missed shows "1 200". The 5000 in moneyPatrol is there to prove it is ignored,
        // whichever way isTraffic is set.
        bar->Draw({.moneyPatrol = 5000, .totalMissed = c.missed, .trafficLimit = c.limit}, false);
        EXPECT_FLOAT_EQ(bar->trafficProgress->fillAmount, c.fill) << c.missed << "/" << c.limit;
        EXPECT_NEAR(bar->trafficArrow->localPosition.x, c.arrowX, 1e-3) << c.missed << "/" << c.limit;
        EXPECT_FLOAT_EQ(bar->trafficArrow->localPosition.y, BarController::kMarkerY);
        EXPECT_EQ(bar->moneyValue->text, c.money);
        EXPECT_EQ(bar->trafficCurrent->text, std::to_string(c.missed));
        EXPECT_EQ(bar->trafficLimit->text, std::to_string(c.limit));
    }
}

// A limit of zero would make missed / limit a division by zero, so the fill is left as it was. The
// 0.25 set beforehand differs from both an empty and a full bar, which makes any write to it
// visible. Money does not depend on the limit: 3 * 20 = 60.
TEST_F(BarTest, WithoutALimitTheProgressStaysButTheLabelsAreWritten) {
    MakeCrossroadBar(true);
    bar->trafficProgress->fillAmount = 0.25f;
    bar->Draw({.totalMissed = 3, .trafficLimit = 0}, false);
    EXPECT_FLOAT_EQ(bar->trafficProgress->fillAmount, 0.25f);
    EXPECT_EQ(bar->trafficLimit->text, "0");
    EXPECT_EQ(bar->moneyValue->text, "60");
}

TEST_F(BarTest, OnlyABounceRedrawReplaysTheKarmaBlock) {
    bar->Draw({}, false);
    EXPECT_EQ(bar->karmaBlock->currentState(), "");
    bar->Draw({.karma = 1}, true);
    EXPECT_EQ(bar->karmaBlock->currentState(), "TopBarBounce");
}

// Covers both ends of updateBar: with no profile on the hub the labels keep their text, and with
// one the counters come from the profile. A karma change of -4 from zero moves the marker to -4 *
// 10 = -40.
TEST_F(BarTest, UpdateBarReadsTheHubsProfileAndDrawsNothingWithoutOne) {
    bar->moneyValue->text = "template";
    bar->updateBar(false);
    EXPECT_EQ(bar->moneyValue->text, "template") << "no profile on the hub";

    PlayerData profile;
    profile.moneyPatrol = 1234567;
    profile.stops = 2;
    hub_.PlayerData = &profile;
    bar->updateBar(false);
    EXPECT_EQ(bar->moneyValue->text, "1 234 567");
    EXPECT_EQ(bar->stopsValue->text, "2");
    profile.changeKarma(-4);  // the profile redraws the bar with the bounce
    EXPECT_FLOAT_EQ(bar->statusArrow->localPosition.x, -40);
    EXPECT_EQ(bar->karmaBlock->currentState(), "TopBarBounce");
    // The profile is a local of this test while the hub belongs to the fixture, so the pointer is
    // cleared before the profile goes out of scope and would leave it dangling.
    hub_.PlayerData = nullptr;
}

TEST_F(BarTest, MainGuiShowsTheBarOfTheShiftAndRegistersItself) {
    for (bool traffic : {false, true}) {
        // Each round begins with the patrol bar shown, so a hidden bar at the end is the work of
        // this round's MainGUI.
        bar->gameObject()->SetActive(true);
        auto* crossroadBar =
            MakeImage("CrossroadBar", canvas, {1080, 200})->gameObject()->AddComponent<BarController>();
        // Only the money label is wired. The bar has no progress image either, so even in traffic
        // mode it shows moneyPatrol, the 42 below, and the draw has to manage without the other
        // labels and arrows.
        crossroadBar->moneyValue =
            MakeRect("Money", crossroadBar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {9, 9})
                ->gameObject()
                ->AddComponent<Text>();
        auto* gui = CreateGameObject("MainGUI")->AddComponent<MainGUI>();
        gui->barController = bar;
        gui->barControllerTraffic = crossroadBar;
        ShiftCounters::SetSource(
            [traffic] { return ShiftCounters{.moneyPatrol = 42, .isTrafficMode = traffic}; });
        Frame();
        // The source is static and would outlast this test, so it is removed as soon as the frame
        // has read it.
        ShiftCounters::SetSource({});
        BarController* active = traffic ? crossroadBar : bar;
        BarController* hidden = traffic ? bar : crossroadBar;
        EXPECT_EQ(hub_.mainGUI.Get(), gui);
        // At start the interface points barController at the bar it chose. In the traffic round
        // the field was assigned the patrol bar and now holds the crossroad one, so later users
        // need only this one field.
        EXPECT_EQ(gui->barController.Get(), active) << traffic;
        EXPECT_TRUE(active->gameObject()->activeSelf()) << traffic;
        EXPECT_FALSE(hidden->gameObject()->activeSelf()) << traffic;
        EXPECT_EQ(active->moneyValue->text, "42") << traffic;
    }
}

// A crossroad bar with a manager in the scene to receive the time-out. The random seed is fixed so
// that the drawn starting time is the same on each run.
class CountdownTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        MakeCrossroadBar(true);
        manager = CreateGameObject("Crossroad")->AddComponent<TestCrossroadManager>();
        Random::InitState(7);
    }
    // Runs the bar's start, then sets the time left as a test wants it.
    void StartAt(float seconds) {
        // The bar's start picks a random time, so it has to run first or it would overwrite the
        // values set below.
        Frame();
        bar->timerValue->text = "--:--";
        bar->timeLeft = seconds;
        // The whole seconds must match the time left. Otherwise the first frame would see a change
        // and write the label too early.
        bar->timeLeftInt = static_cast<int>(std::nearbyint(seconds));
    }
    // Frames of a quarter second: exact in binary, so the halves land where they should.
    void Quarter() { World::Current().Frame(0.25f); }
    TestCrossroadManager* manager = nullptr;
};

// The same frame that runs the start also takes 1/60 of a second off, so the lower bound is 120
// less one frame. The whole-second count still belongs to the time before that step, which is why
// 1/60 is added back before rounding.
TEST_F(CountdownTest, StartsBetweenTwoAndFiveMinutes) {
    Frame();
    EXPECT_GE(bar->timeLeft, 120 - 1.0f / 60);
    EXPECT_LE(bar->timeLeft, 300);
    EXPECT_EQ(bar->timeLeftInt, static_cast<int>(std::nearbyint(bar->timeLeft + 1.0f / 60)));
    EXPECT_EQ(bar->timerValue->text, "--:--") << "the template's text stays until the first change";
}

TEST_F(CountdownTest, ShowsTheNearestSecondAndFirstChangesAtTheHalf) {
    StartAt(125.25f);
    Quarter();  // 125.0
    Quarter();  // 124.75
    EXPECT_EQ(bar->timerValue->text, "--:--");
    Quarter();  // 124.5: the nearest whole second is 124
    EXPECT_EQ(bar->timerValue->text, "02:04");
    EXPECT_EQ(bar->timeLeftInt, 124);
    for (int i = 0; i < 4 * 64; ++i) Quarter();  // 60.5
    EXPECT_EQ(bar->timerValue->text, "01:00");
    for (int i = 0; i < 4; ++i) Quarter();  // 59.5 still rounds to 60
    EXPECT_EQ(bar->timerValue->text, "01:00");
    Quarter();
    EXPECT_EQ(bar->timerValue->text, "00:59");
}

// From 7 the label first changes at 6.5, which rounds to 6. Vibration begins when 4 is shown and
// repeats at 3, 2, 1 and 0. At -0.5 the value still rounds to 0; at -0.75 it becomes -1, which
// times out and stops the count.
TEST_F(CountdownTest, VibratesForTheLastSecondsAndTimesOutOnceAtMinusOne) {
    StartAt(7);
    // The count is shared by the whole device, so only the difference from here on belongs to this
    // test.
    const int before = Device::VibrationCount();
    std::vector<std::string> shown;
    std::vector<int> vibrations;
    // Forty quarters are ten seconds, well past the end at -0.75, so a second time-out or a
    // further vibration would be caught.
    for (int i = 0; i < 40; ++i) {
        Quarter();
        if (shown.empty() || shown.back() != bar->timerValue->text) {
            shown.push_back(bar->timerValue->text);
            // Taken in the frame the label changes, so entry i is the total when shown[i]
            // appeared. The first entry is the placeholder, seen at 6.75.
            vibrations.push_back(Device::VibrationCount() - before);
        }
        if (bar->timeLeft > -0.5f) {
            EXPECT_EQ(manager->timeOuts, 0) << bar->timeLeft;
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"--:--", "00:06", "00:05", "00:04", "00:03", "00:02", "00:01",
                                               "00:00"}));
    EXPECT_EQ(vibrations, (std::vector<int>{0, 0, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Device::VibrationCount() - before, 6) << "the time-out vibrates once more";
    EXPECT_EQ(manager->timeOuts, 1);
    EXPECT_EQ(bar->timeLeftInt, -1);
    EXPECT_EQ(bar->timerValue->text, "00:00");
    float stopped = bar->timeLeft;
    Quarter();
    EXPECT_EQ(bar->timeLeft, stopped) << "the countdown has stopped";
}

// With isTraffic unset the time left keeps its initial 100, even after more than two seconds of
// frames.
TEST_F(BarTest, ThePatrolBarDoesNotCount) {
    Frame();
    Run(2);
    EXPECT_EQ(bar->timeLeft, 100);
    EXPECT_EQ(bar->timerValue->text, "--:--");
}

}  // namespace
}  // namespace uigame

namespace uigame {
namespace {

// The shipped top bars, wired as their template says.
TEST_F(GameUiTest, TheShippedBarsShowTheShiftAndTheMenuButtonAsksForTheEndPatrolWindow) {
    WriteTemplate("test/EndPatrol", R"({"name": "EndPatrol", "components": [{"type": "RectTransform"},
        {"type": "PopupController"}]})");
    auto* host = Instantiate(*Resources::LoadTemplate("ui/PopupGUI"))->GetComponent<PopupGUI>();
    host->endPatrolPopup.path = "test/EndPatrol";
    ShiftCounters::SetSource([] {
        return ShiftCounters{.moneyPatrol = 12500, .stops = 4, .fines = 1, .finesLimit = 999, .karma = -3};
    });
    GameObject* gui = Instantiate(*Resources::LoadTemplate("ui/MainGUI"));
    Frame();
    // Cleared before the first ASSERT, which would return early and leave the source in place for
    // later tests.
    ShiftCounters::SetSource({});
    auto* patrol = gui->GetComponent<MainGUI>()->barController.Get();
    ASSERT_EQ(patrol->gameObject()->name, "PatrolBar");
    EXPECT_FALSE(World::Current().Find("MainGUI/CrossroadBar"));
    EXPECT_EQ(patrol->moneyValue->text, "12 500");
    EXPECT_EQ(patrol->stopsValue->text, "4");
    EXPECT_EQ(patrol->finesValue->text, "<color=#FFFFFF>1</color> / 999");
    EXPECT_FLOAT_EQ(patrol->statusArrow->localPosition.x, -30);
    EXPECT_TRUE(patrol->angel && patrol->demon);

    Frame();
    Rect menu;
    ASSERT_TRUE(RectOf(World::Current().Find("MainGUI/PatrolBar/MenuButton"))->GetScreenRect(menu));
    Tap(menu.center());
    // The button acts a fifth of a second after the tap, so 0.3 seconds is enough for the window
    // to be created.
    Run(0.3f);
    EXPECT_EQ(host->getContainer()->childCount(), 1) << "the end-patrol window opened through the hub's host";
}

// Three of twelve missed fill a quarter, which puts the arrow at (0.25 - 0.5) * 380 = -95 and the
// money at 3 * 20 = 60.
TEST_F(GameUiTest, TheShippedCrossroadBarCountsDownAndFills) {
    ShiftCounters::SetSource(
        [] { return ShiftCounters{.totalMissed = 3, .trafficLimit = 12, .isTrafficMode = true}; });
    GameObject* gui = Instantiate(*Resources::LoadTemplate("ui/MainGUI"));
    Frame();
    ShiftCounters::SetSource({});
    BarController* bar = gui->GetComponent<MainGUI>()->barController.Get();
    ASSERT_EQ(bar->gameObject()->name, "CrossroadBar");
    EXPECT_FALSE(World::Current().Find("MainGUI/PatrolBar"));
    EXPECT_FLOAT_EQ(bar->trafficProgress->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(bar->trafficArrow->localPosition.x, -95);
    EXPECT_EQ(bar->moneyValue->text, "60");
    EXPECT_EQ(bar->trafficLimit->text, "12");
    float started = bar->timeLeft;
    Run(2);
    EXPECT_NEAR(bar->timeLeft, started - 2, 0.05);
    // The starting time is random here, so the expected label is built from the bar's own whole
    // seconds: 130 would read "02:10". Two seconds are enough for the template's text to have been
    // replaced.
    int shown = bar->timeLeftInt;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02d:%02d", shown / 60, shown % 60);
    EXPECT_EQ(bar->timerValue->text, expected);
}

}  // namespace
}  // namespace uigame
