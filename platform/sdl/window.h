// The game's desktop window: SDL2 with an OpenGL 3.3 core context, portrait by default,
// resizable, fullscreen on F11, high-DPI aware. The screen size follows the drawable.
#pragma once

#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine::sdl {

class Window {
public:
    struct Options {
        int width = 540;  // window size in screen points
        int height = 1080;
        bool hidden = false;  // benchmarks and tests may render without showing
        bool fullscreen = false;
        // Refuse SDL's offscreen and dummy drivers (no display to show the window on); a
        // screenshot run may use them.
        bool requireDisplay = true;
    };

    // Opens the window and its GL context, or throws std::runtime_error with a message that
    // says what is missing (no display, no OpenGL 3.3).
    explicit Window(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    bool minimized() const;
    // The display's refresh rate in Hz (60 when the system does not tell).
    int RefreshRate() const;
    // The GL renderer and version strings, for the log.
    std::string GlDescription() const;

    // Handles window events (resize, fullscreen); true when the event was the window's own.
    bool HandleEvent(const SDL_Event& event);
    void ToggleFullscreen();
    // Reads the drawable size and writes it into engine::Screen.
    void UpdateSize();
    void SetSwapInterval(int interval);
    void Swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
};

}  // namespace engine::sdl
