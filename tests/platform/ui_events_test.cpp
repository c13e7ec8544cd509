// Event routing: the interface is hit before the world, opacity groups and masks decide what
// takes hits, the front-most element wins, handlers are found up the parents, and a drag
// turns a press into a scroll or a drop.
#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "tests/platform/ui_fixture.h"

namespace uitest {
namespace {

using Log = std::vector<std::string>;

// Records every pointer event it gets as "Name:event".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    // Has to be set before the first event arrives, as Add reads through it unchecked.
    // UiEvents::Record does so.
    Log* log = nullptr;
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Add("init"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    void OnDrop(PointerEventData&) override { Add("drop"); }

private:
    void Add(const char* what) {
        std::string e = gameObject()->name + ":" + what;
        // A run of equal drag entries is kept as one, so an expected log doesn't depend on how
        // many frames a drag lasted. Other events are logged each time, even when repeated, so a
        // doubled down or click would show.
        if (log->empty() || log->back() != e || e.find(":drag") == std::string::npos) log->push_back(e);
    }
};

// Records presses only, like a button: drags go on to the parents.
class PressRecorder : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    Log* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back(gameObject()->name + ":down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(gameObject()->name + ":up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back(gameObject()->name + ":click"); }
};

// Stands for the road: counts taps that the interface did not take.
class Road : public Behaviour {
public:
    int taps = 0;
    void Update() override {
        // The button counts as down in the frame it is pressed, so a held press adds one tap. The
        // consumed flag must already be settled when Update runs, which means the interface
        // handles the pointer earlier in the frame.
        if (Input::GetMouseButtonDown(0) && !Input::PointerConsumed()) ++taps;
    }
};

// Every test gets a screen canvas with a Road behind it. A tap ends up in a button's counter, in
// the shared log or in road->taps, so a test can tell who took it as well as who did not.
class UiEvents : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
        road = CreateGameObject("Road")->AddComponent<Road>();
    }
    Recorder* Record(Component* c) {
        auto* r = c->gameObject()->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    // The counter is held by pointer, so it must stay alive for as long as the button can be
    // clicked.
    Button* MakeButton(const std::string& name, Component* parent, Vec2 size, Vec2 position, int* clicks) {
        Image* img = MakeImage(name, parent, size, position);
        auto* b = img->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Presses at `from`, moves to `to` in `steps` frames, releases there.
    static void DragBy(Vec2 from, Vec2 to, int steps) {
        // The press gets a frame of its own before any movement, so it lands on the element at the
        // start point. A whole drag takes steps + 2 frames.
        Input::FeedPointer(from, true);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            // The last step has i equal to steps and lands on the end point, so the release that
            // follows adds no movement.
            Input::FeedPointer(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
                               true);
            Frame();
        }
        Input::FeedPointer(to, false);
        Frame();
    }

    Canvas* canvas = nullptr;
    Road* road = nullptr;
    Log log;
};

const Vec2 kCentre{540, 1080};

TEST_F(UiEvents, PressOnTheInterfaceIsConsumedAndMissesTheWorld) {
    int clicks = 0;
    // The button covers x 440 to 640 and y 1030 to 1130, so the tap at 100, 100 misses it.
    MakeButton("Ok", canvas, {200, 100}, {}, &clicks);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(road->taps, 0);

    Tap({100, 100});  // beside the button: the road's tap
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(road->taps, 1);
}

TEST_F(UiEvents, GroupThatDoesNotBlockLetsHitsThrough) {
    int clicks = 0;
    MakeButton("Ok", canvas, {200, 100}, {}, &clicks);
    // Anchors from 0, 0 to 1, 1 with no extra size stretch the hint over the whole canvas, and the
    // dimmer inside it likewise. Being created after the button, they lie in front of it.
    RectTransform* hint = MakeRect("Hint", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {});
    auto* group = hint->gameObject()->AddComponent<CanvasGroup>();
    // Set on the parent, the flag also governs the dimmer below it, which holds the graphic that
    // would be hit.
    group->blocksRaycasts = false;
    RectTransform* dim = MakeRect("Dim", hint, {0, 0}, {1, 1}, {0.5f, 0.5f}, {});
    dim->gameObject()->AddComponent<Image>()->color = {0, 0, 0, 0.5f};

    Tap(kCentre);
    EXPECT_EQ(clicks, 1) << "the dimmer in front lets the tap reach the button";
    Tap({100, 100});
    EXPECT_EQ(road->taps, 1) << "and reach the road beside it";

    group->blocksRaycasts = true;
    Tap(kCentre);
    Tap({100, 100});
    EXPECT_EQ(clicks, 1) << "a blocking dimmer takes the taps";
    EXPECT_EQ(road->taps, 1);

    // The group still blocks at this point, so the tap gets through because of the graphic's own
    // flag alone.
    dim->GetComponent<Image>()->raycastTarget = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 2) << "a graphic that is no hit target takes no taps";
}

