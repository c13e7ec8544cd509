// The smaller widgets: the tab bar's glide, the row list and its bounds, sprite lookups, the
// match banner, the tutorial pointer, the block switcher, the pointer relays and the timed
// one-liners.
#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/input/input.h"
#include "platform/reflection.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "tests/ui/ui_game_fixture.h"
#include "ui/BlocksLinker.h"
#include "ui/DestroyMe.h"
#include "ui/DraggHandler.h"
#include "ui/Draggable.h"
#include "ui/DropHandler.h"
#include "ui/ImageScaler.h"
#include "ui/ObjectSwapper.h"
#include "ui/ScrollTable.h"
#include "ui/SliderFixer.h"
#include "ui/SpritesCollection.h"
#include "ui/TabsBarController.h"
#include "ui/Thing.h"

namespace uigame {

// Stands for the profile screen: records the tabs it is told of.
class TestProfileScreen : public Behaviour {
public:
    // Keeps each index in the order it was told, repeats included, so a test sees both which tabs
    // were chosen and how often.
    std::vector<int> tabs;
    void tabSelected(int tabIndex) { tabs.push_back(tabIndex); }
};

// Stands for the stop window: records its claims and says whether its car carries cargo.
class TestClaims : public Behaviour {
public:
    std::vector<int> claims;
    bool isCargo = false;
    // Answers 1 for each claim; the tests check the recorded ids, not this result.
    int dataCheck(int fineId) {
        claims.push_back(fineId);
        return 1;
    }
};

}  // namespace uigame

// Registers the method by name with the reflection, since the tabs controller is handed only a
// GameObject and knows nothing of this type.
RW_COMPONENT(uigame::TestProfileScreen) {
    r.Operation("tabSelected", &uigame::TestProfileScreen::tabSelected);
}
RW_COMPONENT(uigame::TestClaims) {
    // The switcher too gets its window as a plain GameObject, so both the cargo flag and the claim
    // have to be reachable by name.
    r.Field("isCargo", &uigame::TestClaims::isCargo).Operation("dataCheck", &uigame::TestClaims::dataCheck);
}

namespace uigame {
namespace {

class WidgetTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        canvas = MakeCanvas();
    }
    // Made anew for each test after the base fixture has set up the world; the world owns it, so
    // no test deletes it.
    Canvas* canvas = nullptr;
};

// ---- Tab bar ------------------------------------------------------------------------------

class TabsTest : public WidgetTest {
protected:
    // Builds a bar with three labels and a marker, then runs one frame. That frame starts the
    // controller, so each test here begins with tab 0 already reported to the profile screen.
    void SetUp() override {
        WidgetTest::SetUp();
        GameObject* bar = MakeImage("Tabs", canvas, {1080, 200})->gameObject();
        GameObject* labels =
            MakeRect("Labels", bar->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 200})
                ->gameObject();
        // The labels are added from left to right, so child 0 sits at -360, child 1 at 0 and child
        // 2 at 360; these are the x values the marker must reach.
        for (float x : {-360.0f, 0.0f, 360.0f})
            MakeRect("Tab", labels->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 100}, {x, 0})
                ->gameObject()
                ->AddComponent<Text>();
        selector = MakeImage("Selector", bar->transform(), {300, 10}, {-360, -66})->gameObject();
        profile = CreateGameObject("Profile")->AddComponent<TestProfileScreen>();
        tabs = bar->AddComponent<TabsBarController>();
        tabs->tabsContainer = labels;
        tabs->tabSelector = selector;
        tabs->profileController = profile->gameObject();
        tabs->selectedTabTextColor = Color{1, 0.8f, 0, 1};
        tabs->unselectedTabTextColor = Color{0.5f, 0.5f, 0.5f, 1};
        // The fields above must be set before this frame, because the controller uses them when it
        // starts.
        Frame();  // Start selects tab 0
    }
    // Goes by child order in the labels' container, which is the same index that selectTab takes.
    // The child must exist and carry a Text.
    Color LabelColor(int i) const {
        return tabs->tabsContainer->transform()->GetChild(i)->gameObject()->GetComponent<Text>()->color;
    }
    float SelectorX() const { return selector->transform()->localPosition.x; }

    GameObject* selector = nullptr;
    TestProfileScreen* profile = nullptr;
    TabsBarController* tabs = nullptr;
};

