// Windows and their host: the animation pair of each type, removal after Hide, the four steps
// of every Show operation, the extra steps of the stop window, the speed-sign selector and the
// tutorial, the road-selection choice and the search banners.
#include <vector>

#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "tests/ui/ui_game_fixture.h"
#include "ui/PopupController.h"
#include "ui/PopupGUI.h"

namespace uigame {

// Stands for the stop window: records the car it is given and whether it was shown by then.
class TestStopWindow : public PopupController {
public:
    std::vector<json> generated;
    // Starts false and is written in GenerateCar, so a test must also check generated to know that
    // the call was made.
    bool shownWhenGenerated = false;
    bool hostSetWhenStarted = false;
    void GenerateCar(int carDictID, int speed, std::vector<int> knownIssues, std::vector<int> issues,
                     bool fromPursuit) {
        generated = {carDictID, speed, knownIssues, issues, fromPursuit};
        // An animator that is not yet playing means Show has not run. This needs an Animator on
        // the window, which WindowTemplate provides.
        shownWhenGenerated = GetComponent<Animator>()->IsPlaying();
    }
    // Notes whether the host had already set its link by the time the window's own start ran.
    void Start() override { hostSetWhenStarted = popupGUI.Get() != nullptr; }
};

// Stands for the tutorial window.
class TestTutorialWindow : public PopupController {
public:
    // -1 means UpdateDescription has not been called.
    int step = -1;
    std::string stateWhenSet;
    void UpdateDescription(int stepNumber) {
        step = stepNumber;
        stateWhenSet = GetComponent<Animator>()->currentState();
    }
};

}  // namespace uigame

// The name given here is the component type the window template asks for. The host knows only
// PopupController, so the car reaches this class through the operation registered as GenerateCar.
RW_COMPONENT_NAMED(uigame::TestStopWindow, "TestStopWindow") {
    r.Base<PopupController>().Operation("GenerateCar", &uigame::TestStopWindow::GenerateCar);
}
RW_COMPONENT_NAMED(uigame::TestTutorialWindow, "TestTutorialWindow") {
    r.Base<PopupController>().Operation("UpdateDescription", &uigame::TestTutorialWindow::UpdateDescription);
}

namespace uigame {
namespace {

using Type = PopupController::PopupAnimationType;

// A window template: full-screen, faded by its group and animated by the window controller.
std::string WindowTemplate(const std::string& name, const std::string& windowType) {
    // Both arguments are pasted into the JSON without escaping, so they must be plain names with
    // no quotes or backslashes.
    return R"({"objects": [{"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "CanvasGroup"},
        {"type": "Animator", "fields": {"controller": "Popup"}},
        {"type": ")" +
           windowType + R"("}]}]})";
}

// Uses the shipped host but replaces its window paths with small test templates, so the host's
// steps can be checked without the real windows' content.
class PopupTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        WriteTemplate("test/Window", WindowTemplate("Window", "PopupController"));
        // Without an animator the host's own steps are all there is to see.
        WriteTemplate("test/Plain", R"({"name": "Plain", "scale": [0.5, 0.5, 0.5],
            "components": [{"type": "RectTransform"}, {"type": "PopupController"}]})");
        WriteTemplate("test/CrossroadRoads", WindowTemplate("CrossroadRoads", "PopupController"));
        WriteTemplate("test/PatrolRoads", WindowTemplate("PatrolRoads", "PopupController"));
        WriteTemplate("test/StopWindow", WindowTemplate("StopWindow", "TestStopWindow"));
        WriteTemplate("test/Tutorial", WindowTemplate("Tutorial", "TestTutorialWindow"));
        host = Instantiate(*Resources::LoadTemplate("ui/PopupGUI"))->GetComponent<PopupGUI>();
        for (auto* t : {&host->storePopup, &host->speedZoneLimitPopup}) t->path = "test/Window";
        host->levelUpPopup.path = "test/Plain";
        host->carStopPopup.path = "test/StopWindow";
        host->helperPopup.path = "test/Tutorial";
        host->roadSelectionPopup.path = "test/PatrolRoads";
        host->roadSelectionTrafficPopup.path = "test/CrossroadRoads";
        // Runs the host's start, which registers it in the hub.
        Frame();
    }
    // Windows in sibling order: the newest is last and on top. A window that is hiding stays in
    // this list until it is removed.
    std::vector<GameObject*> Windows() const {
        std::vector<GameObject*> out;
        for (Transform* t : host->getContainer()->children()) out.push_back(t->gameObject());
        return out;
    }
    // at() throws for an index with no window, and a negative index becomes a huge one and throws
    // too.
    GameObject* Window(int index) const { return Windows().at(static_cast<size_t>(index)); }
    // Needs a window with an Animator, so it cannot be used on those made from test/Plain.
    static std::string State(GameObject* window) { return window->GetComponent<Animator>()->currentState(); }

    PopupGUI* host = nullptr;
};

