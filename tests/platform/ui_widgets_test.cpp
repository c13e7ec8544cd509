// Interface widgets: image fills and aspect, the sprite sheet, events bound in templates,
// fields reached by name (as the animator and scene files reach them) and scroll positions.
#include <cmath>

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "tests/platform/ui_fixture.h"

namespace uitest {

// A component with an operation that a template binds a button to.
class ClickCounter : public Behaviour {
public:
    // A public field, because the registration below binds it by member pointer and the tests read
    // it directly to see how often and with what the bound call ran.
    int count = 0;
    void Add(int n) { count += n; }
};

}  // namespace uitest

// The registration stands at global scope, outside uitest, and gives the class the name that
// templates and bound calls spell out as the string "uitest::ClickCounter". Renaming the class,
// the field or the operation means changing those strings too, since nothing ties them together at
// compile time.
RW_COMPONENT(uitest::ClickCounter) {
    r.Field("count", &uitest::ClickCounter::count).Operation("Add", &uitest::ClickCounter::Add);
}

namespace uitest {
namespace {

using UiWidgets = UiFixture;

// One way of filling an image. The expected share is that of the visible area, so a case says how
// much is drawn, not where; the next test checks the place.
struct FillCase {
    Image::FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    float expectedShare;  // of the whole rectangle's area
};

TEST_F(UiWidgets, FilledImageCoversItsShareOfTheRectangle) {
    // The share must equal the amount for each method, origin and direction listed, radial fills
    // on an oblong rectangle included. The amounts 0 and 1 are the two ends, and 1.7 has to be
    // held to 1 rather than draw more than the rectangle.
    const FillCase cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.3f, true, 0.3f},
        {Image::FillMethod::Horizontal, 1, 0.3f, true, 0.3f},
        {Image::FillMethod::Vertical, 0, 0.5f, true, 0.5f},
        {Image::FillMethod::Radial360, 0, 0.25f, true, 0.25f},
        {Image::FillMethod::Radial360, 2, 0.5f, false, 0.5f},
        {Image::FillMethod::Radial360, 1, 0.75f, true, 0.75f},
        {Image::FillMethod::Radial360, 3, 0.125f, true, 0.125f},
        {Image::FillMethod::Radial360, 0, 1, true, 1},
        {Image::FillMethod::Radial360, 0, 0, true, 0},
        {Image::FillMethod::Radial360, 0, 1.7f, true, 1},
        {Image::FillMethod::Radial90, 0, 0.5f, true, 0.5f},
        {Image::FillMethod::Radial180, 1, 0.5f, false, 0.5f},
    };
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Timer", canvas, {200, 120});
    // The fill settings matter only for a Filled image, so the type is set once before the cases
    // change the rest on the same object.
    img->type = Image::Type::Filled;
    for (const FillCase& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        img->fillClockwise = c.clockwise;
        // The mesh area is divided by the full 24000 square units, so 0.3 stands for 7200 of them.
        // The tolerance of 1e-4 is on the share and allows about 2.4 square units of rounding.
        EXPECT_NEAR(img->BuildMesh().Area() / (200 * 120), c.expectedShare, 1e-4)
            << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
}

TEST_F(UiWidgets, FillStartsAtItsOriginAndRunsItsWay) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Bar", canvas, {200, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillOrigin = 1;  // from the right
    img->fillAmount = 0.25f;
    // A quarter of the width of 200 is 50 units. Filled from the right, these are x 50 to 100, so
    // no vertex may lie left of 50; the small margin takes up float rounding.
    for (Vec2 p : img->BuildMesh().positions) EXPECT_GE(p.x, 50 - 1e-3);  // local x runs -100..100

    // A quarter of a radial fill from the bottom, clockwise, is the bottom-left quarter.
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 0;
    img->fillClockwise = true;
    auto mesh = img->BuildMesh();
    // A loop over an empty mesh would pass without checking a vertex, so the mesh must hold
    // something first.
    ASSERT_FALSE(mesh.positions.empty());
    for (Vec2 p : mesh.positions) {
        EXPECT_LE(p.x, 1e-3);
        EXPECT_LE(p.y, 1e-3);
    }
    img->fillClockwise = false;  // the other way round: bottom-right
    for (Vec2 p : img->BuildMesh().positions) EXPECT_GE(p.x, -1e-3);
}