TEST_F(TabsTest, SelectTabGlidesTheMarkerOntoTheLabelInThreeTenthsOfASecond) {
    EXPECT_EQ(profile->tabs, (std::vector<int>{0}));
    // Longer than one glide, so the one begun at start is over before the next is measured.
    Run(0.5f);
    EXPECT_NEAR(SelectorX(), -360, 1e-3);

    tabs->selectTab(2);
    EXPECT_EQ(profile->tabs, (std::vector<int>{0, 2}));
    EXPECT_EQ(LabelColor(2), tabs->selectedTabTextColor);
    EXPECT_EQ(LabelColor(0), tabs->unselectedTabTextColor);
    EXPECT_EQ(LabelColor(1), tabs->unselectedTabTextColor);
    // Three frames of 0.05 s are half of the 0.3 s glide. From -360 to 360 the midpoint is 0.
    Run(0.15f, 0.05f);
    EXPECT_NEAR(SelectorX(), 0, 1e-3) << "halfway at half the time";
    Run(0.15f, 0.05f);
    EXPECT_FLOAT_EQ(SelectorX(), 360);
    EXPECT_FLOAT_EQ(selector->transform()->localPosition.y, TabsBarController::kSelectorY);
    Run(0.2f, 0.05f);
    EXPECT_FLOAT_EQ(SelectorX(), 360) << "it stays";

    tabs->selectTab(1);  // leftwards
    // A third of the way through the time the marker must lie strictly between 360 and 0. The
    // exact place is left open, so this check does not depend on the easing.
    Run(0.1f, 0.05f);
    EXPECT_GT(SelectorX(), 0);
    EXPECT_LT(SelectorX(), 360);
    Run(0.2f, 0.05f);
    EXPECT_FLOAT_EQ(SelectorX(), 0);
}

// ---- Row list -----------------------------------------------------------------------------

class RowsTest : public WidgetTest {
protected:
    // Builds a table 800 wide with three rows of 100, an indent of 20 above and 30 below. The
    // component is added during a build phase, so that it does not wake before its fields are
    // filled in.
    void SetUp() override {
        WidgetTest::SetUp();
        GameObject* o = CreateGameObject("Table");
        o->transform()->SetParent(canvas->transform(), false);
        auto* rect = o->AddComponent<RectTransform>();
        rect->sizeDelta = {800, 600};
        // Stretched along the table's top edge with the pivot on that edge, so rows further down
        // have a more negative y and the size's y is the full content height.
        content = MakeRect("Content", rect, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0})->gameObject();
        World::Current().BeginBuild();  // the table wakes with its fields set, as from a file
        table = o->AddComponent<ScrollTable>();
        World::Current().EndBuild();
        table->content = content;
        table->rowsNumber = 3;
        table->rowHeight = 100;
        table->topIndent = 20;
        table->bottomIndent = 30;
        table->rowBackground = "Row";
        table->OnRowTap.AddListener([this](int i) { taps.push_back(i); });
        // The wake happens here and makes the rows, so the row count, height, indents and content
        // object have to be in place by now.
        World::Current().Activate(o);
    }
    // Lists the names in child order. A row keeps the name it was made with, so after a removal
    // the names show which rows survived, while their places show the new index.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> out;
        for (Transform* t : content->transform()->children()) out.push_back(t->gameObject()->name);
        return out;
    }
    float ContentHeight() const { return RectOf(content)->size().y; }
    // Needs an index that has a row, as GetRow answers null for others.
    float RowY(int i) const { return RectOf(table->GetRow(i))->anchoredPosition.y; }

    GameObject* content = nullptr;
    ScrollTable* table = nullptr;
    std::vector<int> taps;
};

