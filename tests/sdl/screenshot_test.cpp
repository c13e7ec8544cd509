// The game in a window under its own Xvfb: the showcase scene's screenshot is the window's size
// and shows the world, the sign and the interface where the scene puts them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/png_file.h"
#include "tests/sdl/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using sdltest::FindXvfb;
using sdltest::VirtualDisplay;

struct GameRun {
    int status = -1;
    std::string output;
};

GameRun RunGame(const std::string& display, const std::vector<std::string>& args) {
    std::string command = "DISPLAY=" + display + " ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 '" +
                          std::string(ROADWATCH_BINARY) + "'";
    for (const auto& a : args) command += " '" + a + "'";
    command += " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Distinct colours in a box, each channel rounded to 16 levels so antialiasing does not count.
size_t DistinctColours(const engine::sdl::RgbaImage& image, int x0, int y0, int x1, int y1) {
    std::set<uint32_t> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) colours.insert(image.Rgb(x, y) & 0xF0F0F0);
    return colours.size();
}

// Mean brightness (0..255) of a box.
double Brightness(const engine::sdl::RgbaImage& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t c = image.Rgb(x, y);
            sum += ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3.0;
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

class WindowedGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string xvfb = FindXvfb();
        if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        display_ = std::make_unique<VirtualDisplay>(xvfb);
        ASSERT_FALSE(display_->display().empty()) << "Xvfb did not start";
        dir_ = fs::temp_directory_path() / ("roadwatch-window-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        display_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::unique_ptr<VirtualDisplay> display_;
    fs::path dir_;
};

TEST_F(WindowedGame, ShowcaseScreenshotShowsTheSceneAtTheWindowSize) {
    std::string png = (dir_ / "showcase.png").string();
    GameRun run = RunGame(display_->display(), {"--data-dir", (dir_ / "data").string(), "--scene", "Showcase",
                                                "--screenshot", png, "--after", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto image = engine::sdl::ReadPng(png);
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 1080);

    // Where the scene puts things (portrait 540 x 1080, origin top-left).
    struct Region {
        const char* what;
        int x0, y0, x1, y1;
        size_t minColours;
    } regions[] = {
        {"top bar with money, rank and progress", 0, 0, 540, 80, 6},
        {"road, cars, lamps and fire", 0, 100, 540, 560, 20},
        {"sign above the speeding car", 20, 330, 170, 390, 4},
        {"stop window with rich text and buttons", 40, 630, 500, 1030, 10},
    };
    for (const Region& r : regions)
        EXPECT_GE(DistinctColours(image, r.x0, r.y0, r.x1, r.y1), r.minColours) << r.what;

    // Lit world: the patrol car's light bar throws red and blue; the fire and lamps are warm.
    auto hasPixel = [&](auto test, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(image.Rgb(x, y) >> 16 & 0xFF, image.Rgb(x, y) >> 8 & 0xFF, image.Rgb(x, y) & 0xFF))
                    return true;
        return false;
    };
    EXPECT_TRUE(
        hasPixel([](int r, int g, int b) { return r > 180 && g < 110 && b < 110; }, 300, 400, 540, 620))
        << "no red lamp on the patrol car";
    EXPECT_TRUE(hasPixel([](int r, int, int b) { return b > 180 && r < 120; }, 300, 400, 540, 620))
        << "no blue lamp on the patrol car";
}

TEST_F(WindowedGame, ScreenshotFailuresAreReportedNotWritten) {
    fs::path headlessScript = dir_ / "headless.txt";
    FILE* f = std::fopen(headlessScript.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "screenshot %s\n", (dir_ / "d.png").c_str());
    std::fclose(f);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--scene", "NoSuchScene", "--screenshot", (dir_ / "a.png").string()},
         2,
         "no scene named 'NoSuchScene'"},
        {{"--screenshot", (dir_ / "missing" / "b.png").string()}, 2, "no folder"},
        {{"--headless", "--screenshot", (dir_ / "c.png").string()}, 2, "needs the window"},
        {{"--headless", "--script", headlessScript.string()}, 0, "screenshot needs the window"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--data-dir", (dir_ / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameRun run = RunGame(display_->display(), args);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(dir_ / "a.png"));
    EXPECT_FALSE(fs::exists(dir_ / "c.png"));
    EXPECT_FALSE(fs::exists(dir_ / "d.png"));
}

// Night as the patrol scene makes it: flat deep-blue ambient light and the sun switched off.
TEST_F(WindowedGame, NightDarkensTheWorldWhileItsLampsStillShine) {
    fs::path script = dir_ / "night.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(
        f,
        "set static:RenderSettings.ambientMode 3\nset static:RenderSettings.ambientLight \"#0E2E67\"\n"
        "set Sun.Light.color \"#000000\"\n");
    std::fclose(f);
    std::string day = (dir_ / "day.png").string(), night = (dir_ / "night.png").string();
    std::vector<std::string> common = {
        "--data-dir", (dir_ / "data").string(), "--scene", "Showcase", "--after", "1"};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), common.begin(), common.end());
        return extra;
    };
    ASSERT_EQ(RunGame(display_->display(), with({"--screenshot", day})).status, 0);
    GameRun run = RunGame(display_->display(), with({"--script", script.string(), "--screenshot", night}));
    ASSERT_EQ(run.status, 0) << run.output;
    auto dayImage = engine::sdl::ReadPng(day), nightImage = engine::sdl::ReadPng(night);
    // The road and the verge around the cars (the interface stays as it is).
    double dayLight = Brightness(dayImage, 0, 100, 540, 600),
           nightLight = Brightness(nightImage, 0, 100, 540, 600);
    EXPECT_LT(nightLight, dayLight * 0.75) << dayLight << " " << nightLight;
    // Emissive lamps and the light bar glow as brightly as by day.
    size_t brightAtNight = 0;
    for (int y = 100; y < 600; ++y)
        for (int x = 0; x < 540; ++x) {
            uint32_t c = nightImage.Rgb(x, y);
            if (std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}) > 200) ++brightAtNight;
        }
    EXPECT_GT(brightAtNight, 50u);
    EXPECT_LT(Brightness(nightImage, 0, 0, 540, 80),
              Brightness(dayImage, 0, 0, 540, 80) + 1);  // same top bar
}

