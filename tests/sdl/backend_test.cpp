// The backend in a real window on a test's own Xvfb: the quit question's buttons and keys, the
// game's back handler coming first, and frames read back at the window's size.
#include "platform/sdl/backend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sdl/png_file.h"
#include "tests/sdl/window_fixture.h"

namespace {

using engine::Application;
using engine::sdl::Backend;

class BackendTest : public sdltest::WindowTest {
protected:
    void Release(const engine::Rect& button) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(backend_->window().handle());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(button.center().x);
        e.button.y = static_cast<int>(button.center().y);
        SDL_PushEvent(&e);
        backend_->PumpEvents();
    }
    void Press(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(backend_->window().handle());
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        backend_->PumpEvents();
    }
};

TEST_F(BackendTest, TheQuitQuestionAnswersItsButtonsAndKeys) {
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(backend_->quitPromptOpen());
    backend_->Render(1.0f / 60);  // lays the buttons out
    ASSERT_FALSE(backend_->stayButton().empty());
    Release(backend_->stayButton());
    EXPECT_FALSE(backend_->quitPromptOpen());
    EXPECT_FALSE(Application::quitRequested);

    Press(SDLK_ESCAPE);
    Press(SDLK_ESCAPE);  // a second Esc keeps playing
    EXPECT_FALSE(backend_->quitPromptOpen());

    Press(SDLK_ESCAPE);
    backend_->Render(1.0f / 60);
    Release(backend_->quitButton());
    EXPECT_TRUE(Application::quitRequested);

    Application::quitRequested = false;
    backend_->Back();  // the question goes
    EXPECT_FALSE(backend_->quitPromptOpen());
    Press(SDLK_RETURN);  // Enter means nothing without the question
    EXPECT_FALSE(Application::quitRequested);
    backend_->Back();
    Press(SDLK_RETURN);
    EXPECT_TRUE(Application::quitRequested);
}

TEST_F(BackendTest, TheGameClosesItsWindowBeforeTheQuestionComes) {
    int windows = 2;
    backend_->SetBackHandler([&] { return windows > 0 && windows-- > 0; });
    EXPECT_TRUE(backend_->Back());
    EXPECT_TRUE(backend_->Back());
    EXPECT_FALSE(backend_->quitPromptOpen());
    EXPECT_FALSE(backend_->Back());
    EXPECT_TRUE(backend_->quitPromptOpen());
    EXPECT_EQ(windows, 0);
}

TEST_F(BackendTest, FramesAreReadAtTheWindowsSize) {
    backend_->Render(1.0f / 60);
    auto frame = backend_->ReadFrame();
    EXPECT_EQ(frame.width, 540);
    EXPECT_EQ(frame.height, 1080);
    // No camera: the whole frame is the backend's navy.
    EXPECT_EQ(frame.Rgb(10, 10), 0x1E2A44u);
    EXPECT_EQ(frame.Rgb(530, 1070), 0x1E2A44u);
}

TEST_F(BackendTest, AResizedWindowResizesTheScreenAndTheFrame) {
    SDL_SetWindowSize(backend_->window().handle(), 720, 1440);
    // The new size arrives as a window event.
    for (int i = 0; i < 100 && engine::Screen::width != 720; ++i) {
        SDL_Delay(10);
        backend_->PumpEvents();
    }
    EXPECT_EQ(engine::Screen::width, 720);
    EXPECT_EQ(engine::Screen::height, 1440);
    backend_->Render(1.0f / 60);
    auto frame = backend_->ReadFrame();
    EXPECT_EQ(frame.width, 720);
    EXPECT_EQ(frame.height, 1440);
}

}  // namespace