TEST_F(RowsTest, RowsAreMadeAtWakeAndPlacedFromTheTop) {
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Row0", "Row1", "Row2"}));
    for (int i = 0; i < 3; ++i) {
        RectTransform* row = RectOf(table->GetRow(i));
        // The pivot is on the row's top edge, so row 0 starts right below the top indent at -20,
        // row 1 at -120 and row 2 at -220.
        EXPECT_FLOAT_EQ(row->anchoredPosition.y, -20 - 100.0f * i);
        EXPECT_EQ(row->sizeDelta, (Vec2{800, 100}));
        EXPECT_EQ(row->pivot, (Vec2{0.5f, 1}));
    }
    // Top indent, three rows of 100 and bottom indent: 350 in all.
    EXPECT_FLOAT_EQ(ContentHeight(), 20 + 300 + 30);
    EXPECT_EQ(table->GetRowSize(), (Vec2{800, 100}));
}

TEST_F(RowsTest, RemoveRowIgnoresIndicesOutsideTheListAndReplacesTheRest) {
    // With three rows the last valid index is 2, so 3 is the nearest one past the end and -1 the
    // nearest before the start.
    for (int outside : {5, 3, -1}) {
        table->RemoveRow(outside);
        EXPECT_EQ(table->rowsNumber, 3) << outside;
        EXPECT_EQ(RowNames().size(), 3u) << outside;
    }
    table->RemoveRow(0);
    EXPECT_EQ(table->rowsNumber, 2);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Row1", "Row2"})) << "the row leaves the list at once";
    // The rows left move up to close the gap: Row1 goes from -120 to -20 and Row2 from -220 to
    // -120.
    EXPECT_FLOAT_EQ(RowY(0), -20);
    EXPECT_FLOAT_EQ(RowY(1), -120);
    EXPECT_FLOAT_EQ(ContentHeight(), 20 + 200 + 30);

    // A new row goes to the end. With two rows left it takes index 2, so its y is -20 - 2 * 100 =
    // -220.
    GameObject* added = table->AddRow();
    EXPECT_EQ(table->rowsNumber, 3);
    EXPECT_EQ(added, table->GetRow(2));
    EXPECT_FLOAT_EQ(RowY(2), -220);
    EXPECT_EQ(table->GetRow(3), nullptr);
    EXPECT_EQ(table->GetRow(-1), nullptr);
}

TEST_F(RowsTest, AddRowWithContentAndRemoveAllRows) {
    GameObject* card = CreateGameObject("Card");
    // A Ref turns false once its object is destroyed, whereas the raw pointer would dangle and
    // could not be asked.
    Ref<GameObject> cardAlive(card);
    GameObject* row = table->AddRow(card);
    EXPECT_EQ(card->transform()->parent(), row->transform());
    EXPECT_EQ(row->name, "Row3");
    table->RemoveAllRows();
    EXPECT_EQ(table->rowsNumber, 0);
    EXPECT_TRUE(RowNames().empty());
    // Without rows only the two indents remain, 20 + 30.
    EXPECT_FLOAT_EQ(ContentHeight(), 50);
    // The rows leave the list at once, but the objects are only looked for after a frame, when
    // pending destruction has been carried out.
    Frame();
    EXPECT_FALSE(cardAlive) << "destroyed with its row";
}

TEST_F(RowsTest, ATapReportsTheRowsPlaceAtTheTimeOfTheTap) {
    // Moves the row made as number 2 to place 1. The tap on it must then report 1, not the number
    // it had when it was made.
    table->RemoveRow(0);
    Frame();
    // Taken after the removal, so the tap lands where the row now lies on the screen.
    Rect second = ScreenRect(RectOf(table->GetRow(1)));
    Tap(second.center());
    EXPECT_EQ(taps, (std::vector<int>{1}));
}

// ---- Sprites ------------------------------------------------------------------------------

