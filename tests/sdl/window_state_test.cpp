// The remembered window state's file: written and read back, missing is no error, and a damaged
// file is ignored with a warning that names it.
#include "platform/sdl/window_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::sdl::ReadWindowState;
using engine::sdl::WindowState;
using engine::sdl::WriteWindowState;

// Gives each test a folder path that does not exist yet. The process id in its name keeps test
// processes running side by side apart, and clearing it before as well as after removes what an
// interrupted run left behind.
class WindowStateFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("roadwatch-window-state-" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The folder is made first because an ofstream does not create one. The temporary stream
    // closes at the end of its statement, so the text is on file before the path is returned.
    std::string Write(const std::string& text) {
        fs::create_directories(dir_);
        std::string path = (dir_ / "window.json").string();
        std::ofstream(path) << text;
        return path;
    }
    fs::path dir_;
};

TEST_F(WindowStateFile, IsWrittenIntoANewFolderAndReadBack) {
    WindowState s;
    s.display = 1;
    // A negative position must survive the round trip, since a window may hang over a display's
    // left edge; a negative display number is refused below.
    s.x = -20;
    s.y = 40;
    s.width = 371;
    s.height = 742;
    s.fullscreen = true;
    std::string path = (dir_ / "deeper" / "window.json").string();
    std::string error;
    ASSERT_TRUE(WriteWindowState(path, s, error)) << error;
    // No file with the .new suffix may remain beside the state once a write has succeeded.
    EXPECT_FALSE(fs::exists(path + ".new"));
    std::string warning;
    auto back = ReadWindowState(path, warning);
    EXPECT_EQ(warning, "");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, s);
}

TEST_F(WindowStateFile, AMissingFileIsNoError) {
    // Preset so that the empty warning afterwards proves the read clears it.
    std::string warning = "stale";
    EXPECT_FALSE(ReadWindowState((dir_ / "none.json").string(), warning).has_value());
    EXPECT_EQ(warning, "");
    EXPECT_FALSE(ReadWindowState("", warning).has_value());
}

TEST_F(WindowStateFile, ADamagedFileIsIgnoredWithAWarning) {
    const char* damaged[] = {
        "",
        "{\"display\":0,\"x\":1",  // cut short
        "[1,2,3]",
        "{\"display\":0,\"x\":0,\"y\":0,\"width\":540,\"fullscreen\":false}",                    // no height
        "{\"display\":0,\"x\":0,\"y\":0,\"width\":\"540\",\"height\":1080,\"fullscreen\":false}",  // text
        "{\"display\":0,\"x\":0,\"y\":0,\"width\":540.5,\"height\":1080,\"fullscreen\":false}",
        "{\"display\":0,\"x\":0,\"y\":0,\"width\":540,\"height\":1080,\"fullscreen\":1}",
        "{\"display\":0,\"x\":0,\"y\":0,\"width\":20,\"height\":1080,\"fullscreen\":false}",  // below the minimum
        "{\"display\":-1,\"x\":0,\"y\":0,\"width\":540,\"height\":1080,\"fullscreen\":false}",
        "{\"display\":0,\"x\":0,\"y\":0,\"width\":540,\"height\":99999999999,\"fullscreen\":false}",
    };
    // Each round truncates and rewrites the same file, and the warning starts empty, so a message
    // from an earlier round cannot satisfy the checks.
    for (const char* text : damaged) {
        std::string path = Write(text);
        std::string warning;
        EXPECT_FALSE(ReadWindowState(path, warning).has_value()) << text;
        EXPECT_NE(warning.find(path), std::string::npos) << text;
        EXPECT_NE(warning.find("ignored"), std::string::npos) << warning;
    }
}

TEST(WindowStatePath, FollowsTheXdgConfigFolder) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the first setenv, because changing the environment may invalidate the pointers
    // getenv returned.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(engine::sdl::DefaultWindowStatePath(), "/tmp/cfg/roadwatch/window.json");
    setenv("XDG_CONFIG_HOME", "relative/not/allowed", 1);  // the XDG rules ignore a relative one
    setenv("HOME", "/home/officer", 1);
    EXPECT_EQ(engine::sdl::DefaultWindowStatePath(), "/home/officer/.config/roadwatch/window.json");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(engine::sdl::DefaultWindowStatePath(), "/home/officer/.config/roadwatch/window.json");
    // XDG_CONFIG_HOME is already unset here, so it needs restoring only if it had a value; HOME
    // was overwritten and needs both branches. The checks above are EXPECTs, so a failed one still
    // reaches this clean-up.
    if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