TEST_F(UiEvents, FrontMostOfOverlappingElementsTakesThePress) {
    // A spans x 340 to 640 and B 440 to 740, so both contain the tap at 540. B is the later
    // sibling and therefore in front.
    Record(MakeImage("A", canvas, {300, 300}, {-50, 0}));
    Record(MakeImage("B", canvas, {300, 300}, {50, 0}));
    Tap(kCentre);
    // The drag is announced with init on the press, before anything has moved, and up comes before
    // click.
    EXPECT_EQ(log, (Log{"B:down", "B:init", "B:up", "B:click"}));

    log.clear();
    World::Current().Find("A")->transform()->SetAsLastSibling();  // "move to front"
    Tap(kCentre);
    EXPECT_EQ(log, (Log{"A:down", "A:init", "A:up", "A:click"}));

    // A canvas sorted higher lies over the first one, whatever the creation order.
    Canvas* popups = MakeCanvas("Popups", -1);
    // At order -1 this canvas lies under the first one although it is newer, so A still takes the
    // next tap.
    Record(MakeImage("C", popups, {100, 100}));
    log.clear();
    Tap(kCentre);
    EXPECT_EQ(log.front(), "A:down");
    // The order is changed on a live canvas, and the next tap has to follow it.
    popups->sortingOrder = 1;
    log.clear();
    Tap(kCentre);
    EXPECT_EQ(log.front(), "C:down");
}

TEST_F(UiEvents, SwitchedOffNestedCanvasHidesItsElements) {
    RectTransform* hud = MakeRect("Hud", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {});
    auto* nested = hud->gameObject()->AddComponent<Canvas>();
    Record(MakeImage("Gauge", hud, {100, 100}));
    // Switches off the Canvas component and leaves its object active. That alone must stop the
    // gauge from taking hits, and the tap goes to the road.
    nested->set_enabled(false);
    Tap(kCentre);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(road->taps, 1);
    nested->set_enabled(true);
    Tap(kCentre);
    EXPECT_EQ(log.front(), "Gauge:down");
}

TEST_F(UiEvents, HandlerIsFoundOnTheNearestParent) {
    Image* card = MakeImage("Card", canvas, {400, 400});
    Record(card);
    MakeImage("Icon", card, {100, 100});  // drawn over the card, no handler of its own
    Tap(kCentre);
    // The icon is what the tap hits, yet the log names the card: the search for a handler climbs
    // from the hit element to its parents.
    EXPECT_EQ(log, (Log{"Card:down", "Card:init", "Card:up", "Card:click"}));
}

TEST_F(UiEvents, ControlsThatAreNotInteractableIgnoreClicksButStillTakeThem) {
    int clicks = 0;
    Button* b = MakeButton("Ok", canvas, {200, 100}, {}, &clicks);
    auto* group = b->gameObject()->AddComponent<CanvasGroup>();
    // A control can be disabled through its group or by its own flag, and both must stop the
    // click. The tap is still consumed, so a greyed-out button doesn't let it fall through to the
    // road.
    group->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(road->taps, 0);
    group->interactable = true;
    b->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    b->interactable = true;
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ElementScaledToNothingTakesNoHits) {
    int clicks = 0;
    Button* b = MakeButton("Ok", canvas, {200, 100}, {}, &clicks);
    b->transform()->localScale = {0, 0, 1};  // a window at the start of its show animation
    Tap(kCentre);
    // The first tap is at the point the button has shrunk to, this one well away from it. A
    // rectangle without area must catch neither, so the road counts both.
    Tap({540, 1300});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(road->taps, 2);
}

TEST_F(UiEvents, DragFromOneElementDropsOnAnother) {
    Record(MakeImage("Token", canvas, {100, 100}, {-300, 0}));
    Record(MakeImage("Slot", canvas, {100, 100}, {300, 0}));
    // From the token's centre at 540 - 300 to the slot's at 540 + 300, in steps of 100.
    DragBy({240, 1080}, {840, 1080}, 6);
    // The token owns both the press and the drag, so its up waits for the release. The slot then
    // gets the drop before the token's end, and a press that became a drag gives no click.
    EXPECT_EQ(log, (Log{"Token:down", "Token:init", "Token:begin", "Token:drag", "Token:up", "Slot:drop",
                        "Token:end"}));
}

