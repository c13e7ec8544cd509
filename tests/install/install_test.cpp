// `cmake --install` into a folder of the test's own: the program, its content, the desktop entry
// and the icons land in the standard layout, and the installed game starts from the installed
// content, not from the build tree it was built in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/paths.h"
#include "platform/sdl/png_file.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the pipe cannot be opened or the command does not exit by itself, so a
// test that expects 0 fails in those cases too.
struct CommandRun {
    int status = -1;
    std::string output;
};

// The command goes through the shell, so callers quote their paths. Standard error is joined to
// standard output, which lets a failed assertion print the whole story. The pipe is read to its
// end before pclose waits for the child, since a child with much to say would block on a full
// pipe.
CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    // pclose returns a wait status, not the exit code. The code can be taken out of it only after
    // a normal exit; a command killed by a signal gives -1.
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened gives an empty string, so a missing desktop entry shows up as
// failed searches below.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh install of its own. Whatever a test writes belongs under dir_, because
// TearDown removes that folder and nothing else.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the path, so leftovers are removed first.
        dir_ = fs::temp_directory_path() / ("roadwatch-install-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        prefix_ = dir_ / "prefix";
        CommandRun install = RunCommand(std::string("'") + ROADWATCH_CMAKE_COMMAND + "' --install '" + ROADWATCH_BUILD_DIR +
                                 "' --prefix '" + prefix_.string() + "'");
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_EQ(install.status, 0) << install.output;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, prefix_;
};

TEST_F(Installed, PutsTheGameItsContentAndItsDesktopEntryInTheStandardLayout) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "bin" / "roadwatch"));
    EXPECT_TRUE(fs::exists(prefix_ / "share/roadwatch/scenes/Globals.json"));
    EXPECT_TRUE(fs::exists(prefix_ / "share/roadwatch/data/dictionary.bytes"));
    EXPECT_TRUE(fs::exists(prefix_ / "share/roadwatch/data/l10n.bytes"));
    EXPECT_FALSE(fs::exists(prefix_ / "share/roadwatch/data/dictionary")) << "the table sources stay behind";

    std::string entry = Read(prefix_ / "share/applications/roadwatch.desktop");
    // Each text is searched for anywhere in the entry, so order and extra lines do not matter.
    for (const char* line : {"[Desktop Entry]", "Type=Application", "Name=Roadwatch", "Exec=roadwatch",
                             "Icon=roadwatch", "Categories=Game;"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    for (int size : {48, 64, 96, 128, 192, 256}) {
        std::string s = std::to_string(size);
        fs::path icon = prefix_ / "share/icons/hicolor" / (s + "x" + s) / "apps/roadwatch.png";
        // Fatal, so that a missing icon is never passed to the reader.
        ASSERT_TRUE(fs::exists(icon)) << icon;
        auto image = engine::sdl::ReadPng(icon.string());
        EXPECT_EQ(image.width, size);
        EXPECT_EQ(image.height, size);
        // Pixels are four bytes each with alpha last, so index 3 is the alpha of the first pixel.
        EXPECT_EQ(image.pixels[3], 0) << "the corner is clear";
        // Row times width plus column, times four bytes. For size 48 that is (24 * 48 + 24) * 4 =
        // 4704, and the alpha is at 4707.
        size_t middle = (static_cast<size_t>(size / 2) * static_cast<size_t>(size) + static_cast<size_t>(size / 2)) * 4;
        EXPECT_EQ(image.pixels[middle + 3], 255) << "the badge is opaque";
    }
}

TEST_F(Installed, TheInstalledGameStartsFromItsInstalledContent) {
    fs::path script = dir_ / "script.txt";
    // The unnamed stream closes at the end of this statement, so the script is fully written
    // before the program starts.
    std::ofstream(script) << "scene\nquit\n";
    // No help from the environment: the program must find share/roadwatch by itself.
    std::string command = "env -u ROADWATCH_CONTENT -u ROADWATCH_BUILT_CONTENT ASAN_OPTIONS=detect_leaks=0 HOME='" +
                          (dir_ / "home").string() + "' '" + (prefix_ / "bin/roadwatch").string() +
                          "' --headless --data-dir '" + (dir_ / "data").string() + "' --script '" + script.string() +
                          "'";
    CommandRun run = RunCommand(command);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\"active\":\"Profile\""), std::string::npos) << run.output;
    // The expected line names the installed folder for both content and tables, so falling back to
    // the build tree for either one fails the test.
    std::string share = (prefix_ / "share/roadwatch").lexically_normal().string();
    EXPECT_NE(run.output.find("Content: " + share + ", tables: " + share), std::string::npos) << run.output;
}

// No install is needed: the layout is built up by hand and the lookup is asked again after each
// step. The program file itself is never created, so the answer rests on the path given and the
// folders beside it.
TEST(InstalledContent, IsFoundOnlyBesideAnInstalledProgram) {
    fs::path dir = fs::temp_directory_path() / ("roadwatch-layout-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    EXPECT_EQ(engine::Paths::InstalledContentFor((dir / "bin/roadwatch").string()), "") << "nothing installed";
    fs::create_directories(dir / "share/roadwatch/scenes");
    EXPECT_EQ(engine::Paths::InstalledContentFor((dir / "bin/roadwatch").string()), "") << "no tables";
    fs::create_directories(dir / "share/roadwatch/data");
    // One byte is enough, as the lookup is not expected to read the tables.
    std::ofstream(dir / "share/roadwatch/data/dictionary.bytes") << "x";
    EXPECT_EQ(engine::Paths::InstalledContentFor((dir / "bin/roadwatch").string()),
              (dir / "share/roadwatch").string());
    // The share folder is complete by now, so only the program's own path can make this answer
    // empty.
    EXPECT_EQ(engine::Paths::InstalledContentFor((dir / "build/roadwatch").string()), "") << "not in a bin folder";
    EXPECT_EQ(engine::Paths::InstalledContentFor(""), "");
    // The test program runs from the build folder, where the build's own content serves.
    EXPECT_EQ(engine::Paths::InstalledContent(), "");
    fs::remove_all(dir);
}

}  // namespace