TEST_F(WidgetTest, GetSpriteByNameAndByIndexAnswersNoneOutsideTheList) {
    auto* sprites = CreateGameObject("Sprites")->AddComponent<SpritesCollection>();
    // Three entries make 2 the last valid index. A name that is not in the list gets the same
    // empty answer as an index outside it.
    sprites->sprites = {"Sedan", "Truck", "Sedan"};
    EXPECT_EQ(sprites->GetSprite("Truck"), "Truck");
    EXPECT_EQ(sprites->GetSprite("Bus"), "");
    EXPECT_EQ(sprites->GetSprite(1), "Truck");
    EXPECT_EQ(sprites->GetSprite(3), "") << "the index must lie below the count";
    EXPECT_EQ(sprites->GetSprite(-1), "");
}

// ---- Match banner -------------------------------------------------------------------------

TEST_F(WidgetTest, MatchBannerTintsWordsShowsAndGoesAway) {
    // The banner looks its words up through the hub's localization, so both texts must be in the
    // table before Show is called.
    SetText("matching", "Matches");
    SetText("unmatching", "Does not match");
    GameObject* banner = MakeImage("Banner", canvas, {600, 100})->gameObject();
    banner->AddComponent<CanvasGroup>();
    auto* linker = banner->AddComponent<BlocksLinker>();
    Image* left = MakeImage("Left", canvas, {50, 50});
    Image* right = MakeImage("Right", canvas, {50, 50});
    linker->colouredItems = {left->gameObject(), right->gameObject()};
    linker->matchingColor = Color{0, 1, 0, 1};
    linker->unmatchingColor = Color{1, 0, 0, 1};
    linker->matchingText = MakeRect("Label", banner->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {})
                               ->gameObject()
                               ->AddComponent<Text>();
    linker->animator = banner->AddComponent<Animator>();
    linker->animator->states = {{"LinkerShow", "", 1}, {"LinkerHide", "", 1}};
    // Starts hidden, so that Show itself has to switch the banner on.
    banner->SetActive(false);

    linker->Show(false);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(left->color, linker->unmatchingColor);
    EXPECT_EQ(right->color, linker->unmatchingColor);
    EXPECT_EQ(linker->matchingText->text, "Does not match");
    EXPECT_EQ(linker->animator->currentState(), "LinkerShow");
    // Brackets the moment of hiding: at 1.95 s the show state still holds, at 2.05 s the hide
    // state has begun, so the banner stays for about two seconds.
    Run(1.95f);
    EXPECT_EQ(linker->animator->currentState(), "LinkerShow");
    Run(0.1f);
    EXPECT_EQ(linker->animator->currentState(), "LinkerHide");
    // Brackets the switching off in the same way: at 2.45 s the object is still active, at 2.6 s
    // it is not, which leaves about half a second for the hide state.
    Run(0.4f);
    EXPECT_TRUE(banner->activeSelf());
    Run(0.15f);
    EXPECT_FALSE(banner->activeSelf());

    // A banner that has gone away must be usable again, now with the other colour and text.
    linker->Show(true);
    EXPECT_EQ(left->color, linker->matchingColor);
    EXPECT_EQ(linker->matchingText->text, "Matches");
}

// ---- Tutorial pointer ---------------------------------------------------------------------

TEST_F(WidgetTest, PointerGlidesTapsAndGoes) {
    GameObject* hand = CreateGameObject("Hand");
    auto* thing = hand->AddComponent<Thing>();
    auto* animator = hand->AddComponent<Animator>();
    animator->states = {{"ThingPoint", "", 1}};
    // The pointer destroys itself at the end, so its life is watched through a Ref and not through
    // the raw pointer.
    Ref<GameObject> alive(hand);
    thing->pauseTime = 1;
    thing->moveToObject({100, 50, 0}, 0.5f);
    // Stops just short of the 0.5 s glide. With an out-cubic curve nine tenths of the time give 1
    // - 0.1^3 = 0.999 of the way, well beyond the 80 asked for, yet the tap state must not have
    // begun.
    Run(0.45f, 0.05f);
    EXPECT_EQ(animator->currentState(), "");
    EXPECT_GT(hand->transform()->position().x, 80) << "out-cubic: most of the way early";
    Run(0.1f, 0.05f);
    EXPECT_EQ(hand->transform()->position(), (Vec3{100, 50, 0}));
    EXPECT_EQ(animator->currentState(), "ThingPoint");
    // Glide and pause add up to 1.5 s. This step ends at 1.45 s with the pointer still there, and
    // the next at 1.55 s finds it gone.
    Run(0.9f, 0.05f);
    EXPECT_TRUE(alive);
    Run(0.1f, 0.05f);
    EXPECT_FALSE(alive) << "gone after duration + pause";
}