TEST_F(UiEvents, PressThatMovesLessThanTheThresholdStaysAClick) {
    Record(MakeImage("Token", canvas, {100, 100}));
    // Three steps of 3 units make 9 in all, too little to begin a drag, so no begin, drag or end
    // is logged.
    DragBy(kCentre, kCentre + Vec2{0, 9}, 3);
    EXPECT_EQ(log, (Log{"Token:down", "Token:init", "Token:up", "Token:click"}));
}

// A list in a scroll view: a row with a button inside a masked viewport.
class UiScroll : public UiEvents {
protected:
    void SetUp() override {
        UiEvents::SetUp();
        Image* list = MakeImage("List", canvas, {400, 400});
        list->gameObject()->AddComponent<Mask>();
        scroll = list->gameObject()->AddComponent<ScrollRect>();
        // Hangs from the list's top edge, as wide as the list and 1000 high. Its
        // anchoredPosition.y is therefore the scroll offset: 0 shows the top, and 1000 - 400 = 600
        // shows the end.
        content = MakeRect("Content", list, {0, 1}, {1, 1}, {0.5f, 1}, {0, 1000});
        scroll->content = content;
        scroll->horizontal = false;
        // With clamping and no inertia the content moves exactly as far as the finger, so offsets
        // can be checked as plain numbers. The tests for stretching and gliding switch these back.
        scroll->movementType = ScrollRect::MovementType::Clamped;
        scroll->inertia = false;
        row = MakeRect("Row", content, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {300, 100}, {0, -10});
        row->gameObject()->AddComponent<Image>();
        row->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        // Sits beside the Button on the same object, and both receive the press. Neither this
        // recorder nor the row handles drags, so those climb to the list's ScrollRect.
        row->gameObject()->AddComponent<PressRecorder>()->log = &log;
    }
    const Vec2 kRow{540, 1220};  // the row's centre: 10 below the list's top edge at y 1280
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    RectTransform* row = nullptr;
    int clicks = 0;
};

TEST_F(UiScroll, DragPastTheThresholdScrollsInsteadOfClicking) {
    DragBy(kRow, kRow + Vec2{0, 150}, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (Log{"Row:down", "Row:up"})) << "the row's press ends when the list starts scrolling";
    // The full 150 is applied, including the part of the movement spent reaching the drag
    // threshold.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 150);
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(road->taps, 0);

    // Rows moved with the content: the first is now above the viewport and clipped, a lower
    // one has come up under the same point.
    int lowerClicks = 0;
    RectTransform* lower = MakeRect("Lower", content, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {300, 100}, {0, -300});
    lower->gameObject()->AddComponent<Image>();
    lower->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++lowerClicks; });
    // The row's new centre is at 1220 + 150 = 1370, above the list's top edge at 1280, so the mask
    // keeps the tap from it.
    Tap(kRow + Vec2{0, 150});
    EXPECT_EQ(clicks, 0);
    Tap({540, 1080});  // the lower row's centre: 930 before the scroll, 1080 after
    EXPECT_EQ(lowerClicks, 1);
}

TEST_F(UiScroll, ShortWobbleIsStillAClick) {
    // 5 units stay under the threshold: the row keeps its press and the list does not move.
    DragBy(kRow, kRow + Vec2{0, 5}, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

TEST_F(UiScroll, ClampedListStopsAtItsEnds) {
    DragBy(kRow, kRow - Vec2{0, 200}, 4);  // pulling down at the top
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    DragBy(kRow, kRow + Vec2{0, 900}, 9);  // past the bottom: 1000 content in a 400 view
    // The pull of 900 is cut off at 600, where the content's lower edge meets the list's, and the
    // normalized position there is 0.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 600);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(UiScroll, ElasticListStretchesAndSpringsBack) {
    scroll->movementType = ScrollRect::MovementType::Elastic;
    Input::FeedPointer(kRow, true);
    Frame();
    for (int i = 1; i <= 4; ++i) {
        // Pulls down by 50 a frame, 200 in all, while the list is already at its top.
        Input::FeedPointer(kRow - Vec2{0, 50.0f * static_cast<float>(i)}, true);
        Frame();
    }
    float stretched = content->anchoredPosition.y;
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -200) << "the pull is damped past the edge";
    // Released where the finger already is, so what follows comes from the spring and not from the
    // pointer.
    Input::FeedPointer(kRow - Vec2{0, 200}, false);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01);
}

