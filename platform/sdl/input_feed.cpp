// SDL input events to engine::Input. Window points are scaled to drawable pixels and turned
// to the engine's bottom-left origin; mouse events that SDL makes up from touches are dropped.
#include "platform/sdl/input_feed.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/input/input.h"
#include "platform/screen.h"

namespace engine::sdl {

InputFeed::~InputFeed() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

std::string InputFeed::KeyName(int32_t keycode) {
    std::string name = SDL_GetKeyName(keycode);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return Input::IsKnownKey(name) ? name : std::string();
}

Vec2 InputFeed::ToScreen(int windowX, int windowY) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    float sx = static_cast<float>(Screen::width) / static_cast<float>(std::max(w, 1));
    float sy = static_cast<float>(Screen::height) / static_cast<float>(std::max(h, 1));
    return {static_cast<float>(windowX) * sx,
            static_cast<float>(Screen::height) - static_cast<float>(windowY) * sy};
}

int InputFeed::FingerId(int64_t sdlFinger, bool allocate) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    int id = 0;  // the lowest number no finger down holds
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[sdlFinger] = id;
    return id;
}

bool InputFeed::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Input::FeedPointer(ToScreen(e.motion.x, e.motion.y), primaryDown_);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                primaryDown_ = down;
                Input::FeedPointer(ToScreen(e.button.x, e.button.y), down);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                Input::FeedMouseButton(1, down);
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                Input::FeedMouseButton(2, down);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return true;
            Vec2 p{e.tfinger.x * static_cast<float>(Screen::width),
                   (1 - e.tfinger.y) * static_cast<float>(Screen::height)};
            bool down = e.type != SDL_FINGERUP;
            Input::FeedTouch(id, p, down);
            if (!down) fingers_.erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return true;
            std::string name = KeyName(e.key.keysym.sym);
            if (!name.empty()) Input::FeedKey(name, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_IsGameController(e.cdevice.which)) {
                if (auto* c = SDL_GameControllerOpen(e.cdevice.which))
                    controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (name && *name) Input::FeedGamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine::sdl
