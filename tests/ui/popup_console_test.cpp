// A script opens a window through the hub's popup host, reads it with `ui`, presses its close
// button with `click` and sees it removed a second after it hid.
#include "platform/console.h"
#include "tests/ui/ui_game_fixture.h"
#include "ui/PopupGUI.h"

namespace uigame {
namespace {

class PopupConsole : public GameUiTest {
protected:
    static json Run(const std::string& line) {
        json answer = Console::Execute(line);
        EXPECT_TRUE(answer.at("ok")) << line << ": " << answer.dump();
        return answer;
    }
    static std::vector<std::string> Paths(const json& answer) {
        std::vector<std::string> out;
        for (auto& e : answer.at("elements")) out.push_back(e.at("path"));
        return out;
    }
};

TEST_F(PopupConsole, ScriptOpensReadsClosesTheSettingsWindow) {
    SetText("settings_title", "Settings");
    SetText("close", "Close");
    Instantiate(*Resources::LoadTemplate("ui/PopupGUI"));
    Run("frames 1");
    Run("call G.O.popupGUI.SettingsWrapper");
    Run("step 0.5");

    const std::string window = "PopupGUI/Windows/SettingsWindow";
    json listed = Run("ui " + window);
    std::vector<std::string> paths = Paths(listed);
    // The window's frame; its content (the statistics form and the switches) lies under Content.
    std::erase_if(paths,
                  [&window](const std::string& p) { return p.rfind(window + "/Panel/Content/", 0) == 0; });
    EXPECT_EQ(paths,
              (std::vector<std::string>{window, window + "/Dimmer", window + "/Panel",
                                        window + "/Panel/Title", window + "/Panel/Content",
                                        window + "/Panel/CloseButton", window + "/Panel/CloseButton/Label"}));
    for (auto& e : listed.at("elements")) {
        EXPECT_FALSE(e.contains("alpha")) << "fully shown: " << e.dump();
        if (e.at("path") == window + "/Panel/Title") {
            EXPECT_EQ(e.at("shown"), "SETTINGS");
        }
    }

    json click = Run("click " + window + "/Panel/CloseButton");
    EXPECT_EQ(click.at("hit"), window + "/Panel/CloseButton");
    Run("frames 2");
    Run("step 0.3");  // the action follows the tap by a fifth of a second: the window hides
    EXPECT_FALSE(Run("find SettingsWindow").at("objects").empty()) << "still fading out";
    Run("step 1");
    EXPECT_TRUE(Run("find SettingsWindow").at("objects").empty());
    EXPECT_EQ(Paths(Run("ui PopupGUI/Windows")), (std::vector<std::string>{"PopupGUI/Windows"}));
}

}  // namespace
}  // namespace uigame