TEST_F(WidgetTest, PointerToTwoTargetsOpensTheGadgetsTabOnItsFirstTap) {
    GameObject* bar = CreateGameObject("Tabs");
    GameObject* labels = CreateGameObject("Labels");
    labels->transform()->SetParent(bar->transform(), false);
    for (int i = 0; i < 3; ++i) CreateGameObject("Tab")->transform()->SetParent(labels->transform(), false);
    auto* tabs = bar->AddComponent<TabsBarController>();
    tabs->tabsContainer = labels;
    tabs->tabSelector = CreateGameObject("Selector");
    // The bar serves as its own profile object here, so the recorder sits next to the controller.
    auto* profile = bar->AddComponent<TestProfileScreen>();
    tabs->profileController = bar;
    // Starts the controller, which reports tab 0; that is the leading 0 in the lists below.
    Frame();

    GameObject* hand = CreateGameObject("Hand");
    auto* thing = hand->AddComponent<Thing>();
    Ref<GameObject> alive(hand);
    thing->clickTab = true;
    thing->pauseTime = 0.5f;
    // Glides for 0.2 s, pauses 0.5 s, glides on for 0.3 s and pauses 0.5 s again, so the pointer
    // lives for 1.5 s.
    thing->moveToObjects({10, 0, 0}, {20, 0, 0}, 0.2f, 0.3f);
    // The second target is stored by the call itself, before the pointer has moved at all.
    EXPECT_EQ(thing->targetPosGlobal, (Vec3{20, 0, 0}));
    // Just past the arrival at 0.2 s, so the first tap has happened and opened tab 1.
    Run(0.25f, 0.05f);
    EXPECT_EQ(profile->tabs, (std::vector<int>{0, 1}));
    // The first tap clears the flag, which is why the second one does not select a tab again.
    EXPECT_FALSE(thing->clickTab);
    Run(0.5f, 0.05f);  // 0.75: on its way to the second target since 0.7
    EXPECT_GT(hand->transform()->position().x, 10);
    Run(0.3f, 0.05f);  // 1.05
    EXPECT_EQ(hand->transform()->position(), (Vec3{20, 0, 0}));
    EXPECT_EQ(profile->tabs, (std::vector<int>{0, 1})) << "the second tap leaves the tabs";
    Run(0.5f, 0.05f);  // 1.55: 0.7 + 0.3 + 0.5
    EXPECT_FALSE(alive);
}

// ---- Block switcher -----------------------------------------------------------------------

