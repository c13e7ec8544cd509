// SDL events into the engine's input: key names, fingers numbered from the lowest free one,
// and the mouse events SDL makes up from touches left out.
#include "platform/sdl/input_feed.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/object.h"
#include "platform/screen.h"

namespace {

using engine::Input;
using engine::sdl::InputFeed;

class InputFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        Input::Reset();
        engine::Screen::SetSize(540, 1080);
    }
    void TearDown() override {
        Input::Reset();
        engine::World::Reset();
    }
    static void Frame() { engine::World::Current().Frame(1.0f / 60); }

    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }

    InputFeed feed_{nullptr};  // touches and keys need no window
};

TEST_F(InputFeedTest, KeysGetTheEngineNames) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    } cases[] = {{SDLK_RETURN, "return"},
                 {SDLK_ESCAPE, "escape"},
                 {SDLK_F11, "f11"},
                 {SDLK_LSHIFT, "left shift"},
                 {SDLK_a, "a"},
                 {SDLK_PAGEUP, "pageup"},
                 {SDLK_KP_ENTER, "keypad enter"},
                 {SDLK_AC_BACK, "ac back"},
                 {SDLK_SPACE, "space"},
                 {SDLK_VOLUMEUP, ""}};
    for (const Case& c : cases) EXPECT_EQ(InputFeed::KeyName(c.key), c.name) << c.key;

    feed_.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("space"));
    SDL_Event repeat = Key(SDL_KEYDOWN, SDLK_SPACE);
    repeat.key.repeat = 1;
    feed_.Handle(repeat);  // a held key's repeats are not new presses
    feed_.Handle(Key(SDL_KEYUP, SDLK_SPACE));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("space"));
    EXPECT_FALSE(Input::GetKeyDown("space"));
}

TEST_F(InputFeedTest, FingersTakeTheLowestFreeNumberAndLandInScreenPixels) {
    feed_.Handle(Finger(SDL_FINGERDOWN, 501, 0.25f, 0.25f));
    feed_.Handle(Finger(SDL_FINGERDOWN, 502, 0.5f, 0.5f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // SDL's y runs down from the top; the engine's up from the bottom.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 135);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 810);

    feed_.Handle(Finger(SDL_FINGERUP, 501, 0.25f, 0.25f));
    Frame();
    Frame();
    feed_.Handle(Finger(SDL_FINGERDOWN, 503, 0.75f, 0.75f));  // takes the number 0 freed
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    bool sawNew = false;
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).position.x == 405) {
            EXPECT_EQ(Input::GetTouch(i).fingerId, 0);
            sawNew = true;
        }
    EXPECT_TRUE(sawNew);

    // The mouse press SDL makes up from a touch is not a second pointer press.
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.button = SDL_BUTTON_RIGHT;
    EXPECT_TRUE(feed_.Handle(synthetic));
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(1));
}

}  // namespace
