// The game's desktop window: SDL2 with an OpenGL 3.3 core context, portrait by default,
// resizable, fullscreen on F11, high-DPI aware. The first window is the largest portrait size
// that fits the display; size, place, display and fullscreen are remembered between runs. The
// game draws in the window's viewport (the largest centred rectangle of the 1 : 2 reference
// aspect) and the engine's screen is the viewport's size.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/sdl/viewport.h"
#include "platform/sdl/window_state.h"

struct SDL_Window;
union SDL_Event;

namespace engine::sdl {

class Window {
public:
    struct Options {
        // Window size in screen points; 0 × 0 opens the remembered window where it still fits,
        // else the largest portrait size that fits the display.
        int width = 0;
        int height = 0;
        bool hidden = false;  // benchmarks and tests may render without showing
        bool fullscreen = false;
        // Refuse SDL's offscreen and dummy drivers (no display to show the window on); a
        // screenshot run may use them.
        bool requireDisplay = true;
        // Where the window's state is remembered between runs; "" remembers nothing.
        std::string statePath;
    };

    // Opens the window and its GL context, or throws std::runtime_error with a message that
    // says what is missing (no display, no OpenGL 3.3).
    explicit Window(const Options& options);
    // Writes the window's state when it has a state file.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    // Where the game draws, in drawable pixels from the top-left.
    const PixelRect& viewport() const { return viewport_; }
    // A window point (as mouse events give them) in drawable pixels.
    Vec2 PointToDrawable(float x, float y) const;
    bool minimized() const;
    bool fullscreen() const;
    // The display's refresh rate in Hz (60 when the system does not tell).
    int RefreshRate() const;
    // The GL renderer and version strings, for the log.
    std::string GlDescription() const;

    // Handles window events (resize, move, fullscreen); true when the event was the window's own.
    bool HandleEvent(const SDL_Event& event);
    void ToggleFullscreen();
    // Resizes the window as a player dragging its frame would (leaving fullscreen first).
    void Resize(int width, int height);
    // Reads the drawable size, fits the viewport and writes the viewport's size into engine::Screen.
    void UpdateSize();
    // Once the window manager has framed a newly shown window (or has not within a short wait),
    // shrinks or moves the window so that it fits with its frame. Called every frame; cheap once done.
    void FitFrameOnceFramed();
    // True while a newly shown window still waits for its frame to be fitted.
    bool awaitingFrame() const { return frameFitDeadline_.has_value(); }
    void SetSwapInterval(int interval);
    void Swap();

    // What would be remembered now: the last windowed size and place, the display, fullscreen.
    WindowState CurrentState() const;
    // Writes CurrentState() to the state file (if any); a failure is logged as a warning.
    void SaveState() const;

private:
    WindowState ChoosePlacement(const Options& options) const;
    void RememberWindowedPlace();
    void MoveFrameTo(int x, int y);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
    PixelRect viewport_;
    std::string statePath_;
    WindowState windowed_;  // the last size and place outside fullscreen
    // While a newly shown window waits for its frame: until when. Looking costs a frame nothing,
    // so the wait is long enough for a window manager on a busy machine.
    static constexpr std::chrono::milliseconds kFrameWait{3000};
    std::optional<std::chrono::steady_clock::time_point> frameFitDeadline_;
};

}  // namespace engine::sdl
