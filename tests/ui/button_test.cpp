// The animated button: the press paths of each mode, the delayed action, the one-second lock
// (which outlives a switch-off), the tap animation, and a tap in a list that became a scroll.
#include "platform/ui/button.h"

#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/input/input.h"
#include "platform/ui/scroll_rect.h"
#include "tests/ui/ui_game_fixture.h"
#include "ui/ButtonAdvanced.h"

namespace uigame {
namespace {

// One button in the middle of the canvas. Each action records the game time at which it ran, so
// the tests can check the delay after a press as well as the number of actions.
class ButtonTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        canvas = MakeCanvas();
        button = MakeImage("Button", canvas, {300, 120})->gameObject()->AddComponent<ButtonAdvanced>();
        button->onClickAction.AddListener([this] { fired.push_back(Time::time); });
    }
    // A tap at the button's centre; returns the time of the release.
    double TapButton() {
        Tap({540, 1080});
        return Time::time;
    }

    Canvas* canvas = nullptr;
    ButtonAdvanced* button = nullptr;
    std::vector<double> fired;
};

// An action runs on the first frame at or after its due time, so it may be up to one frame late.
// The extra 1e-6 in the checks absorbs rounding.
constexpr double kFrame = 1.0 / 60;

// The second tap at half a second falls inside the lock and is dropped, not queued: waiting
// another 1.5 seconds brings no second action. In the second part the taps are 1.1 seconds apart,
// just past the lock, and both act.
TEST_F(ButtonTest, FiresAtMostOnceASecondEachTimeAFifthOfASecondAfterTheTap) {
    double first = TapButton();
    Run(0.5f);
    TapButton();
    Run(1.5f);
    ASSERT_EQ(fired.size(), 1u) << "the second tap came while the button was locked";
    EXPECT_NEAR(fired[0] - first, 0.2, kFrame + 1e-6);

    fired.clear();
    first = TapButton();
    Run(1.1f);
    double second = TapButton();
    Run(0.5f);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[0] - first, 0.2, kFrame + 1e-6);
    EXPECT_NEAR(fired[1] - second, 0.2, kFrame + 1e-6);
}

// The taps are about 0.3 seconds apart, well inside the usual one-second lock, so two actions show
// that no lock was taken.
TEST_F(ButtonTest, InstantRepeatFiresOnEveryTap) {
    button->instantRepeat = true;
    TapButton();
    Run(0.3f);
    TapButton();
    Run(0.3f);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(button->isEnabled);
}

TEST_F(ButtonTest, ThePressIsTakenOnDownOrOnUpAsSet) {
    for (auto type : {ButtonAdvanced::actionTimeTypes::OnDown, ButtonAdvanced::actionTimeTypes::OnUp}) {
        fired.clear();
        button->actionType = type;
        // Clears any lock left by the round before, so the press below is accepted.
        button->reenableButton();
        Input::FeedPointer({540, 1080}, true);
        Frame();
        double pressed = Time::time;
        // The pointer is held for half a second so that press and release lie further apart than
        // the tolerance. The recorded time then shows which of them started the 0.2-second delay.
        Run(0.5f);
        Input::FeedPointer({540, 1080}, false);
        Frame();
        double released = Time::time;
        Run(0.5f);
        ASSERT_EQ(fired.size(), 1u);
        double from = type == ButtonAdvanced::actionTimeTypes::OnDown ? pressed : released;
        EXPECT_NEAR(fired[0] - from, 0.2, kFrame + 1e-6) << static_cast<int>(type);
        Run(1.0f);
    }
}

TEST_F(ButtonTest, StartGivesItTheButtonAnimatorAndAPressPlaysTheTap) {
    Frame();
    auto* animator = button->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller, "Button");
    EXPECT_EQ(button->AnimatorComponent.Get(), animator);
    TapButton();
    EXPECT_EQ(animator->currentState(), "ButtonTap");
}

