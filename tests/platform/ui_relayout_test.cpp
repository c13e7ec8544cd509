// The layout pass after a change: a column whose child changes (its text grows, it is switched on,
// a component is added, disabled or destroyed) is laid out again in the frame that follows, and
// a layout group that is destroyed is never used again (run under the sanitizer build too).
#include <algorithm>
#include <functional>

#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/text.h"
#include "platform/ui/vertical_layout_group.h"
#include "tests/platform/ui_fixture.h"

namespace uitest {
namespace {

// A column at the screen's top-left (the screen is 1080 x 2160): "A" a text measured 50 units a
// line, "B" a 100-unit element that starts switched off, "C" a 70-unit element.
class UiRelayout : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Text::SetMeasure([](const Text& t, float) {
            int lines = 1 + static_cast<int>(std::count(t.text.begin(), t.text.end(), '\n'));
            return Vec2{100, t.fontSize * static_cast<float>(lines)};
        });
        Canvas* canvas = MakeCanvas();
        column = MakeRect("Column", canvas, {0, 1}, {0, 1}, {0, 1}, {400, 1000});
        group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->childControlHeight = true;
        group->childControlWidth = true;
        group->childForceExpandHeight = false;
        a = MakeRect("A", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
        text = a->gameObject()->AddComponent<Text>();
        text->text = "a";
        text->fontSize = 50;
        b = MakeRect("B", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
        b->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 100;
        b->gameObject()->SetActive(false);
        c = MakeRect("C", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
        cElement = c->gameObject()->AddComponent<LayoutElement>();
        cElement->preferredHeight = 70;
        Frame();
    }
    void TearDown() override {
        Text::SetMeasure(nullptr);
        UiFixture::TearDown();
    }
    // How far below the screen's top an element's top edge is, and its height.
    static float Top(const RectTransform* r) { return 2160 - ScreenRect(r).yMax(); }
    static float Height(const RectTransform* r) { return ScreenRect(r).height; }

    RectTransform *column = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    VerticalLayoutGroup* group = nullptr;
    Text* text = nullptr;
    LayoutElement* cElement = nullptr;
};

class UiRelayoutTable;

struct RelayoutCase {
    const char* what;
    std::function<void(UiRelayoutTable&)> change;
    float aHeight, cTop, cHeight;  // after the next frame
};

class UiRelayoutTable : public UiRelayout, public ::testing::WithParamInterface<RelayoutCase> {
public:
    using UiRelayout::a;
    using UiRelayout::b;
    using UiRelayout::c;
    using UiRelayout::cElement;
    using UiRelayout::text;
};

TEST_P(UiRelayoutTable, TheColumnIsLaidOutAgainInTheNextFrame) {
    const RelayoutCase& k = GetParam();
    ASSERT_NEAR(Height(a), 50, 0.01);
    ASSERT_NEAR(Top(c), 50, 0.01);
    k.change(*this);
    Frame();
    EXPECT_NEAR(Height(a), k.aHeight, 0.01) << k.what;
    EXPECT_NEAR(Top(c), k.cTop, 0.01) << k.what;
    EXPECT_NEAR(Height(c), k.cHeight, 0.01) << k.what;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UiRelayoutTable,
    ::testing::Values(
        RelayoutCase{"nothing changes", [](UiRelayoutTable&) {}, 50, 50, 70},
        RelayoutCase{"the text grows by two lines", [](UiRelayoutTable& t) { t.text->text = "a\nb\nc"; }, 150, 150,
                     70},
        RelayoutCase{"the text's font grows", [](UiRelayoutTable& t) { t.text->fontSize = 80; }, 80, 80, 70},
        RelayoutCase{"the switched-off child is switched on",
                     [](UiRelayoutTable& t) { t.b->gameObject()->SetActive(true); }, 50, 150, 70},
        RelayoutCase{"the text is disabled", [](UiRelayoutTable& t) { t.text->set_enabled(false); }, 0, 0, 70},
        RelayoutCase{"C's layout element changes its height",
                     [](UiRelayoutTable& t) { t.cElement->preferredHeight = 30; }, 50, 50, 30},
        RelayoutCase{"C's layout element is disabled", [](UiRelayoutTable& t) { t.cElement->set_enabled(false); },
                     50, 50, 0},
        RelayoutCase{"C's layout element is destroyed",
                     [](UiRelayoutTable& t) { World::Current().DestroyImmediate(t.cElement); }, 50, 50, 0},
        RelayoutCase{"A gets a layout element",
                     [](UiRelayoutTable& t) { t.a->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 300; },
                     300, 300, 70},
        RelayoutCase{"A's text is destroyed and a second text takes its place",
                     [](UiRelayoutTable& t) {
                         World::Current().DestroyImmediate(t.text);
                         auto* second = t.a->gameObject()->AddComponent<Text>();
                         second->text = "x\ny";
                         second->fontSize = 20;
                     },
                     40, 40, 70},
        RelayoutCase{"A moves to the column's end",
                     [](UiRelayoutTable& t) { t.a->transform()->SetAsLastSibling(); }, 50, 0, 70}),
    [](const ::testing::TestParamInfo<RelayoutCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(UiRelayout, ADestroyedLayoutGroupIsNotUsedAgain) {
    World::Current().Destroy(group);  // at the end of the next frame; freed after it
    Frame();
    Frame();
    float cTop = Top(c);
    text->text = "a\nb\nc\nd";
    b->gameObject()->SetActive(true);
    Frame();
    Frame();
    // Nobody places the children any more: they stay where the column left them.
    EXPECT_NEAR(Top(c), cTop, 0.01);
    EXPECT_NEAR(Height(a), 50, 0.01);
}

TEST_F(UiRelayout, AGroupThatReplacesADestroyedOneTakesOverInTheNextFrame) {
    World::Current().DestroyImmediate(group);
    auto* row = column->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->childControlWidth = true;
    row->childControlHeight = false;
    row->childForceExpandWidth = true;
    Frame();
    // A asks for its text's 100 units, C for none; the 300 spare are shared out evenly.
    EXPECT_NEAR(ScreenRect(a).width, 250, 0.01);
    EXPECT_NEAR(ScreenRect(c).x, 250, 0.01);
    EXPECT_NEAR(ScreenRect(c).width, 150, 0.01);
}

TEST_F(UiRelayout, AGroupSwitchedOffAndOnAgainPlacesTheChildrenAgain) {
    group->set_enabled(false);
    text->text = "a\nb";
    Frame();
    EXPECT_NEAR(Height(a), 50, 0.01);  // nobody sizes it while the group is off
    group->set_enabled(true);
    Frame();
    EXPECT_NEAR(Height(a), 100, 0.01);
    EXPECT_NEAR(Top(c), 100, 0.01);
}

}  // namespace
}  // namespace uitest