TEST_F(UiScroll, FlungListGlidesOnAndStopsAtItsEnd) {
    scroll->inertia = true;
    Input::FeedPointer(kRow, true);
    Frame();
    for (int i = 1; i <= 4; ++i) {
        // 50 units in each of four frames, so the list is still moving quickly when the finger
        // lifts.
        Input::FeedPointer(kRow + Vec2{0, 50.0f * static_cast<float>(i)}, true);
        Frame();
    }
    Input::FeedPointer(kRow + Vec2{0, 200}, false);
    Frame();
    // Measured one frame after the release, so the further 50 units checked below are gliding
    // without a finger.
    float released = content->anchoredPosition.y;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(content->anchoredPosition.y, released + 50);
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 600);
    // Reaching the end must also clear the speed, not just hold the position at 600.
    EXPECT_EQ(scroll->velocity, Vec2());
}

TEST_F(UiScroll, MaskClipsHitsOutsideTheViewport) {
    // Its top is at 1280 - 450 = 830, so it spans y 730 to 830, wholly below the list's lower edge
    // at 880.
    RectTransform* below = MakeRect("Below", content, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {300, 100}, {0, -450});
    below->gameObject()->AddComponent<Image>();
    below->gameObject()->AddComponent<PressRecorder>()->log = &log;
    Tap({540, 780});  // inside the row's rectangle, outside the list's mask (bottom at 880)
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(road->taps, 1);
}

// World canvases are hit through the camera the camera module installs.
TEST_F(UiEvents, WorldCanvasIsHitThroughItsCameraBehindScreenCanvases) {
    Canvas::SetCameraProjection({
        [](const GameObject*, Vec3 w, Vec2& s) {
            s = {540 + w.x * 100, 1080 + w.y * 100};
            return true;
        },
        [](const GameObject*, Vec2 s, Vec3& origin, Vec3& dir) {
            origin = {(s.x - 540) / 100, (s.y - 1080) / 100, -10};
            dir = Vec3::Forward();
            return true;
        },
        nullptr,
    });
    GameObject* sign = CreateGameObject("Sign");
    auto* world = sign->AddComponent<Canvas>();
    world->renderMode = Canvas::RenderMode::WorldSpace;
    sign->transform()->localPosition = {0, 0, 5};
    // 0.01 times the 100 pixels per world unit makes one canvas unit one pixel. The 100 by 100
    // image then starts at 540 - 50 and 1080 - 50.
    sign->transform()->localScale = {0.01f, 0.01f, 0.01f};
    sign->GetComponent<RectTransform>()->sizeDelta = {200, 200};
    Image* speed = MakeImage("Speed", world, {100, 100});
    Record(speed);
    ExpectRectNear(ScreenRect(speed), {490, 1030, 100, 100});

    Tap(kCentre);
    EXPECT_EQ(log.front(), "Speed:down");
    EXPECT_EQ(road->taps, 0);

    Record(MakeImage("Overlay", canvas, {50, 50}));
    log.clear();
    Tap(kCentre);
    EXPECT_EQ(log.front(), "Overlay:down");
    // Hits are listed from front to back, so the sign is still found, second after the overlay
    // that covers it.
    auto hits = EventSystem::RaycastAll(kCentre);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].gameObject->name, "Speed");
}

TEST_F(UiEvents, TouchesArePointersOfTheirOwn) {
    int clicks = 0;
    MakeButton("Ok", canvas, {200, 100}, {}, &clicks);
    Record(MakeImage("Other", canvas, {100, 100}, {0, 400}));
    Input::FeedTouch(1, kCentre, true);
    Frame();
    Input::FeedTouch(2, {540, 1480}, true);  // a second finger on another element
    Frame();
    // The first finger lifts while the second is still down. Each press has to finish on the
    // element it began on, so the button gets its click and the other element's log is complete.
    Input::FeedTouch(1, kCentre, false);
    Frame();
    Input::FeedTouch(2, {540, 1480}, false);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (Log{"Other:down", "Other:init", "Other:up", "Other:click"}));
    EXPECT_EQ(road->taps, 0);
}

TEST_F(UiEvents, HandlerThatDestroysItsElementEndsThePressSafely) {
    Image* img = MakeImage("Once", canvas, {200, 200});
    auto* b = img->gameObject()->AddComponent<Button>();
    // The element is destroyed while its own click is still being delivered, so the event code
    // must not touch it once the handler returns.
    b->onClick.AddListener([img] { World::Current().DestroyImmediate(img->gameObject()); });
    Tap(kCentre);
    EXPECT_EQ(World::Current().Find("Once"), nullptr);
    Tap(kCentre);
    // The first tap was consumed by the image. The second finds nothing at that point, so it is
    // the road's one tap.
    EXPECT_EQ(road->taps, 1);
}

}  // namespace
}  // namespace uitest