TEST_F(UiWidgets, PreserveAspectAndNativeSizeFollowTheSprite) {
    // The sprite is twice as wide as it is high, and the image below is square, so keeping the
    // aspect has to change the drawn rectangle.
    SpriteSheet::Add({"Car", {200, 100}, std::nullopt});
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Picture", canvas, {300, 300});
    img->sprite = "Car";
    EXPECT_EQ(img->DrawRect(), Rect(-150, -150, 300, 300));
    img->preserveAspect = true;
    // The width of 300 is the tighter limit: 300 / 2 gives a height of 150, centred on the pivot,
    // so y starts at -75. Only the drawn rectangle shrinks; the transform keeps its own size until
    // SetNativeSize.
    EXPECT_EQ(img->DrawRect(), Rect(-150, -75, 300, 150));
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta, Vec2(200, 100));

    img->sprite = "Missing";  // an unknown sprite draws the plain rectangle
    EXPECT_EQ(img->FindSprite(), nullptr);
    // The size is still the 200 by 100 that SetNativeSize left. With preserveAspect on but no
    // sprite to take a ratio from, the whole rectangle is drawn.
    EXPECT_EQ(img->DrawRect(), Rect(-100, -50, 200, 100));
}

TEST_F(UiWidgets, SpriteSheetReadsListsAndRejectsBadEntriesWhole) {
    // The glyph is written as hexadecimal text, and only the name is needed: "Star" has no size,
    // colour or glyph and is still accepted.
    SpriteSheet::AddFromJson(json::parse(R"([{"name": "MoneyIconSmall", "size": [48, 48], "color": "#FFCC00",
                                             "glyph": "F155"},
                                            {"name": "Star"}])"));
    ASSERT_NE(SpriteSheet::Find("MoneyIconSmall"), nullptr);
    EXPECT_EQ(SpriteSheet::Find("MoneyIconSmall")->size, Vec2(48, 48));
    EXPECT_TRUE(SpriteSheet::Find("MoneyIconSmall")->color.has_value());
    EXPECT_EQ(SpriteSheet::Find("MoneyIconSmall")->glyph, 0xF155u);
    // Positions follow the order of the list, counted from zero. One past the end and a negative
    // position both give null instead of failing.
    EXPECT_EQ(SpriteSheet::At(1)->name, "Star");
    EXPECT_FALSE(SpriteSheet::At(1)->glyph.has_value());
    EXPECT_EQ(SpriteSheet::At(2), nullptr);
    EXPECT_EQ(SpriteSheet::At(-1), nullptr);

    // After the first case, which is no list at all, each list opens with a valid "Good" entry, so
    // an entry added before the bad one was noticed would show. The number 61781 equals 0xF155 but
    // is refused because a glyph must be text, and 110000 is one past the last Unicode code point,
    // 10FFFF.
    const char* bad[] = {
        R"({"name": "x"})",
        R"([{"name": "Good"}, {"size": [1, 1]}])",
        R"([{"name": "Good"}, {"name": "B", "size": [1]}])",
        R"([{"name": "Good"}, {"name": "B", "size": [-1, 4]}])",
        R"([{"name": "Good"}, {"name": "B", "color": "#XYZ"}])",
        R"([{"name": "Good"}, {"name": "B", "glyph": 61781}])",
        R"([{"name": "Good"}, {"name": "B", "glyph": "F15G"}])",
        R"([{"name": "Good"}, {"name": "B", "glyph": "110000"}])",
        R"([{"name": "Good"}, {"name": "B", "glyph": ""}])",
    };
    for (const char* text : bad) {
        EXPECT_THROW(SpriteSheet::AddFromJson(json::parse(text)), SpriteSheetError) << text;
        EXPECT_EQ(SpriteSheet::Find("Good"), nullptr) << text;
    }
    // Still the two entries of the first list: none of the refused lists added or removed one.
    EXPECT_EQ(SpriteSheet::Count(), 2);
}

TEST_F(UiWidgets, ButtonRunsTheCallsItsTemplateBinds) {
    Canvas* canvas = MakeCanvas();
    // The button's two calls name their target by reference to the window above it in the same
    // template. The first adds 2 to the counter, the second hides the window the button itself
    // sits in.
    Template window("Test/Window", json::parse(R"(
      {"name": "Window", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 400]}},
                                        {"type": "Image"}, {"type": "uitest::ClickCounter"}],
       "children": [
         {"name": "Close", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
           {"type": "Image", "fields": {"color": "#FF0000"}},
           {"type": "Button", "fields": {"onClick": [
             {"target": {"ref": "Window"}, "component": "uitest::ClickCounter", "method": "Add", "args": [2]},
             {"target": {"ref": "Window"}, "component": "GameObject", "method": "SetActive", "args": [false]}]}}]}]})"));
    GameObject* w = Instantiate(window, canvas->transform());
    auto* counter = w->GetComponent<ClickCounter>();
    int codeListener = 0;
    // A listener added in code joins the calls bound by the template and does not replace them.
    w->transform()->Find("Close")->GetComponent<Button>()->onClick.AddListener([&] { ++codeListener; });

    // The window and its button are both centred on the canvas, whose middle is this point, so the
    // tap lands on the button.
    Tap({540, 1080});
    // The window is only deactivated, not destroyed, so its counter can still be read after the
    // tap.
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(codeListener, 1);
    EXPECT_FALSE(w->activeSelf());
}

