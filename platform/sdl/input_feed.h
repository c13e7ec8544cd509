// Turns SDL's mouse, touch, keyboard and game-controller events into engine::Input feeds.
// Pointers land on the game's screen, the window's viewport: a press or touch that starts
// outside it (on the bars beside the game) is ignored, and one that started inside and is
// dragged out stays at the viewport's edge until it is released.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/math.h"
#include "platform/sdl/viewport.h"

struct _SDL_GameController;
union SDL_Event;

namespace engine::sdl {

class Window;

class InputFeed {
public:
    // Without a window, points are the engine screen's pixels and touches span the screen.
    explicit InputFeed(const Window* window) : window_(window) {}
    ~InputFeed();
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    // Feeds the event when it is input; true when it was.
    bool Handle(const SDL_Event& event);
    // The engine's name of an SDL key code ("return", "left shift", "f11"), "" for one it has none for.
    static std::string KeyName(int32_t keycode);

private:
    // A window point, or a touch's place across the window (0..1), in drawable pixels.
    Vec2 PointToDrawable(int windowX, int windowY) const;
    Vec2 TouchToDrawable(float x, float y) const;
    PixelRect Viewport() const;
    int FingerId(int64_t sdlFinger, bool allocate);

    const Window* window_;
    bool primaryDown_ = false;
    std::set<int> buttonsDown_;  // the other mouse buttons pressed inside the viewport
    std::map<int64_t, int> fingers_;
    std::map<int32_t, _SDL_GameController*> controllers_;
};

}  // namespace engine::sdl
