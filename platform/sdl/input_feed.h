// Turns SDL's mouse, touch, keyboard and game-controller events into engine::Input feeds.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/math.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace engine::sdl {

class InputFeed {
public:
    explicit InputFeed(SDL_Window* window) : window_(window) {}
    ~InputFeed();
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    // Feeds the event when it is input; true when it was.
    bool Handle(const SDL_Event& event);
    // The engine's name of an SDL key code ("return", "left shift", "f11"), "" for one it has none for.
    static std::string KeyName(int32_t keycode);

private:
    Vec2 ToScreen(int windowX, int windowY) const;
    int FingerId(int64_t sdlFinger, bool allocate);

    SDL_Window* window_;
    bool primaryDown_ = false;
    std::map<int64_t, int> fingers_;
    std::map<int32_t, _SDL_GameController*> controllers_;
};

}  // namespace engine::sdl