// isEnabled is the lock and set_enabled is the component's own switch; the two are independent.
// The 1.2 seconds cover both the delayed action and the end of the lock, which go on while the
// button is off. New presses are refused by the pointer path and by a direct TaskOnClick alike.
TEST_F(ButtonTest, ASwitchedOffButtonIgnoresPressesButStillActsAndUnlocks) {
    TapButton();
    button->set_enabled(false);
    Run(1.2f);
    EXPECT_EQ(fired.size(), 1u) << "the accepted press still acts";
    EXPECT_TRUE(button->isEnabled) << "the lock ends while the button is off";
    TapButton();
    button->TaskOnClick();
    Run(0.5f);
    EXPECT_EQ(fired.size(), 1u) << "an off button takes no press";
    button->set_enabled(true);
    TapButton();
    Run(0.5f);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(ButtonTest, TaskOnClickIsTheOnlyPathInAScrollingList) {
    // No sound of either name exists, so each attempt to play one leaves a log line. Counting
    // those lines shows which path ran: "Button" for the list's click, "button" for the pointer.
    AddSoundService();
    Frame();
    button->TaskOnClick();
    Run(0.5f);
    EXPECT_TRUE(fired.empty()) << "outside a list the standard button's click is ignored";
    EXPECT_EQ(button->GetComponent<Button>(), nullptr);

    auto* listed =
        MakeImage("Listed", canvas, {300, 120}, {0, 400})->gameObject()->AddComponent<ButtonAdvanced>();
    // Set before the frame below, because the start decides from this flag whether to add the
    // standard button.
    listed->isScrollView = true;
    // Without the lock, a press taken by both paths would act twice and be seen; with it, the
    // second would be swallowed unnoticed.
    listed->instantRepeat = true;
    listed->onClickAction.AddListener([this] { fired.push_back(Time::time); });
    Frame();
    ASSERT_NE(listed->GetComponent<Button>(), nullptr) << "a list button gets a standard button";
    EXPECT_EQ(listed->ButtonComponent.Get(), listed->GetComponent<Button>());
    Tap(ScreenRect(listed).center());
    Run(0.5f);
    EXPECT_EQ(fired.size(), 1u) << "one tap, one press: the pointer paths stay silent";
    EXPECT_EQ(LogCount("No such sound: Button"), 1) << "the list's click sound";
    EXPECT_EQ(LogCount("No such sound: button"), 0);
    TapButton();
    EXPECT_EQ(LogCount("No such sound: button"), 1) << "the pointer path's sound";
}

TEST_F(ButtonTest, ATapThatBecomesAScrollPressesNothing) {
    auto* view = MakeImage("View", canvas, {600, 600})->gameObject();
    auto* scroll = view->AddComponent<ScrollRect>();
    RectTransform* content = MakeRect("Content", scroll, {0, 1}, {1, 1}, {0.5f, 1}, {0, 2000});
    scroll->content = content;
    scroll->horizontal = false;
    // The content is 2000 high and hangs from the view's top. An offset of 800 above its middle
    // puts the item 200 below that top, inside the 600-high view where it can be touched.
    auto* item =
        MakeImage("Item", content, {300, 120}, {0, 800})->gameObject()->AddComponent<ButtonAdvanced>();
    item->isScrollView = true;
    item->onClickAction.AddListener([this] { fired.push_back(Time::time); });
    Frame();
    Vec2 at = ScreenRect(item).center();
    Input::FeedPointer(at, true);
    Frame();
    // The pointer moves 100 units in five steps while held, so the scroll sees a drag instead of
    // one jump at the release.
    for (int i = 1; i <= 5; ++i) {
        Input::FeedPointer({at.x, at.y + 20.0f * i}, true);
        Frame();
    }
    Input::FeedPointer({at.x, at.y + 100}, false);
    Frame();
    Run(0.5f);
    EXPECT_TRUE(fired.empty());
    // The position is read again because the drag may have moved the item with the content.
    Tap(ScreenRect(item).center());
    Run(0.5f);
    EXPECT_EQ(fired.size(), 1u) << "a plain tap on it still presses";
}

}  // namespace
}  // namespace uigame
