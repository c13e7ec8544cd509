// The game in windows of other shapes on a test's own Xvfb: a landscape 1280 x 720 window and a
// very tall 720 x 1600 one keep the portrait screen in a centred viewport, the bars show the
// scene's colours, pointer input on the bars is ignored and frames read back the viewport.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/screen.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/png_file.h"
#include "tests/sdl/window_fixture.h"

namespace {

using engine::Input;
using engine::sdl::PixelRect;

struct Shape {
    int width, height;
    PixelRect viewport;
    // A point on a bar, next to the viewport and at the window's far edge (window pixels).
    int nearX, nearY, farX, farY;
};

void PrintTo(const Shape& s, std::ostream* out) {
    *out << s.width << " x " << s.height;
}

const Shape kShapes[] = {
    {1280, 720, {460, 0, 360, 720}, 456, 360, 1, 360},
    {720, 1600, {0, 80, 720, 1440}, 360, 76, 360, 1598},
};

class WindowShape : public sdltest::WindowTest, public ::testing::WithParamInterface<Shape> {
protected:
    std::string Screen() const override { return "1920x1800x24"; }
    engine::sdl::Window::Options WindowOptions() const override {
        engine::sdl::Window::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }
    void SetUp() override {
        sdltest::WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Input::Reset();
        ASSERT_TRUE(PumpUntil([&] { return backend_->window().drawableWidth() == GetParam().width; }));
    }
    void TearDown() override {
        Input::Reset();
        sdltest::WindowTest::TearDown();
    }

    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = WindowId();
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = WindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
        backend_->PumpEvents();
    }
    void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x / static_cast<float>(GetParam().width);
        e.tfinger.y = y / static_cast<float>(GetParam().height);
        SDL_PushEvent(&e);
        backend_->PumpEvents();
    }
    static void Frame() { engine::World::Current().Frame(1.0f / 60); }
};

TEST_P(WindowShape, TheGameKeepsItsPortraitScreenAndFramesReadTheViewport) {
    const Shape& s = GetParam();
    EXPECT_EQ(backend_->window().viewport(), s.viewport);
    EXPECT_EQ(engine::Screen::width, s.viewport.width);
    EXPECT_EQ(engine::Screen::height, s.viewport.height);
    backend_->Render(1.0f / 60);
    auto game = backend_->ReadFrame();
    EXPECT_EQ(game.width, s.viewport.width);
    EXPECT_EQ(game.height, s.viewport.height);
    auto whole = backend_->ReadWindowFrame();
    EXPECT_EQ(whole.width, s.width);
    EXPECT_EQ(whole.height, s.height);
}

// Channels of 0xRRGGBB as 0..255.
int Red(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int Green(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

TEST_P(WindowShape, TheBarsShowTheScenesColoursDarkeningOutwards) {
    const Shape& s = GetParam();
    auto* camera = engine::World::Current().CreateObject("Main Camera")->AddComponent<engine::Camera>();
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0.95f, 0.65f, 0.25f, 1};  // amber, far from the backend's navy
    backend_->Render(1.0f / 60);
    auto whole = backend_->ReadWindowFrame();

    uint32_t inside = whole.Rgb(s.viewport.x + s.viewport.width / 2, s.viewport.y + s.viewport.height / 2);
    EXPECT_NEAR(Red(inside), 242, 2);
    EXPECT_NEAR(Green(inside), 166, 2);
    EXPECT_NEAR(Blue(inside), 64, 2);
    uint32_t near = whole.Rgb(s.nearX, s.nearY), far = whole.Rgb(s.farX, s.farY);
    for (uint32_t bar : {near, far}) {
        // The scene's amber, only darker: same order of channels, in proportion, not black.
        EXPECT_GT(Red(bar), Green(bar)) << std::hex << bar;
        EXPECT_GT(Green(bar), Blue(bar)) << std::hex << bar;
        EXPECT_NEAR(Green(bar) * 242.0 / Red(bar), 166, 8) << std::hex << bar;
        EXPECT_GE(Red(bar), static_cast<int>(242 * (1 - engine::sdl::Letterbox::kEdgeShade) * 0.6)) << std::hex << bar;
    }
    EXPECT_GT(Red(near), Red(far) + 20) << "the bar darkens towards the window's edge";
    EXPECT_NEAR(Red(far), 242 * (1 - engine::sdl::Letterbox::kEdgeShade), 14);
}

TEST_P(WindowShape, PointerInputOnTheBarsIsIgnored) {
    const Shape& s = GetParam();
    // A click on a bar reaches nothing.
    Mouse(SDL_MOUSEBUTTONDOWN, s.farX, s.farY);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Mouse(SDL_MOUSEBUTTONUP, s.farX, s.farY);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    engine::Vec2 before = Input::mousePosition();
    Mouse(SDL_MOUSEMOTION, s.nearX, s.nearY);
    Frame();
    EXPECT_EQ(Input::mousePosition().x, before.x);  // a hover over a bar moves nothing
    EXPECT_EQ(Input::mousePosition().y, before.y);

    // Inside the viewport a click lands on the game's screen, bottom-left origin.
    Mouse(SDL_MOUSEBUTTONDOWN, s.viewport.x + 100, s.viewport.y + 200);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, static_cast<float>(s.viewport.height - 200));
    // Held and dragged out over a bar, it stops at the viewport's edge and is still released.
    Mouse(SDL_MOUSEMOTION, s.farX, s.farY);
    Frame();
    engine::Vec2 held = Input::mousePosition();
    EXPECT_GE(held.x, 0);
    EXPECT_LE(held.x, static_cast<float>(s.viewport.width));
    EXPECT_GE(held.y, 0);
    EXPECT_LE(held.y, static_cast<float>(s.viewport.height));
    Mouse(SDL_MOUSEBUTTONUP, s.farX, s.farY);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // A touch on a bar is no touch; one in the viewport is.
    Finger(SDL_FINGERDOWN, static_cast<float>(s.farX), static_cast<float>(s.farY));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    Finger(SDL_FINGERUP, static_cast<float>(s.farX), static_cast<float>(s.farY));
    Frame();
    Finger(SDL_FINGERDOWN, static_cast<float>(s.viewport.x + 10), static_cast<float>(s.viewport.y + 10));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 10, 1);
    EXPECT_NEAR(Input::GetTouch(0).position.y, static_cast<float>(s.viewport.height - 10), 1);
}

TEST_P(WindowShape, TheQuitQuestionsButtonsAreWhereTheyArePainted) {
    backend_->Back();  // no game window to close: the question opens
    ASSERT_TRUE(backend_->quitPromptOpen());
    backend_->Render(1.0f / 60);
    const engine::Rect& stay = backend_->stayButton();
    // The buttons lie inside the viewport, in window pixels.
    const PixelRect& v = GetParam().viewport;
    EXPECT_GE(stay.x, static_cast<float>(v.x));
    EXPECT_LE(backend_->quitButton().xMax(), static_cast<float>(v.right()));
    EXPECT_GE(stay.y, static_cast<float>(v.y));
    Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(stay.center().x), static_cast<int>(stay.center().y));
    EXPECT_FALSE(backend_->quitPromptOpen());
}

INSTANTIATE_TEST_SUITE_P(LandscapeAndVeryTall, WindowShape, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