TEST_F(WidgetTest, BlockSwitcherClaimsAndPlaysItsClip) {
    GameObject* window = CreateGameObject("StopWindow");
    auto* claims = window->AddComponent<TestClaims>();
    GameObject* blocks = CreateGameObject("Blocks");
    auto* swapper = blocks->AddComponent<ObjectSwapper>();
    swapper->animator = blocks->AddComponent<Animator>();
    swapper->animator->states = {{"TaxiSwitchCargo", "", 1},
                                 {"TaxiSwitchLicence", "", 1},
                                 {"TaxiSwitchDocs", "", 1},
                                 {"TaxiSwitchCargoDocs", "", 1}};
    // The order matters: Taxi, Car and Cargo become children 0, 1 and 2, the indices the block
    // fields are filled from below.
    for (const char* name : {"Taxi", "Car", "Cargo"})
        CreateGameObject(name)->transform()->SetParent(blocks->transform());
    swapper->TaxiBlock = blocks->transform()->GetChild(0)->gameObject();
    swapper->CarBlock = blocks->transform()->GetChild(1)->gameObject();
    swapper->CargoBlock = blocks->transform()->GetChild(2)->gameObject();

    swapper->AnimateDocs();
    EXPECT_EQ(swapper->animator->currentState(), "TaxiSwitchDocs") << "without a window: not cargo";
    // From here on the switcher has a window, so its claims are recorded and the cargo flag can be
    // read.
    swapper->parent = window;
    swapper->AnimateCargo();
    EXPECT_EQ(swapper->animator->currentState(), "TaxiSwitchCargo");
    swapper->AnimateTaxi();
    EXPECT_EQ(swapper->animator->currentState(), "TaxiSwitchLicence");
    // The cargo switch claims 60 and the licence switch 56, in the order of the calls. The
    // AnimateDocs call before them, made without a window, left nothing.
    EXPECT_EQ(claims->claims, (std::vector<int>{60, 56}));
    swapper->AnimateDocs();
    EXPECT_EQ(swapper->animator->currentState(), "TaxiSwitchDocs");
    claims->isCargo = true;
    swapper->AnimateDocs();
    EXPECT_EQ(swapper->animator->currentState(), "TaxiSwitchCargoDocs");
    EXPECT_EQ(claims->claims.size(), 2u) << "the documents cost no claim";

    // Halfway through, the shipped clip brings the block to the front.
    swapper->SwitchTaxi();
    // Later siblings are drawn over earlier ones, so the last child is the block in front.
    EXPECT_EQ(blocks->transform()->children().back(), swapper->TaxiBlock->transform());
    // The clip begun by the last AnimateDocs has had no frame yet, so it plays from its start here
    // and puts Cargo over the Taxi block that was just brought forward.
    Run(0.2f, 0.05f);
    EXPECT_EQ(blocks->transform()->children().back(), swapper->CargoBlock->transform());
    swapper->SwitchCar();
    EXPECT_EQ(blocks->transform()->children().back(), swapper->CarBlock->transform());
}

// ---- Relays and dragging ------------------------------------------------------------------

TEST_F(WidgetTest, DragRelaysItsPhasesAndADraggedCardFollowsTheFinger) {
    using Phase = DraggHandler::DragPhase;
    // The service has no clips, so the click at the end of the drag shows up as a log line that
    // can be counted.
    AddSoundService();
    // Centred 400 above the middle of the canvas and 300 high, so the slot lies exactly where the
    // drag ends.
    Image* slot = MakeImage("Slot", canvas, {300, 300}, {0, 400});
    auto* drop = slot->gameObject()->AddComponent<DropHandler>();
    int drops = 0;
    drop->onDrop.AddListener([&](const PointerEventData&) { ++drops; });
    Image* card = MakeImage("Card", canvas, {200, 200});
    card->gameObject()->AddComponent<Draggable>();
    auto* relay = card->gameObject()->AddComponent<DraggHandler>();
    std::vector<Phase> phases;
    // A drag reports its phase again and again while the finger moves; storing only the changes
    // leaves the order of the phases, however many frames it took.
    relay->onDrag.AddListener([&](const PointerEventData&, Phase p) {
        if (phases.empty() || phases.back() != p) phases.push_back(p);
    });
    MakeImage("Other", canvas, {50, 50}, {400, 0});  // a sibling the card must come in front of
    Frame();

    // The middle of the 1080 x 2160 canvas, where the card lies.
    Vec2 start{540, 1080};
    Input::FeedPointer(start, true);
    Frame();
    // Eight steps of 50 take the finger 400 up to the slot's centre, one frame per step so that
    // each move is seen.
    for (int i = 1; i <= 8; ++i) {
        Input::FeedPointer({start.x, start.y + 50.0f * i}, true);
        Frame();
        // Looked at in the middle of the drag, 200 along: the card must not catch raycasts now, or
        // it would hide the slot under it from the drop.
        if (i == 4) {
            EXPECT_FALSE(card->gameObject()->GetComponent<CanvasGroup>()->blocksRaycasts);
        }
    }
    Input::FeedPointer({start.x, start.y + 400}, false);
    Frame();
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Initialize, Phase::Begin, Phase::Drag, Phase::End}));
    EXPECT_EQ(drops, 1) << "the card let the drop through to the slot under it";
    EXPECT_EQ(LogCount("No such sound: click"), 1) << "the end of a drag clicks";
    EXPECT_TRUE(card->gameObject()->GetComponent<CanvasGroup>()->blocksRaycasts);
    // The card starts to follow only once the drag threshold is passed, so it trails the finger by
    // about that much. The tolerance is one step of 50.
    EXPECT_NEAR(card->transform()->position().y - start.y, 400 - EventSystem::pixelDragThreshold, 50.0f);
    EXPECT_EQ(canvas->transform()->children().back(), card->transform());

    relay->disableHandler = true;
    drop->disableHandler = true;
    phases.clear();
    Input::FeedPointer(ScreenRect(card).center(), true);
    Frame();
    // The target is worked out from where the card is at that moment, as an earlier drag has moved
    // it away from the canvas centre.
    Input::FeedPointer(ScreenRect(card).center() + Vec2{0, -200}, true);
    Frame();
    Input::FeedPointer(ScreenRect(card).center() + Vec2{0, -200}, false);
    Frame();
    EXPECT_TRUE(phases.empty());
}