TEST_F(WindowedGame, ConsoleScreenshotsAndTheQuitQuestion) {
    fs::path script = dir_ / "script.txt";
    std::string plain = (dir_ / "plain.png").string(), asking = (dir_ / "asking.png").string();
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Esc's path: no game window is open, so the question comes; a second back closes it.
    std::fprintf(f, "load Showcase\nstep 3\nscreenshot %s\nback\nscreenshot %s\nback\nquit\n", plain.c_str(),
                 asking.c_str());
    std::fclose(f);
    GameRun run =
        RunGame(display_->display(), {"--data-dir", (dir_ / "data").string(), "--script", script.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\"width\":540"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"closedWindow\":false,\"quitQuestion\":true"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"closedWindow\":false,\"quitQuestion\":false"), std::string::npos)
        << run.output;
    auto before = engine::sdl::ReadPng(plain);
    auto after = engine::sdl::ReadPng(asking);
    ASSERT_EQ(before.width, 540);
    EXPECT_GE(DistinctColours(before, 0, 100, 540, 560), 20u);
    // The game dims behind the question; its panel and buttons sit in the middle.
    EXPECT_LT(Brightness(after, 0, 100, 540, 400), Brightness(before, 0, 100, 540, 400) * 0.92);
    EXPECT_GE(DistinctColours(after, 60, 450, 480, 630), 6u);
}

