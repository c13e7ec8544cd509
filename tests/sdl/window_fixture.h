// A fixture for the tests that drive the backend in a real window on their own Xvfb.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/object.h"
#include "platform/sdl/backend.h"
#include "tests/sdl/virtual_display.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The GL driver and X11 keep a few allocations of the window until the process ends.
#define RW_IGNORE_DRIVER_LEAKS() __lsan_disable()
#define RW_CHECK_LEAKS_AGAIN() __lsan_enable()
#else
#define RW_IGNORE_DRIVER_LEAKS() static_cast<void>(0)
#define RW_CHECK_LEAKS_AGAIN() static_cast<void>(0)
#endif

namespace sdltest {

class WindowTest : public ::testing::Test {
protected:
    // The Xvfb screen and the window to open; a test fixture may choose others.
    virtual std::string Screen() const { return "1080x2160x24"; }
    virtual engine::sdl::Window::Options WindowOptions() const { return {}; }

    void SetUp() override {
        std::string xvfb = FindXvfb();
        if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        display_ = std::make_unique<VirtualDisplay>(xvfb, Screen());
        ASSERT_FALSE(display_->display().empty()) << "Xvfb did not start";
        SetUpOn(*display_);
    }
    // Opens the backend on a display the fixture has started itself.
    void SetUpOn(const VirtualDisplay& display) {
        const char* old = std::getenv("DISPLAY");
        oldDisplay_ = old ? old : "";
        setenv("DISPLAY", display.display().c_str(), 1);
        engine::World::Reset();
        engine::Application::quitRequested = false;
        RW_IGNORE_DRIVER_LEAKS();
        leaksIgnored_ = true;
        OpenBackend(WindowOptions());
    }
    void TearDown() override {
        backend_.reset();
        if (leaksIgnored_) RW_CHECK_LEAKS_AGAIN();
        engine::World::Reset();
        engine::Application::quitRequested = false;
        if (oldDisplay_.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", oldDisplay_.c_str(), 1);
        display_.reset();
    }

    void OpenBackend(const engine::sdl::Window::Options& options) {
        backend_.reset();
        backend_ = std::make_unique<engine::sdl::Backend>(options);
    }
    // Lets window events arrive until `done` holds (at most two seconds).
    template <class Condition>
    bool PumpUntil(Condition done) {
        for (int i = 0; i < 200; ++i) {
            backend_->PumpEvents();
            if (done()) return true;
            SDL_Delay(10);
        }
        return false;
    }
    Uint32 WindowId() const { return SDL_GetWindowID(backend_->window().handle()); }

    std::unique_ptr<VirtualDisplay> display_;
    std::string oldDisplay_;
    std::unique_ptr<engine::sdl::Backend> backend_;
    bool leaksIgnored_ = false;
};

}  // namespace sdltest