TEST_F(UiWidgets, BoundCallThatFailsIsLoggedAndTheOthersRun) {
    GameObject* o = CreateGameObject("Target");
    auto* counter = o->AddComponent<ClickCounter>();
    ActionEvent<> e;
    PersistentCall missing{o, "uitest::ClickCounter", "NoSuchMethod", {}};
    PersistentCall add{o, "uitest::ClickCounter", "Add", {json(1)}};
    // The failing call comes first on purpose: if it stopped the event, the counter would stay at
    // 0.
    e.persistentCalls = {missing, add};
    // Clearing the log first makes sure that the line found below comes from this Invoke.
    Log::ClearRecent();
    e.Invoke();
    EXPECT_EQ(counter->count, 1);
    auto lines = Log::Recent(5);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("NoSuchMethod"), std::string::npos);
}

TEST_F(UiWidgets, MalformedEventInATemplateIsAClearError) {
    Canvas* canvas = MakeCanvas();
    // In turn: a single object where a list is expected, a call with no target, an empty component
    // name, and arguments that are not a list.
    const char* bad[] = {
        R"({"onClick": {"method": "Add"}})",
        R"({"onClick": [{"component": "X", "method": "Add"}]})",
        R"({"onClick": [{"target": {"ref": "B"}, "component": "", "method": "Add"}]})",
        R"({"onClick": [{"target": {"ref": "B"}, "component": "X", "method": "Add", "args": 3}]})",
    };
    for (const char* fields : bad) {
        // The object is named "B" so that the references in the cases can be resolved and the
        // refusal comes from the malformed call.
        json t = json::parse(R"({"name": "B", "components": [{"type": "Button"}]})");
        t["components"][0]["fields"] = json::parse(fields);
        // The error must come while the template is instantiated, not later when the button is
        // pressed.
        EXPECT_THROW(Instantiate(Template("Test/Bad", t), canvas->transform()), SceneFileError) << fields;
    }
}

TEST_F(UiWidgets, FieldsAreReachedByNameAsTheAnimatorAndScenesReachThem) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Panel", canvas, {100, 100});
    auto* group = img->gameObject()->AddComponent<CanvasGroup>();
    auto* label = MakeImage("Label", img, {50, 50})->gameObject()->AddComponent<Text>();
    // Values arrive as JSON and are converted to the type of the field: a number to float, a
    // string to a colour, an array to a vector.
    SetField(group, "alpha", 0.25);
    SetField(img, "color", "#FF000080");
    SetField(img->rectTransform(), "anchoredPosition", json::array({10, 20}));
    SetField(label, "text", "Hello");
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502. Reading
    // the field back gives the same eight-digit text.
    EXPECT_NEAR(img->color.a, 0x80 / 255.0f, 1e-3);
    EXPECT_EQ(GetField(img, "color"), "#FF000080");
    EXPECT_EQ(img->rectTransform()->anchoredPosition, Vec2(10, 20));
    EXPECT_EQ(label->text, "Hello");
    // The canvas centre (540, 1080) moved by (10, 20) is (550, 1100); half of the 100 by 100 size
    // taken off gives the corner (500, 1050). The position set by name thus really moves the
    // image.
    ExpectRectNear(ScreenRect(img), {500, 1050, 100, 100});
    // Text for a numeric field is an error, not a silent zero.
    EXPECT_THROW(SetField(img, "fillAmount", "lots"), ReflectionError);

    // Records inside fields read as objects.
    auto* row = img->gameObject()->AddComponent<HorizontalLayoutGroup>();
    SetField(row, "padding", json::parse(R"({"left": 5, "top": 7})"));
    // The order is left, right, top, bottom; the two sides not named in the object come out as 0.
    EXPECT_EQ(row->padding, (RectOffset{5, 0, 7, 0}));
    auto* picture = MakeRect("Picture", canvas, {}, {}, {}, {10, 10})->gameObject()->AddComponent<RawImage>();
    SetField(picture, "uvRect", json::parse(R"({"x": 0.5, "width": 0.5})"));
    // The height stays 1 although the object leaves it out, so a missing member is not simply set
    // to zero.
    EXPECT_EQ(picture->uvRect, Rect(0.5f, 0, 0.5f, 1));
}

TEST_F(UiWidgets, ScrollPositionIsSetAndReadAsAShareOfTheHiddenLength) {
    Canvas* canvas = MakeCanvas();
    Image* view = MakeImage("View", canvas, {400, 400});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    // The content hangs from the top edge of the view and is 1000 high in a view of 400, which
    // leaves 600 hidden. Its y offset therefore runs from 0, the top showing, to 600, the bottom
    // showing.
    RectTransform* content = MakeRect("Content", view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 1000});
    scroll->content = content;
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // the top shows
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 600);
    // The offset is (1 - position) * 600, so 0.5 gives 300, and reading the position back turns
    // 300 into 0.5 again.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    // The name leads to the position's setter: the content moves at once, back to the top.
    SetField(scroll, "verticalNormalizedPosition", 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

}  // namespace
}  // namespace uitest