TEST_F(WindowedGame, EscClosesTheTopWindowBeforeAskingToQuit) {
    fs::path script = dir_ / "esc.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The settings window opens over the showcase; the first back hides it, and while it fades
    // out the next back skips it and asks the quit question, which a third back dismisses.
    std::fprintf(f,
                 "load Showcase\nstep 3\ncall PopupGUI.PopupGUI.SettingsWrapper\nstep 1\nback\nback\nback\n"
                 "step 2\nfind SettingsWindow\nquit\n");
    std::fclose(f);
    GameRun run =
        RunGame(display_->display(), {"--data-dir", (dir_ / "data").string(), "--script", script.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    size_t closed = run.output.find("\"closedWindow\":true,\"quitQuestion\":false");
    size_t asked = run.output.find("\"closedWindow\":false,\"quitQuestion\":true");
    size_t dismissed = run.output.find("\"closedWindow\":false,\"quitQuestion\":false");
    ASSERT_NE(closed, std::string::npos) << run.output;
    ASSERT_NE(asked, std::string::npos) << run.output;
    ASSERT_NE(dismissed, std::string::npos) << run.output;
    EXPECT_LT(closed, asked);
    EXPECT_LT(asked, dismissed);
    EXPECT_NE(run.output.find("\"objects\":[]"), std::string::npos) << "the window is gone: " << run.output;
}

// A landscape window shows the portrait game in its middle; the screenshot is the game's part.
TEST_F(WindowedGame, AScreenshotOfAWideWindowIsTheGamesViewport) {
    display_ = std::make_unique<VirtualDisplay>(FindXvfb(), "1920x1080x24");
    ASSERT_FALSE(display_->display().empty());
    std::string png = (dir_ / "wide.png").string();
    GameRun run = RunGame(display_->display(), {"--data-dir", (dir_ / "data").string(), "--window", "1280x720",
                                                "--scene", "Showcase", "--screenshot", png});
    ASSERT_EQ(run.status, 0) << run.output;
    auto image = engine::sdl::ReadPng(png);
    EXPECT_EQ(image.width, 360);
    EXPECT_EQ(image.height, 720);
    // The whole scene is in it, scaled: the road and cars, and the stop window's buttons.
    EXPECT_GE(DistinctColours(image, 0, 70, 360, 370), 20u);
    EXPECT_GE(DistinctColours(image, 30, 630, 330, 690), 4u);
}

// Without a display (SDL's offscreen driver) there is nothing to fit: the plain portrait size.
TEST_F(WindowedGame, AScreenshotWithoutADisplayHasThePlainPortraitSize) {
    std::string png = (dir_ / "offscreen.png").string();
    GameRun run = RunGame("", {"--data-dir", (dir_ / "data").string(), "--screenshot", png, "--after", "0"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto image = engine::sdl::ReadPng(png);
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 1080);
}

TEST_F(WindowedGame, TheWindowOptionsAreCheckedAndDocumented) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--window", "100x100"}, 2, "--window needs WIDTHxHEIGHT"},
        {{"--window", "wide"}, 2, "--window needs WIDTHxHEIGHT"},
        {{"--window", "540x"}, 2, "--window needs WIDTHxHEIGHT"},
        {{"--window", "540x1080x2"}, 2, "--window needs WIDTHxHEIGHT"},
        {{"--window", "-540x1080"}, 2, "--window needs WIDTHxHEIGHT"},
        {{"--window"}, 2, "needs a value"},
        {{"--help"}, 0, "--window WIDTHxHEIGHT"},
        {{"--help"}, 0, "--fullscreen"},
    };
    for (const Case& c : cases) {
        GameRun run = RunGame(display_->display(), c.args);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// The player resizes the window and starts the game again: the size comes back; asked for on the
// command line, a size holds for that run and is remembered from it.
TEST_F(WindowedGame, TheWindowComesBackAtItsSizeAfterARestart) {
    fs::path resize = dir_ / "resize.txt", look = dir_ / "look.txt";
    std::ofstream(resize) << "window 500x1200\nquit\n";
    std::ofstream(look) << "window\nquit\n";
    std::vector<std::string> data = {"--data-dir", (dir_ / "data").string()};
    auto run = [&](const fs::path& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = data;
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("--script");
        args.push_back(script.string());
        return RunGame(display_->display(), args);
    };
    GameRun first = run(look);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("\"width\":540,\"height\":1080"), std::string::npos) << first.output;
    GameRun resized = run(resize);
    ASSERT_EQ(resized.status, 0) << resized.output;
    EXPECT_NE(resized.output.find("\"viewport\":{\"x\":0,\"y\":100,\"width\":500,\"height\":1000}"),
              std::string::npos)
        << resized.output;
    GameRun again = run(look);
    EXPECT_NE(again.output.find("\"width\":500,\"height\":1200"), std::string::npos) << again.output;
    GameRun asked = run(look, {"--window", "400x800"});
    EXPECT_NE(asked.output.find("\"width\":400,\"height\":800"), std::string::npos) << asked.output;
    GameRun after = run(look);
    EXPECT_NE(after.output.find("\"width\":400,\"height\":800"), std::string::npos) << after.output;
}

}  // namespace