// ---- Background scaling --------------------------------------------------------------------

TEST_F(WidgetTest, ImageScalerFillsTheGuiLayerOrElseTheCanvas) {
    // The layer is 500 x 1000 and the picture 250 x 250, so the width asks for a scale of 2 and
    // the height for 4. The larger one wins on both axes, which fills the layer without distorting
    // the picture.
    MakeRect("GUI Layer", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 1000});
    Image* background = MakeImage("Background", canvas, {250, 250});
    background->gameObject()->AddComponent<ImageScaler>();
    Frame();
    EXPECT_EQ(background->transform()->localScale, (Vec3{4, 4, 1})) << "as high as the layer, at least as wide";

    // An inactive layer no longer counts, so the next scaler has to measure against the canvas.
    World::Current().Find("GUI Layer")->SetActive(false);
    // The width asks for 1080 / 540 = 2 and the height for 2160 / 100 = 21.6, so 21.6 is taken.
    Image* other = MakeImage("Other", canvas, {540, 100});
    other->gameObject()->AddComponent<ImageScaler>();
    Frame();
    EXPECT_EQ(other->transform()->localScale, (Vec3{21.6f, 21.6f, 1})) << "the canvas, 1080 x 2160";
}

// ---- Timed one-liners ---------------------------------------------------------------------

TEST_F(WidgetTest, DestroyMeAndSliderFixerKeepTheirTimes) {
    GameObject* smoke = CreateGameObject("Smoke");
    smoke->AddComponent<DestroyMe>()->timeToLive = 0.5f;
    Ref<GameObject> alive(smoke);

    RectTransform* slider =
        MakeRect("Slider", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 20}, {30, 40});
    slider->gameObject()->AddComponent<SliderFixer>();
    // The first frame moves the slider from {30, 40} to the origin.
    Frame();
    EXPECT_EQ(slider->transform()->localPosition, (Vec3{0, 0, 0}));
    // Moved away by hand to show that the position is not held in every frame: it must survive
    // until the second reset.
    slider->transform()->localPosition = {5, 5, 0};
    Run(0.4f);
    EXPECT_TRUE(alive);
    EXPECT_EQ(slider->transform()->localPosition, (Vec3{5, 5, 0}));
    // Brings the time to about 0.55 s, past the half second of both the smoke and the slider.
    Run(0.15f);
    EXPECT_FALSE(alive);
    EXPECT_EQ(slider->transform()->localPosition, (Vec3{0, 0, 0})) << "again half a second after start";

    // Switching the object off and on starts the wait anew, so the position set below lasts past
    // 0.4 s and is reset by 0.55 s.
    slider->gameObject()->SetActive(false);
    slider->gameObject()->SetActive(true);
    slider->transform()->localPosition = {7, 7, 0};
    Run(0.4f);
    EXPECT_EQ(slider->transform()->localPosition, (Vec3{7, 7, 0}));
    Run(0.15f);
    EXPECT_EQ(slider->transform()->localPosition, (Vec3{0, 0, 0})) << "and half a second after enabling";
}

}  // namespace
}  // namespace uigame
