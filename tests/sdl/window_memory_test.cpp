// Where the window opens, in a real window on a test's own Xvfb: the size a player gave it comes
// back next time, a damaged or no longer fitting memory is passed over for a window that fits,
// and under a window manager the first window fits with its frame and F11 shows the portrait
// game centred on a wide screen.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/window_placement.h"
#include "tests/sdl/window_fixture.h"
#include "tests/sdl/window_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::PixelRect;
using engine::sdl::Window;

// Opens the window with a state file of its own on a 1920 x 1800 screen.
class RememberedWindow : public sdltest::WindowTest {
protected:
    std::string Screen() const override { return "1920x1800x24"; }
    Window::Options WindowOptions() const override {
        Window::Options o;
        o.statePath = StatePath();
        return o;
    }
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("roadwatch-window-memory-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        sdltest::WindowTest::SetUp();
    }
    void TearDown() override {
        sdltest::WindowTest::TearDown();
        fs::remove_all(dir_);
    }
    std::string StatePath() const { return (dir_ / "config" / "window.json").string(); }
    void Reopen() {
        backend_.reset();  // the window writes its state as it closes
        OpenBackend(WindowOptions());
    }
    engine::sdl::WindowSize Size() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(backend_->window().handle(), &w, &h);
        return {w, h};
    }
    fs::path dir_;
};

TEST_F(RememberedWindow, TheSizeAPlayerGaveTheWindowComesBack) {
    EXPECT_EQ(Size(), (engine::sdl::WindowSize{540, 1080}));  // the first window on a plain display
    SDL_SetWindowSize(backend_->window().handle(), 500, 1400);  // as the player drags the frame
    ASSERT_TRUE(PumpUntil([&] { return backend_->window().drawableHeight() == 1400; }));
    Reopen();
    EXPECT_TRUE(fs::exists(StatePath()));
    EXPECT_EQ(Size(), (engine::sdl::WindowSize{500, 1400}));
    EXPECT_FALSE(backend_->window().fullscreen());
}

TEST_F(RememberedWindow, ADamagedOrNoLongerFittingMemoryIsPassedOver) {
    backend_.reset();
    struct Case {
        const char* what;
        const char* text;
        bool warns;
    } cases[] = {
        {"damaged", "{\"display\":0,\"x\":", true},
        {"taller than the display now", R"({"display":0,"x":0,"y":0,"width":1000,"height":2000,"fullscreen":false})",
         false},
        {"on a display that is gone", R"({"display":3,"x":0,"y":0,"width":500,"height":1000,"fullscreen":false})",
         false},
    };
    for (const Case& c : cases) {
        fs::create_directories(fs::path(StatePath()).parent_path());
        std::ofstream(StatePath()) << c.text;
        engine::Log::ClearRecent();
        OpenBackend(WindowOptions());
        EXPECT_EQ(Size(), (engine::sdl::WindowSize{540, 1080})) << c.what;
        auto lines = engine::Log::Recent(50);
        bool warned = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("WARNING") != std::string::npos && l.find(StatePath()) != std::string::npos;
        });
        EXPECT_EQ(warned, c.warns) << c.what;
        backend_.reset();
    }
    OpenBackend(WindowOptions());
}

// The same under Openbox, whose frames and fullscreen are a desktop's.
class WindowUnderWindowManager : public sdltest::WindowTest {
protected:
    std::string Screen() const override { return screen_; }
    void SetUp() override {
        std::string openbox = sdltest::FindOpenbox();
        if (openbox.empty()) GTEST_SKIP() << "Openbox is not installed (scripts/setup installs it)";
        std::string xvfb = sdltest::FindXvfb();
        if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        // The display first, then the manager on it, then the window.
        display_ = std::make_unique<sdltest::VirtualDisplay>(xvfb, Screen());
        ASSERT_FALSE(display_->display().empty()) << "Xvfb did not start";
        manager_ = std::make_unique<sdltest::WindowManager>(openbox, display_->display());
        ASSERT_TRUE(manager_->running()) << "Openbox did not start";
        keepDisplay_ = std::move(display_);
        sdltest::WindowTest::SetUpOn(*keepDisplay_);
        // The window is fitted to its frame once Openbox has put one on, a few frames in.
        if (backend_) PumpUntil([&] { return !backend_->window().awaitingFrame(); });
    }
    void TearDown() override {
        sdltest::WindowTest::TearDown();
        manager_.reset();
        keepDisplay_.reset();
    }
    std::string screen_ = "1366x768x24";
    std::unique_ptr<sdltest::VirtualDisplay> keepDisplay_;
    std::unique_ptr<sdltest::WindowManager> manager_;
};

TEST_F(WindowUnderWindowManager, TheFirstWindowFitsA1366x768ScreenFrameAndAll) {
    SDL_Window* w = backend_->window().handle();
    int top = 0, left = 0, bottom = 0, right = 0;
    ASSERT_TRUE(PumpUntil([&] {
        return SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0 && top > 0;
    })) << "Openbox put no frame on the window";
    int x = 0, y = 0, width = 0, height = 0;
    PumpUntil([&] {
        SDL_GetWindowPosition(w, &x, &y);
        return y >= top;
    });
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width * 2, height);
    EXPECT_GE(y - top, 0) << "the title bar is off the screen";
    EXPECT_LE(y + height + bottom, 768) << "the bottom of the window is off the screen";
    EXPECT_GE(x - left, 0);
    EXPECT_LE(x + width + right, 1366);
    EXPECT_GT(height, 700) << "the window should be as tall as fits";
}

class FullscreenUnderWindowManager : public WindowUnderWindowManager {
protected:
    void SetUp() override {
        screen_ = "1920x1080x24";
        WindowUnderWindowManager::SetUp();
    }
};

TEST_F(FullscreenUnderWindowManager, F11ShowsThePortraitGameCentredWithBars) {
    auto* camera = engine::World::Current().CreateObject("Main Camera")->AddComponent<engine::Camera>();
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0.95f, 0.65f, 0.25f, 1};
    int windowedW = backend_->window().drawableWidth(), windowedH = backend_->window().drawableHeight();

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.windowID = WindowId();
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    ASSERT_TRUE(PumpUntil([&] { return backend_->window().fullscreen() && backend_->window().drawableWidth() == 1920; }));
    EXPECT_EQ(backend_->window().viewport(), (PixelRect{690, 0, 540, 1080}));
    // Frames until the window manager has really made the window as big as the screen: the
    // bars are drawn where only a full-screen window has pixels.
    engine::sdl::RgbaImage whole;
    PumpUntil([&] {
        backend_->Render(1.0f / 60);
        whole = backend_->ReadWindowFrame();
        backend_->Present();
        return (whole.Rgb(1900, 540) >> 16 & 0xFF) > 60;
    });
    uint32_t bar = whole.Rgb(1900, 540), game = whole.Rgb(960, 540);
    EXPECT_GT(bar >> 16 & 0xFF, 60u) << "the side bar shows the scene's amber, darker";
    EXPECT_GT(bar >> 16 & 0xFF, bar >> 8 & 0xFF);
    EXPECT_EQ(game & 0xF0F0F0u, 0xF0A040u) << std::hex << game;  // the amber, inside
    auto shot = backend_->ReadFrame();
    EXPECT_EQ(shot.width, 540);
    EXPECT_EQ(shot.height, 1080);

    SDL_PushEvent(&f11);  // and back
    ASSERT_TRUE(PumpUntil([&] {
        return !backend_->window().fullscreen() && backend_->window().drawableWidth() == windowedW &&
               backend_->window().drawableHeight() == windowedH;
    }));
}

}  // namespace