// Types 7 and -1 have no pair of their own and fall back to the fullscreen one. The host has
// already shown each window with its default type, so Show is called again once the type is
// changed.
TEST_F(PopupTest, EachTypePlaysItsPairAndOthersTheFullscreenOne) {
    const struct {
        int type;
        const char* show;
        const char* hide;
    } cases[] = {
        {0, "WindowFullscreenShow", "WindowFullscreenHide"},
        {1, "WindowAlterShow", "WindowAlterHide"},
        {2, "WindowSmallShow", "WindowSmallHide"},
        {3, "WindowFullscreenShowCenter", "WindowFullscreenHideCenter"},
        {4, "WindowFadeIn", "WindowFadeOut"},
        {7, "WindowFullscreenShow", "WindowFullscreenHide"},
        {-1, "WindowFullscreenShow", "WindowFullscreenHide"},
    };
    for (const auto& c : cases) {
        host->ShowStorePopup();
        // The window of the round before was hidden only half a second ago and is still in the
        // container, so the new one is taken from the back.
        GameObject* window = Windows().back();
        auto* popup = window->GetComponent<PopupController>();
        popup->popupAnimationType = static_cast<Type>(c.type);
        popup->Show();
        EXPECT_EQ(State(window), c.show) << "type " << c.type;
        Run(0.5f);
        EXPECT_FLOAT_EQ(window->GetComponent<CanvasGroup>()->alpha, 1) << "type " << c.type;
        popup->Hide();
        EXPECT_EQ(State(window), c.hide) << "type " << c.type;
        Run(0.5f);
        EXPECT_FLOAT_EQ(window->GetComponent<CanvasGroup>()->alpha, 0) << "type " << c.type;
    }
}

// The second Hide comes at 0.5 seconds. The window is still there at 0.95 and gone at 1.05, so the
// second call did not restart the one-second wait, which would have kept it until 1.5.
TEST_F(PopupTest, HidingTwiceRemovesTheWindowOneSecondAfterTheFirst) {
    host->ShowStorePopup();
    // A Ref turns false when its object is destroyed, where a raw pointer would be left dangling.
    Ref<GameObject> window(Window(0));
    auto* popup = window->GetComponent<PopupController>();
    popup->Hide();
    Run(0.5f);
    popup->Hide();
    Run(0.45f);
    ASSERT_TRUE(window) << "still fading out";
    Run(0.1f);
    EXPECT_FALSE(window) << "gone one second after the first Hide";
    EXPECT_TRUE(Windows().empty());
    // Runs past 1.5 seconds, when the removal asked for by the second Hide falls due.
    Run(1.0f);  // the second removal finds nothing left to remove
}

// The plain template has a scale of 0.5, so a scale of 1 can only come from the host. Showing the
// same window twice gives two separate objects, not one reused.
TEST_F(PopupTest, EveryShowMakesAFreshWindowOnTopScaledAndShown) {
    host->ShowLevelupPopup();
    host->ShowLevelupPopup();
    ASSERT_EQ(Windows().size(), 2u);
    EXPECT_NE(Window(0), Window(1));
    for (GameObject* w : Windows()) {
        EXPECT_EQ(w->transform()->localScale, (Vec3{1, 1, 1}));
        EXPECT_EQ(w->GetComponent<PopupController>()->popupGUI.Get(), host);
    }
    host->ShowStorePopup();
    EXPECT_EQ(State(Window(2)), "WindowFullscreenShow");
    host->SpeedZoneSignSelector();
    // The selector has to set this type before it calls Show, since Show picks the animation from
    // it; the state checked next proves the order.
    EXPECT_EQ(Window(3)->GetComponent<PopupController>()->popupAnimationType, Type::WindowFullscreenCenter);
    EXPECT_EQ(State(Window(3)), "WindowFullscreenShowCenter");
}

