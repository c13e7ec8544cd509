// The interface's console commands: listing what is on the screen and clicking by path.
#include "platform/console.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/text.h"
#include "tests/platform/ui_fixture.h"

namespace uitest {
namespace {

// Each test starts with a panel in the middle of a 1080 by 2160 screen, holding a title and a
// button. Commands go through Console::Execute as typed lines, and the tests read the JSON answer.
class UiConsole : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
        panel = MakeImage("Panel", canvas, {600, 400});
        auto* title = MakeImage("Title", panel, {500, 100}, {0, 100})->gameObject();
        // The helper makes an Image, but the title should show text, so the Image is removed at
        // once, before the Text is added. The object keeps the rectangle the helper gave it.
        World::Current().DestroyImmediate(title->GetComponent<Image>());
        auto* text = title->AddComponent<Text>();
        text->text = "<color=#FF0000>Stop</color> 1";
        Image* ok = MakeImage("Ok", panel, {200, 100}, {0, -100});
        ok->sprite = "ButtonGreen";
        ok->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    }
    static json Run(const std::string& line) { return Console::Execute(line); }
    static std::vector<std::string> Paths(const json& answer) {
        std::vector<std::string> out;
        for (auto& e : answer.at("elements")) out.push_back(e.at("path"));
        return out;
    }
    // Returns a JSON null when no element has the path. Calling at() on that throws, so a missing
    // element fails the test instead of passing unnoticed.
    static json ElementAt(const json& answer, const std::string& path) {
        for (auto& e : answer.at("elements"))
            if (e.at("path") == path) return e;
        return nullptr;
    }

    Canvas* canvas = nullptr;
    Image* panel = nullptr;
    int clicks = 0;
};

TEST_F(UiConsole, UiListsVisibleElementsWithRectanglesAndTexts) {
    json a = Run("ui");
    ASSERT_TRUE(a.at("ok")) << a.dump();
    // Parents come before their children and siblings in the order they were created, so the list
    // order is part of the check.
    EXPECT_EQ(Paths(a),
              (std::vector<std::string>{"Canvas", "Canvas/Panel", "Canvas/Panel/Title", "Canvas/Panel/Ok"}));
    // Rectangles are x, y, width, height from the lower left corner. The panel is centred on 540,
    // 1080, so it starts at 540 - 300 = 240 and 1080 - 200 = 880.
    EXPECT_EQ(ElementAt(a, "Canvas/Panel").at("rect"), json::parse("[240, 880, 600, 400]"));
    json title = ElementAt(a, "Canvas/Panel/Title");
    // The title's centre is 100 above the panel's, at 1180, which puts its lower edge at 1180 - 50
    // = 1130.
    EXPECT_EQ(title.at("rect"), json::parse("[290, 1130, 500, 100]"));
    EXPECT_EQ(title.at("text"), "<color=#FF0000>Stop</color> 1");
    EXPECT_EQ(title.at("shown"), "Stop 1");
    json ok = ElementAt(a, "Canvas/Panel/Ok");
    EXPECT_EQ(ok.at("sprite"), "ButtonGreen");
    EXPECT_EQ(ok.at("button"), json::parse(R"({"interactable": true})"));

    // Naming a root narrows the list to that subtree, while the paths still start at the canvas.
    json sub = Run("ui Canvas/Panel");
    EXPECT_EQ(Paths(sub),
              (std::vector<std::string>{"Canvas/Panel", "Canvas/Panel/Title", "Canvas/Panel/Ok"}));
}

TEST_F(UiConsole, UiLeavesOutWhatCannotBeSeen) {
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    EXPECT_EQ(Paths(Run("ui")), (std::vector<std::string>{"Canvas"}));
    group->alpha = 0.5f;
    // 0.5 is exact both as a float and as a double, so comparing for equality is sound here.
    EXPECT_EQ(ElementAt(Run("ui"), "Canvas/Panel").at("alpha"), 0.5);

    World::Current().Find("Canvas/Panel/Title")->SetActive(false);
    panel->gameObject()->AddComponent<Mask>();
    MakeImage("Outside", panel, {50, 50}, {0, 400});  // above the masked panel
    // Its centre lies at 1080 + 3000 = 4080, far above the screen's top edge at 2160.
    MakeImage("OffScreen", canvas, {50, 50}, {0, 3000});
    EXPECT_EQ(Paths(Run("ui")), (std::vector<std::string>{"Canvas", "Canvas/Panel", "Canvas/Panel/Ok"}));
}

TEST_F(UiConsole, ClickTapsTheElementsCentreOverTheNextFrames) {
    json a = Run("click Canvas/Panel/Ok");
    ASSERT_TRUE(a.at("ok")) << a.dump();
    // The button sits 100 below the panel's centre, so the tap point is 540, 1080 - 100 = 980.
    EXPECT_EQ(a.at("x"), 540);
    EXPECT_EQ(a.at("y"), 980);
    EXPECT_EQ(a.at("hit"), "Canvas/Panel/Ok");
    EXPECT_EQ(clicks, 0) << "nothing happens before the frames run";
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1);

    // Something in front of the element takes the tap, as it would take a finger's.
    MakeImage("Cover", canvas, {1080, 2160});
    // A bare name finds the button as well as its full path does. The answer names what the tap
    // will really hit, which here is not the element asked for.
    json covered = Run("click Ok");
    EXPECT_EQ(covered.at("hit"), "Canvas/Cover");
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiConsole, ClickAndUiReportBadTargets) {
    CreateGameObject("Road");
    // 540 + 2000 = 2540 is the centre quoted in the off-screen message below.
    MakeImage("Far", canvas, {50, 50}, {2000, 0});
    World::Current().Find("Canvas/Panel/Title")->SetActive(false);
    const std::pair<const char*, const char*> cases[] = {
        {"click", "usage: click UI-PATH"},
        {"click a b", "usage: click UI-PATH"},
        {"click Nope", "no active object 'Nope'"},
        {"click Canvas/Panel/Title", "no active object 'Canvas/Panel/Title'"},
        {"click Road", "'Road' is not an interface element"},
        {"click Canvas/Far", "'Canvas/Far' is off the screen (centre at 2540, 1080)"},
        {"ui Nope", "no active object 'Nope'"},
        {"ui a b", "usage: ui [ROOT]"},
    };
    for (auto& [line, error] : cases) {
        json a = Run(line);
        EXPECT_FALSE(a.at("ok")) << line;
        // value() falls back to an empty string when there is no error entry, so that case shows
        // up as a mismatch with the line named, and the loop goes on.
        EXPECT_EQ(a.value("error", ""), error) << line;
    }
}

}  // namespace
}  // namespace uitest
