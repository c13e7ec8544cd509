// Interface layout: anchors and pivots on several screens, stretching, nesting, the Transform
// kept in step with the rectangle, and the row and column layout groups.
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/text.h"
#include "platform/ui/vertical_layout_group.h"
#include "tests/platform/ui_fixture.h"

namespace uitest {
namespace {

using UiLayout = UiFixture;

// One row of the placement table. The size and position are in canvas units, the expected
// rectangle in screen pixels, so the scaler's factor lies between them. On the 540 x 1080 screen
// the factor is 0.5: the top-right pivot lands at (540 - 10, 1080 - 15) = (530, 1065), and a 100 x
// 50 pixel box ending there starts at (430, 1015).
struct PlacementCase {
    const char* what;
    Vec2 screen;
    // 0 takes the scale from the width, 1 from the height. A 1080 x 2400 screen gives 1080 / 1080
    // = 1 with 0, but 2400 / 2160 = 1.11 with 1.
    float match;  // the scaler's width-or-height blend
    Vec2 anchorMin, anchorMax, pivot, size, position;
    Rect expected;  // screen pixels, origin bottom-left
};

class UiPlacement : public UiFixture, public ::testing::WithParamInterface<PlacementCase> {};

// Builds one element straight below the canvas for each row, so the result depends only on the
// scaler and the element's own anchors, pivot, size and position.
TEST_P(UiPlacement, ScreenRectangleFollowsAnchorsPivotAndScale) {
    const PlacementCase& c = GetParam();
    // Replaces the 1080 x 2160 that SetUp chose; the fixture's TearDown sets the size back, so a
    // row can't affect the next one.
    Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    Canvas* canvas = MakeCanvas("Canvas", 0, c.match);
    RectTransform* rt = MakeRect("E", canvas, c.anchorMin, c.anchorMax, c.pivot, c.size, c.position);
    // No frame or layout pass runs before this read: the test relies on GetScreenRect working out
    // the current place by itself.
    ExpectRectNear(ScreenRect(rt), c.expected);
}

// With a bottom-centre anchor and a top-left pivot, the pivot sits at (540 + 10, 0 + 20), and the
// box hangs 50 below it, so y is -30: nothing is clamped to the screen. When the anchors stretch,
// the size is added to the span between them: 1080 - 100 = 980 wide, centred on x = 540, so it
// starts at 50. The names use the index because gtest accepts only letters, digits and underscores
// there, and the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, UiPlacement,
                         ::testing::Values(PlacementCase{"top-right corner, reference screen",
                                                         {1080, 2160},
                                                         0,
                                                         {1, 1},
                                                         {1, 1},
                                                         {1, 1},
                                                         {200, 100},
                                                         {-20, -30},
                                                         {860, 2030, 200, 100}},
                                           PlacementCase{"top-right corner, half-size screen",
                                                         {540, 1080},
                                                         0,
                                                         {1, 1},
                                                         {1, 1},
                                                         {1, 1},
                                                         {200, 100},
                                                         {-20, -30},
                                                         {430, 1015, 100, 50}},
                                           PlacementCase{"top-right corner, taller screen keeps width scale",
                                                         {1080, 2400},
                                                         0,
                                                         {1, 1},
                                                         {1, 1},
                                                         {1, 1},
                                                         {200, 100},
                                                         {-20, -30},
                                                         {860, 2270, 200, 100}},
                                           PlacementCase{
                                               "top-right corner, taller screen matched by height",
                                               {1080, 2400},
                                               1,
                                               {1, 1},
                                               {1, 1},
                                               {1, 1},
                                               {200, 100},
                                               {-20, -30},
                                               {1080 - 220 * 2400.0f / 2160, 2400 - 130 * 2400.0f / 2160,
                                                200 * 2400.0f / 2160, 100 * 2400.0f / 2160}},
                                           PlacementCase{"bottom-left corner, 720 x 1280",
                                                         {720, 1280},
                                                         0,
                                                         {0, 0},
                                                         {0, 0},
                                                         {0, 0},
                                                         {300, 120},
                                                         {40, 50},
                                                         {40 * 2 / 3.0f, 50 * 2 / 3.0f, 200, 80}},
                                           PlacementCase{"centred, taller screen",
                                                         {1080, 2400},
                                                         0,
                                                         {0.5f, 0.5f},
                                                         {0.5f, 0.5f},
                                                         {0.5f, 0.5f},
                                                         {400, 200},
                                                         {0, 0},
                                                         {340, 1100, 400, 200}},
                                           PlacementCase{"bottom-centre anchor with a top-left pivot",
                                                         {1080, 2160},
                                                         0,
                                                         {0.5f, 0},
                                                         {0.5f, 0},
                                                         {0, 1},
                                                         {100, 50},
                                                         {10, 20},
                                                         {550, -30, 100, 50}},
                                           PlacementCase{"stretched across the top, fixed height",
                                                         {1080, 2160},
                                                         0,
                                                         {0, 1},
                                                         {1, 1},
                                                         {0.5f, 1},
                                                         {-100, 200},
                                                         {0, -50},
                                                         {50, 1910, 980, 200}},
                                           PlacementCase{"stretched across the top on a half-size screen",
                                                         {540, 1080},
                                                         0,
                                                         {0, 1},
                                                         {1, 1},
                                                         {0.5f, 1},
                                                         {-100, 200},
                                                         {0, -50},
                                                         {25, 955, 490, 100}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(UiLayout, StretchedElementFollowsTheScreenWithItsInsets) {
    Canvas* canvas = MakeCanvas();
    // The zero anchors and size are only placeholders, as Stretch sets the real layout on the next
    // line.
    RectTransform* rt = MakeRect("Panel", canvas, {}, {}, {0.5f, 0.5f}, {});
    // The first pair moves the bottom-left corner inwards and the second, being negative, the
    // top-right one: 1080 - 10 - 30 = 1040 wide and 2160 - 20 - 40 = 2100 high.
    rt->Stretch({10, 20}, {-30, -40});
    ExpectRectNear(ScreenRect(rt), {10, 20, 1040, 2100});
    // rect() is in canvas units. It equals the pixel size here only because the scale is 1 on this
    // screen.
    EXPECT_EQ(rt->rect().size(), Vec2(1040, 2100));

    // The insets are canvas units too, so at scale 0.5 the left one of 10 covers 5 pixels. The
    // screen changes under an existing element and no pass is run, so the read itself must notice
    // the new size.
    Screen::SetSize(540, 1080);
    ExpectRectNear(ScreenRect(rt), {5, 10, 520, 1050});
    Screen::SetSize(1080, 2400);  // a taller phone: the panel grows, its insets stay
    ExpectRectNear(ScreenRect(rt), {10, 20, 1040, 2340});
}

TEST_F(UiLayout, NestedRectanglesComposeAndFollowTheParentsScale) {
    Canvas* canvas = MakeCanvas();
    // The pivot is the bottom-left corner while the anchor is the canvas centre, so the window
    // starts at (540, 1080) and extends up and right from there.
    RectTransform* window = MakeRect("Window", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
    // The window's centre is (840, 1280). The offset moves the badge's centre to (890, 1280), and
    // half its size brings the corner to (840, 1230).
    RectTransform* badge =
        MakeRect("Badge", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {50, 0});
    // Stretches across the badge's width less 20, giving 80, and over the lower half of its
    // height, giving 50.
    RectTransform* fill = MakeRect("Fill", badge, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-20, 0});
    ExpectRectNear(ScreenRect(window), {540, 1080, 600, 400});
    ExpectRectNear(ScreenRect(badge), {840, 1230, 100, 100});
    ExpectRectNear(ScreenRect(fill), {850, 1230, 80, 50});

    // A window scaled up (as its show animation does) scales everything inside from its pivot.
    window->transform()->localScale = {2, 2, 1};
    // Distances from the window's pivot at (540, 1080) double: the badge was 300 right and 150 up,
    // and is now 600 right and 300 up, at (1140, 1380).
    ExpectRectNear(ScreenRect(badge), {1140, 1380, 200, 200});
    // The fill is two levels below the scaled window. Its left edge goes from 310 to 620 right of
    // the pivot, x = 1160, and its top from 200 to 400 above it, y = 1480.
    auto corners = fill->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 1160, 0.01);  // bottom-left
    EXPECT_NEAR(corners[2].y, 1480, 0.01);  // top-right
}

TEST_F(UiLayout, ALayoutPassPlacesEveryElementWhereItsChainOfRectanglesDoes) {
    // The pass hands each element its parent's size; reading the rectangles up the chain again
    // must find nothing to move.
    Canvas* canvas = MakeCanvas();
    // The anchors, pivots and offsets in this chain are deliberately uneven, as a mix-up of axes
    // or of parent size could cancel out with centred values.
    RectTransform* window = MakeRect("Window", canvas, {0, 0}, {1, 1}, {0.2f, 0.7f}, {-100, -300}, {10, 20});
    RectTransform* panel = MakeRect("Panel", window, {0.1f, 0.2f}, {0.9f, 0.6f}, {0, 1}, {-20, 40}, {5, -7});
    RectTransform* badge = MakeRect("Badge", panel, {1, 0}, {1, 0}, {0.5f, 0.5f}, {60, 30}, {-30, 15});
    GameObject* plain = CreateGameObject("Plain");  // an object without a rectangle in between
    plain->transform()->SetParent(panel->transform(), false);
    // Its parent has no RectTransform, so this element covers the step where the chain of
    // rectangles is interrupted by a plain object.
    RectTransform* loose = MakeRect("Loose", plain->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {3, 4});
    UiTree::UpdateLayout();
    for (RectTransform* rt : {window, panel, badge, loose}) {
        // Taken before SyncChain, which may write to the same Transform; reading it afterwards
        // would compare the value with itself.
        Vec3 placed = rt->transform()->localPosition;
        rt->SyncChain();
        // The tolerance allows for rounding, since the two routes may do their arithmetic in a
        // different order.
        EXPECT_NEAR(Distance(rt->transform()->localPosition, placed), 0, 1e-3f) << rt->gameObject()->name;
    }
}

// Follows one canvas through three parents, checking that the root is worked out again after each
// change and isn't kept from the time of creation.
TEST_F(UiLayout, ACanvasIsARootUntilItHangsBelowAnotherOne) {
    Canvas* outer = MakeCanvas("Outer");
    Canvas* inner = MakeCanvas("Inner");
    EXPECT_TRUE(inner->isRootCanvas());
    EXPECT_EQ(inner->rootCanvas(), inner);
    inner->transform()->SetParent(outer->transform(), false);
    EXPECT_FALSE(inner->isRootCanvas());
    EXPECT_EQ(inner->rootCanvas(), outer);
    // The holder has no Canvas, so the search for the root has to go on past the direct parent.
    GameObject* holder = CreateGameObject("Holder");
    holder->transform()->SetParent(outer->transform(), false);
    inner->transform()->SetParent(holder->transform(), false);
    EXPECT_EQ(inner->rootCanvas(), outer) << "through an object without a canvas";
    // Passes the Canvas component and not its GameObject: the objects below stay alive, and inner
    // can still be asked for its root.
    World::Current().DestroyImmediate(outer);
    EXPECT_TRUE(inner->isRootCanvas()) << "its outer canvas is gone";
    EXPECT_EQ(inner->rootCanvas(), inner);
}

TEST_F(UiLayout, LocalPositionSetByCodeIsTakenOverAndSurvivesAResize) {
    Canvas* canvas = MakeCanvas();
    // Anchored to the canvas's top-left corner, which is (-540, 1080) seen from the centre. Adding
    // (100, -100) gives the local position (-440, 980) expected below.
    RectTransform* marker = MakeRect("Marker", canvas, {0, 1}, {0, 1}, {0.5f, 0.5f}, {20, 20}, {100, -100});
    // Gives the Transform its place first, so that the write below is a change made after a pass.
    UiTree::UpdateLayout();
    // The canvas pivot is its centre: a local position is relative to it.
    EXPECT_EQ(marker->transform()->localPosition, Vec3(-440, 980, 0));

    // The pass must turn this back into an anchored position by taking off the anchor's place:
    // (-400 + 540, 900 - 1080) = (140, -180). If it placed the element from the old anchored
    // position, the write would be lost.
    marker->transform()->localPosition = {-400, 900, 0};
    UiTree::UpdateLayout();
    EXPECT_EQ(marker->anchoredPosition, Vec2(140, -180));

    Screen::SetSize(540, 1080);  // same reference width: the element keeps its anchored place
    UiTree::UpdateLayout();
    EXPECT_EQ(marker->anchoredPosition, Vec2(140, -180));
    // At scale 0.5 the centre is 70 from the left and 90 below the top, at (70, 990); half of the
    // 10 pixel box is taken off each way.
    ExpectRectNear(ScreenRect(marker), {65, 985, 10, 10});

    // Writing the anchored position (the animator does) moves the Transform on the next pass.
    marker->anchoredPosition = {0, 0};
    UiTree::UpdateLayout();
    // Still the corner of a 1080 x 2160 canvas although the screen is 540 x 1080, because local
    // positions are in canvas units.
    EXPECT_EQ(marker->transform()->localPosition, Vec3(-540, 1080, 0));
}

TEST_F(UiLayout, SizeWithCurrentAnchorsAndRectOfAStretchedChild) {
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect("Bar", canvas, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 50});
    // Axis 0 is the width. The anchors already span the parent's 1080, so a width of 800 needs a
    // sizeDelta of 800 - 1080 = -280; the height isn't touched.
    bar->SetSizeWithCurrentAnchors(0, 800);
    EXPECT_EQ(bar->sizeDelta, Vec2(-280, 50));
    // rect() is measured from the pivot, so a centred one gives negative half sizes as its corner.
    EXPECT_EQ(bar->rect(), Rect(-400, -25, 800, 50));
}

TEST_F(UiLayout, WorldCanvasThatFacesTheCameraTakesItsRotation) {
    GameObject* camera = CreateGameObject("Main Camera");
    camera->transform()->set_eulerAngles({30, 45, 0});
    // Built by hand and not with MakeCanvas, so this canvas has no scaler.
    GameObject* sign = CreateGameObject("Fines");
    auto* c = sign->AddComponent<Canvas>();
    c->renderMode = Canvas::RenderMode::WorldSpace;
    c->worldCamera = camera;
    c->faceCamera = true;
    UiTree::UpdateLayout();
    EXPECT_LT(Angle(sign->transform()->rotation(), camera->transform()->rotation()), 0.01f);

    c->faceCamera = false;  // without it the canvas keeps its own rotation
    // The earlier pass left the camera's rotation on the sign. It has to be cleared, or the check
    // couldn't tell a kept rotation from one copied again.
    sign->transform()->set_rotation(Quat::Identity());
    UiTree::UpdateLayout();
    EXPECT_EQ(sign->transform()->rotation(), Quat::Identity());
}

// ---- Layout groups ---------------------------------------------------------------------

class UiLayoutGroups : public UiFixture {
protected:
    // Makes a new canvas on every call, so a test should call it once. With anchor and pivot at
    // the top-left and the scale at 1, a child's distance below the group's top is 2160 minus its
    // upper edge in pixels.
    RectTransform* MakeGroupParent(Vec2 size) {
        Canvas* canvas = MakeCanvas();
        return MakeRect("Group", canvas, {0, 1}, {0, 1}, {0, 1}, size, {0, 0});  // the screen's top-left
    }
    // The centred anchors are only a start: the tests expect the group to place the child whatever
    // they say. The size counts only on an axis the group doesn't control.
    RectTransform* Child(RectTransform* parent, const std::string& name, Vec2 size) {
        return MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
    }
};

TEST_F(UiLayoutGroups, ColumnWithPaddingSpacingAndCentredChildren) {
    RectTransform* group = MakeGroupParent({400, 600});
    auto* v = group->gameObject()->AddComponent<VerticalLayoutGroup>();
    // 10 at each side leaves 380 of the 400 width, and 20 at the top puts A's upper edge at 2140.
    v->padding = {10, 10, 20, 20};
    v->spacing = 5;
    v->childAlignment = TextAnchor::UpperCenter;
    // Without expansion the children keep their own sizes and the height left over stays empty.
    v->childForceExpandHeight = false;
    v->childForceExpandWidth = false;
    RectTransform* a = Child(group, "A", {200, 100});
    RectTransform* b = Child(group, "B", {100, 50});
    RectTransform* hidden = Child(group, "Hidden", {100, 1000});
    // An inactive child must take neither room nor spacing; if it were counted, C would start 1005
    // lower.
    hidden->gameObject()->SetActive(false);
    RectTransform* c = Child(group, "C", {300, 80});
    UiTree::UpdateLayout();
    // Tops at 20, 125, 180 below the group's top edge (y = 2160); x centred in 380 inner width.
    ExpectRectNear(ScreenRect(a), {100, 2160 - 120, 200, 100});
    // Centred in the inner width: 10 + (380 - 100) / 2 = 150.
    ExpectRectNear(ScreenRect(b), {150, 2160 - 175, 100, 50});
    ExpectRectNear(ScreenRect(c), {50, 2160 - 260, 300, 80});
}

// Checks both sides of the preferred width: first more room than the children ask for, then less.
TEST_F(UiLayoutGroups, RowSharesSpareWidthAmongFlexibleChildren) {
    RectTransform* group = MakeGroupParent({500, 100});
    // Neither the expansion flags nor a flexible width is set in this test, so the equal sharing
    // rests on the defaults of these classes.
    auto* h = group->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childControlWidth = true;
    h->childControlHeight = true;
    std::vector<RectTransform*> kids;
    for (const char* n : {"A", "B", "C"}) {
        kids.push_back(Child(group, n, {1, 1}));
        // The group controls the width, so this preferred value replaces the child's own size of
        // 1.
        kids.back()->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 100;
    }
    UiTree::UpdateLayout();
    // 320 preferred, 180 spare shared by three: 160 each.
    ExpectRectNear(ScreenRect(kids[0]), {0, 2060, 160, 100});
    ExpectRectNear(ScreenRect(kids[1]), {170, 2060, 160, 100});
    ExpectRectNear(ScreenRect(kids[2]), {340, 2060, 160, 100});

    // Too little room: sizes fall from preferred towards the minimum.
    group->sizeDelta = {210, 100};
    // The minimum widths total 150 and the preferred ones 300. The 210 less two gaps of 10 leaves
    // 190, so each child gets 50 + 50 * 40 / 150 = 63.33.
    for (auto* k : kids) k->GetComponent<LayoutElement>()->minWidth = 50;
    UiTree::UpdateLayout();
    EXPECT_NEAR(ScreenRect(kids[0]).width, 63.33f, 0.02f);  // (210 - 20 - 150) / (300 - 150) of the way
    EXPECT_NEAR(ScreenRect(kids[2]).x, 2 * (63.333f + 10), 0.05f);
}

TEST_F(UiLayoutGroups, RowAlignedLowerRightWithoutExpansion) {
    RectTransform* group = MakeGroupParent({500, 300});
    auto* h = group->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // The children need 200 of the 500 width, so the row starts at x = 300. The group's lower edge
    // is 2160 - 300 = 1860, and both children stand on it despite their different heights.
    h->childAlignment = TextAnchor::LowerRight;
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    RectTransform* a = Child(group, "A", {100, 40});
    RectTransform* b = Child(group, "B", {100, 80});
    UiTree::UpdateLayout();
    ExpectRectNear(ScreenRect(a), {300, 1860, 100, 40});
    ExpectRectNear(ScreenRect(b), {400, 1860, 100, 80});

    // Swaps the order but not the alignment: the row still ends at the right edge, with B now
    // first.
    h->reverseArrangement = true;
    UiTree::UpdateLayout();
    EXPECT_NEAR(ScreenRect(b).x, 300, 0.01);
}

TEST_F(UiLayoutGroups, ColumnOfTextsUsesTheirMeasuredHeights) {
    RectTransform* group = MakeGroupParent({400, 1000});
    auto* v = group->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->childControlHeight = true;
    v->childControlWidth = true;
    v->childForceExpandHeight = false;
    // Created with zero size, so any height it ends up with comes from the measured text.
    auto* one = Child(group, "One", {0, 0})->gameObject()->AddComponent<Text>();
    one->text = "a";
    one->fontSize = 50;
    auto* two = Child(group, "Two", {0, 0})->gameObject()->AddComponent<Text>();
    two->text = "a\nb";
    two->fontSize = 50;
    // Replaces the measuring for all texts, so that the result doesn't depend on a font: 50 for
    // "a" and 2 * 50 for "a\nb". The width argument is ignored, so only line breaks add lines.
    Text::SetMeasure([](const Text& t, float) {
        int lines = 1 + static_cast<int>(std::count(t.text.begin(), t.text.end(), '\n'));
        return Vec2{100, t.fontSize * static_cast<float>(lines)};
    });
    UiTree::UpdateLayout();
    // The hook is shared and the fixture's TearDown doesn't clear it, so it has to be reset here.
    // The checks below use the sizes that the pass has already set.
    Text::SetMeasure(nullptr);
    EXPECT_NEAR(ScreenRect(one).height, 50, 0.01);
    EXPECT_NEAR(ScreenRect(two).height, 100, 0.01);
    EXPECT_NEAR(ScreenRect(two).yMax(), 2160 - 50, 0.01);
}

}  // namespace
}  // namespace uitest
