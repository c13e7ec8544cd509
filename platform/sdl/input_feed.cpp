// SDL input events to engine::Input. Window points are scaled to drawable pixels, placed on the
// viewport and turned to the engine's bottom-left origin; mouse events that SDL makes up from
// touches are dropped.
#include "platform/sdl/input_feed.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/input/input.h"
#include "platform/screen.h"
#include "platform/sdl/window.h"

namespace engine::sdl {

// Closing needs SDL's controller system still running, so the feed must be destroyed before SDL
// shuts down.
InputFeed::~InputFeed() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

// Lowercases SDL's name, so "Left Shift" becomes "left shift". An empty result marks a key the
// engine does not know, which Handle skips. The unsigned char matters: tolower is undefined for
// the negative values that bytes of non-ASCII names can have.
std::string InputFeed::KeyName(int32_t keycode) {
    std::string name = SDL_GetKeyName(keycode);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return Input::IsKnownKey(name) ? name : std::string();
}

// Without a window, points count as drawable pixels already.
Vec2 InputFeed::PointToDrawable(int windowX, int windowY) const {
    if (window_) return window_->PointToDrawable(static_cast<float>(windowX), static_cast<float>(windowY));
    return {static_cast<float>(windowX), static_cast<float>(windowY)};
}

// SDL gives touches as fractions of the window, not as points: 0.5 across a drawable 1920 wide is
// 960. That is why they do not go through PointToDrawable.
Vec2 InputFeed::TouchToDrawable(float x, float y) const {
    float w = static_cast<float>(window_ ? window_->drawableWidth() : Screen::width);
    float h = static_cast<float>(window_ ? window_->drawableHeight() : Screen::height);
    return {x * w, y * h};
}

PixelRect InputFeed::Viewport() const {
    return window_ ? window_->viewport() : PixelRect{0, 0, Screen::width, Screen::height};
}

// Maps SDL's finger ids to small numbers that are used again: with 0 and 1 down, lifting 0 gives
// the next finger 0. Without `allocate` an unknown finger gets -1, which is how Handle ignores the
// rest of a touch that began on the bars.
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

// True means the event is of a kind dealt with here, even when it was dropped; false leaves it to
// the caller.
bool InputFeed::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Vec2 p = PointToDrawable(e.motion.x, e.motion.y);
            // A drag that leaves the viewport goes on along its edge, while a pointer merely
            // hovering over the bars reports nothing and keeps its last position.
            if (primaryDown_)
                Input::FeedPointer(ToGameScreenClamped(Viewport(), p.x, p.y), true);
            else if (auto inside = ToGameScreen(Viewport(), p.x, p.y))
                Input::FeedPointer(*inside, false);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vec2 p = PointToDrawable(e.button.x, e.button.y);
            std::optional<Vec2> inside = ToGameScreen(Viewport(), p.x, p.y);
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down && !inside) return true;     // a press on the bars
                if (!down && !primaryDown_) return true;  // the release of a press on the bars
                primaryDown_ = down;
                // A release over the bars is still fed, clamped to the edge; otherwise the press
                // would never end.
                Input::FeedPointer(inside ? *inside : ToGameScreenClamped(Viewport(), p.x, p.y), down);
            } else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                int button = e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                if (down && !inside) return true;
                // Erasing both tests and forgets the press: it returns 0 when the press was never
                // taken, and that release is dropped.
                if (!down && !buttonsDown_.erase(button)) return true;
                if (down) buttonsDown_.insert(button);
                Input::FeedMouseButton(button, down);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 drawable = TouchToDrawable(e.tfinger.x, e.tfinger.y);
            std::optional<Vec2> inside = ToGameScreen(Viewport(), drawable.x, drawable.y);
            if (e.type == SDL_FINGERDOWN && !inside) return true;  // a touch on the bars
            // Only a finger going down may take a number, so sliding in from the bars does not
            // start a touch.
            int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return true;
            bool down = e.type != SDL_FINGERUP;
            Input::FeedTouch(id, inside ? *inside : ToGameScreenClamped(Viewport(), drawable.x, drawable.y), down);
            // The number is freed after the release is fed, since the release still has to carry
            // it.
            if (!down) fingers_.erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys repeat their down event; only the first one counts as a press.
            if (e.key.repeat) return true;
            std::string name = KeyName(e.key.keysym.sym);
            if (!name.empty()) Input::FeedKey(name, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, good only for opening. Removal sends the instance id
            // instead, so the map is keyed by that.
            if (SDL_IsGameController(e.cdevice.which)) {
                if (auto* c = SDL_GameControllerOpen(e.cdevice.which))
                    controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A device that was never opened has no entry, and its removal does nothing.
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            // SDL gives null for a button it has no name for.
            if (name && *name) Input::FeedGamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine::sdl
