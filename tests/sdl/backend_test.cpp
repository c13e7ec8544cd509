// The backend in a real window on a test's own Xvfb: the quit question's buttons and keys, the
// game's back handler coming first, and frames read back at the window's size.
#include "platform/sdl/backend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sdl/png_file.h"
#include "tests/sdl/window_fixture.h"

namespace {

using engine::Application;
using engine::sdl::Backend;

// Input goes in as SDL events on SDL's own queue and is pumped straight away, so a test can check
// the outcome on its next line. The events carry the window's ID, as real ones from that window
// would.
class BackendTest : public sdltest::WindowTest {
protected:
    // Sends only the button-up event, with no button-down before it, because the question answers
    // to the release. The rectangle must come from a Render made while the question is open.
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
    // Sends a key-down without a key-up; one call counts as one press.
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
    // The button rectangles exist only after a frame has drawn the question, so a release sent
    // before this would have nothing to hit.
    backend_->Render(1.0f / 60);  // lays the buttons out
    ASSERT_FALSE(backend_->stayButton().empty());
    Release(backend_->stayButton());
    EXPECT_FALSE(backend_->quitPromptOpen());
    EXPECT_FALSE(Application::quitRequested);

    Press(SDLK_ESCAPE);
    // Esc works as a switch: the first press opens the question and the second closes it without
    // quitting.
    Press(SDLK_ESCAPE);  // a second Esc keeps playing
    EXPECT_FALSE(backend_->quitPromptOpen());

    Press(SDLK_ESCAPE);
    // The question was closed and opened again, so a fresh frame lays the buttons out before the
    // quit button's place is read.
    backend_->Render(1.0f / 60);
    Release(backend_->quitButton());
    EXPECT_TRUE(Application::quitRequested);

    // The flag is static and stays set until someone clears it, so it is reset by hand before the
    // keyboard is tried. The question is still open after the quit button, which is why the next
    // Back closes it.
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
    // Plays a game with two windows open: each call closes one and returns true, and at zero it
    // returns false. The first comparison keeps the count from dropping below zero, so it ends at
    // exactly 0.
    backend_->SetBackHandler([&] { return windows > 0 && windows-- > 0; });
    EXPECT_TRUE(backend_->Back());
    EXPECT_TRUE(backend_->Back());
    EXPECT_FALSE(backend_->quitPromptOpen());
    // With no game window left to close, Back returns false and opens the question instead.
    EXPECT_FALSE(backend_->Back());
    EXPECT_TRUE(backend_->quitPromptOpen());
    EXPECT_EQ(windows, 0);
}

TEST_F(BackendTest, FramesAreReadAtTheWindowsSize) {
    backend_->Render(1.0f / 60);
    auto frame = backend_->ReadFrame();
    // The two pixels checked below lie near opposite corners, so a frame filled only in part would
    // show.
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
        // Waits 10 ms at a time, at most 100 times, so about a second. The window system applies
        // the size in its own time, and Screen changes only once the event has been pumped.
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

TEST_F(BackendTest, AScreenshotWrittenBandByBandIsTheFrameRowForRow) {
    // This frame is the navy background the strips are painted on. Another Render after them would
    // paint over them, so both reads below take the frame as it stands.
    backend_->Render(1.0f / 60);
    // Marks the frame's rows: amber across the top ten rows, teal across rows 100 to 169 (over
    // the seam between two bands of the writer) and red on the bottom row (the short last band).
    glEnable(GL_SCISSOR_TEST);
    struct Strip {
        int top, rows;
        float r, g, b;
    } strips[] = {{0, 10, 0.95f, 0.65f, 0.25f}, {100, 70, 0.16f, 0.5f, 0.48f}, {1079, 1, 0.85f, 0.33f, 0.31f}};
    for (const Strip& s : strips) {
        // OpenGL counts rows from the bottom while the strips count from the top, hence the
        // subtraction: the strip at row 100 with 70 rows starts at 1080 - 100 - 70 = 910, and the
        // bottom row starts at 0.
        glScissor(0, 1080 - s.top - s.rows, 540, s.rows);
        glClearColor(s.r, s.g, s.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Left on, the scissor would confine later clears to the last strip, a single row.
    glDisable(GL_SCISSOR_TEST);
    auto frame = backend_->ReadFrame();
    const auto path = std::filesystem::temp_directory_path() / ("rw-bands-" + std::to_string(getpid()) + ".png");
    backend_->SaveScreenshot(path.string());
    auto shot = engine::sdl::ReadPng(path.string());
    std::filesystem::remove(path);
    ASSERT_EQ(shot.width, frame.width);
    ASSERT_EQ(shot.height, frame.height);
    // Compares the whole picture; the single pixels below then make sure that the strips were
    // really there to compare.
    EXPECT_TRUE(shot.pixels == frame.pixels);
    EXPECT_EQ(shot.Rgb(5, 0), frame.Rgb(5, 0));
    EXPECT_NE(shot.Rgb(5, 0), 0x1E2A44u);
    EXPECT_NE(shot.Rgb(5, 1079), 0x1E2A44u);
    // Row 99 is the last navy row and row 100 the first teal one, so an image shifted by a single
    // row fails here.
    EXPECT_EQ(shot.Rgb(5, 99), 0x1E2A44u);
    EXPECT_NE(shot.Rgb(5, 100), 0x1E2A44u);
}

TEST(PngRowWriter, WritesRowByRowAndLeavesNoHalfFileBehind) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rw-pngrows-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Two rows of three pixels, four bytes each in the order red, green, blue, alpha. All six
    // colours differ, so swapped rows or pixels would show.
    const uint8_t rows[2][3 * 4] = {{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255},
                                    {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255}};
    {
        engine::sdl::PngRowWriter png((dir / "whole.png").string(), 3, 2);
        png.WriteRow(rows[0]);
        png.WriteRow(rows[1]);
        // The refused row does no harm to the file: Finish still succeeds and the image reads back
        // whole.
        EXPECT_THROW(png.WriteRow(rows[1]), std::logic_error);  // more rows than the height
        png.Finish();
    }
    auto image = engine::sdl::ReadPng((dir / "whole.png").string());
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.Rgb(0, 0), 0xFF0000u);
    // The last pixel of the second row is 70, 80, 90, which is 46, 50, 5A in hexadecimal.
    EXPECT_EQ(image.Rgb(2, 1), 0x46505Au);
    {
        engine::sdl::PngRowWriter png((dir / "cut.png").string(), 3, 2);
        png.WriteRow(rows[0]);
        // The writer goes out of scope right after the failed Finish, and by then the incomplete
        // file must be gone.
        EXPECT_THROW(png.Finish(), std::logic_error);  // fewer rows than the height
    }
    EXPECT_FALSE(fs::exists(dir / "cut.png"));
    // The folder "no" was never made, so the file cannot be opened, and the constructor reports it
    // at once instead of leaving it to the first row.
    EXPECT_THROW(engine::sdl::PngRowWriter((dir / "no" / "such.png").string(), 3, 2), std::runtime_error);
    // A width of zero is refused as well, and the refusal must not leave an empty file behind.
    EXPECT_THROW(engine::sdl::PngRowWriter((dir / "empty.png").string(), 0, 2), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir / "empty.png"));
    fs::remove_all(dir);
}

}  // namespace