// The host takes the two issue lists first, while GenerateCar takes the car and speed first. The
// lists differ in length and content, so swapping them would show in the recorded arguments.
TEST_F(PopupTest, TheStopWindowGetsItsCarBeforeItIsShown) {
    host->ShowCarStopPopup({30, 2}, {44}, 7, 93, true);
    auto* window = Window(0)->GetComponent<TestStopWindow>();
    EXPECT_EQ(json(window->generated), json::parse("[7, 93, [30, 2], [44], true]"));
    EXPECT_FALSE(window->shownWhenGenerated);
    EXPECT_EQ(State(window->gameObject()), "WindowFullscreenShow");
    Frame();
    EXPECT_TRUE(window->hostSetWhenStarted) << "its own start runs after the host's steps";
}

// The order is the reverse of the stop window's: the tutorial is shown first and then given its
// step, so the show animation is already the current state when UpdateDescription runs.
TEST_F(PopupTest, ShowHelperReturnsTheShownWindowSetToItsStep) {
    PopupController* window = host->ShowHelper(5);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->gameObject(), Window(0));
    auto* tutorial = dynamic_cast<TestTutorialWindow*>(window);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->step, 5);
    EXPECT_EQ(tutorial->stateWhenSet, "WindowFullscreenShow");
}

// The crossroad window opens when the games left have reached 0 or when alwaysTrafficMode is set,
// which overrides a count of 2. Windows from earlier cases stay open, so each check looks at the
// last one.
TEST_F(PopupTest, RoadSelectionOpensTheCrossroadWindowWhenItsTurnHasCome) {
    const struct {
        int gamesUntilTraffic;
        bool alwaysTrafficMode;
        const char* window;
    } cases[] = {{0, false, "CrossroadRoads"}, {2, false, "PatrolRoads"}, {2, true, "CrossroadRoads"}};
    for (const auto& c : cases) {
        metrics_->SetVariable("games_until_traffic", c.gamesUntilTraffic);
        settings_.alwaysTrafficMode = c.alwaysTrafficMode;
        host->ShowRoadSelection();
        EXPECT_EQ(Windows().back()->name, c.window) << c.gamesUntilTraffic << " " << c.alwaysTrafficMode;
    }
}

// The first argument picks the banner, success or fail; the second picks the success banner's
// text. So (true, false) shows the success banner saying nothing was found, and (false, true)
// shows the fail banner and writes no text.
TEST_F(PopupTest, SearchResultShowsTheBannerOfTheOutcome) {
    SetText("legal_search_found", "Found!");
    SetText("legal_search_notfound", "Nothing found.");
    Text* successText = host->searchSuccessText.Get();
    Transform* banners = host->searchSuccessBanner->transform()->parent();

    host->ShowSearchResult(true, false);
    EXPECT_EQ(successText->text, "Nothing found.");
    EXPECT_EQ(host->searchSuccessBanner->GetComponent<Animator>()->currentState(), "NotificationBannerShow");
    // The chosen banner is moved to the end of its siblings, so it is drawn over the other one if
    // that is still fading.
    EXPECT_EQ(banners->children().back(), host->searchSuccessBanner->transform());

    host->ShowSearchResult(false, true);
    EXPECT_EQ(successText->text, "Nothing found.") << "the fail banner leaves the success text alone";
    EXPECT_EQ(host->searchFailBanner->GetComponent<Animator>()->currentState(), "NotificationBannerShow");
    EXPECT_EQ(banners->children().back(), host->searchFailBanner->transform());

    host->ShowSearchResult(true, true);
    EXPECT_EQ(successText->text, "Found!");
}

TEST_F(PopupTest, AWindowWithoutATemplateIsASetUpErrorThatOpensNothing) {
    host->chaseWreakagePopup.path = "ui/NoSuchWindow";
    host->ShowChaseWreakagePopup();
    EXPECT_TRUE(Windows().empty());
    EXPECT_TRUE(LogContains("PopupGUI: no window template"));
}

// Creating a host is not enough to replace the registered one: the hub changes when the new host
// starts, and the latest to start takes the place.
TEST_F(PopupTest, TheHostRegistersInTheHubWhenItStarts) {
    EXPECT_EQ(hub_.popupGUI.Get(), host);
    PopupGUI* next = Instantiate(*Resources::LoadTemplate("ui/PopupGUI"))->GetComponent<PopupGUI>();
    EXPECT_EQ(hub_.popupGUI.Get(), host) << "not before it starts";
    Frame();
    EXPECT_EQ(hub_.popupGUI.Get(), next);
}

}  // namespace
}  // namespace uigame
