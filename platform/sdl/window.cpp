// SDL2 window and OpenGL context, where the window opens, and its viewport.
#include "platform/sdl/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "platform/log.h"
#include "platform/screen.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_placement.h"

namespace engine::sdl {
namespace {

void SetIcon(SDL_Window* window) {
    const int size = 64;
    auto pixels = BadgeIconPixels(size);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

bool OnRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
}

// Each display's usable area (without task bars and docks), in points.
std::vector<PixelRect> UsableAreas() {
    std::vector<PixelRect> areas;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 || r.w <= 0 || r.h <= 0) SDL_GetDisplayBounds(i, &r);
        if (r.w <= 0 || r.h <= 0) r = {0, 0, kPlainWindowWidth, kPlainWindowHeight};
        areas.push_back({r.x, r.y, r.w, r.h});
    }
    if (areas.empty()) areas.push_back({0, 0, kPlainWindowWidth, kPlainWindowHeight});
    return areas;
}

// The window manager's frame (title bar, borders), once it has put one on; none without one.
Decorations FrameOf(SDL_Window* window) {
    Decorations frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return {};
    return frame;
}

float DisplayDpiScale(int display) {
    float dpi = 0;
    if (SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) return 1;
    return HighDpiScale(dpi);
}

}  // namespace

WindowState Window::ChoosePlacement(const Options& options) const {
    std::vector<PixelRect> usable = UsableAreas();
    // SDL's offscreen and dummy drivers make up a display; there is nothing to fit.
    if (!OnRealDisplay()) usable = {{0, 0, kPlainWindowWidth, kPlainWindowHeight}};
    std::optional<WindowState> saved;
    if (!statePath_.empty()) {
        std::string warning;
        saved = ReadWindowState(statePath_, warning);
        if (!warning.empty()) Log::Warning(warning);
    }
    std::optional<WindowState> restored = saved ? RestoredPlacement(*saved, usable) : std::nullopt;
    int display = restored ? restored->display : 0;
    if (!restored && saved && saved->display < static_cast<int>(usable.size())) display = saved->display;
    const PixelRect& area = usable[static_cast<size_t>(display)];

    WindowState placement;
    if (options.width > 0 && options.height > 0) {
        placement = Centred(area, {options.width, options.height}, {}, display);
    } else if (restored) {
        placement = *restored;
    } else {
        placement = Centred(area, FirstWindowSize(area, {}, DisplayDpiScale(display)), {}, display);
    }
    placement.fullscreen = options.fullscreen || (options.width <= 0 && restored && restored->fullscreen);
    return placement;
}

Window::Window(const Options& options) : statePath_(options.statePath) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot open a window (no display?): ") + SDL_GetError());
    if (options.requireDisplay && !OnRealDisplay()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(
            "cannot open a window: there is no display (DISPLAY is not set); use --headless, or run under "
            "Xvfb");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    windowed_ = ChoosePlacement(options);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (windowed_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Roadwatch", windowed_.x, windowed_.y, windowed_.width, windowed_.height, flags);
    if (!window_) {
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + error);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_ || epoxy_gl_version() < 33) {
        std::string error = context_ ? "the driver offers OpenGL " + std::to_string(epoxy_gl_version() / 10) +
                                           "." + std::to_string(epoxy_gl_version() % 10)
                                     : SDL_GetError();
        if (context_) SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("OpenGL 3.3 core is not available (" + error +
                                 "); try LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer");
    }
    SDL_GL_MakeCurrent(window_, context_);
    SetIcon(window_);
    SDL_SetWindowMinimumSize(window_, kMinimumWindowWidth, kMinimumWindowHeight);
    // A size the player asked for stays as asked; a chosen one must fit with its frame.
    if (!options.hidden && !windowed_.fullscreen && options.width <= 0 && OnRealDisplay())
        frameFitDeadline_ = std::chrono::steady_clock::now() + kFrameWait;
    UpdateSize();
}

Window::~Window() {
    if (window_) SaveState();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The window manager frames a window shortly after it is shown. When the window with its frame
// reaches past the usable area (under a task bar, or off the top), it shrinks to fit. Start-up
// does not wait for the frame (without a window manager none ever comes): the game's frames go
// on, and each looks once whether the frame is there, until it is or the wait is over. Without
// a frame there is nothing to fit (the window was placed to fit without one).
void Window::FitFrameOnceFramed() {
    if (!frameFitDeadline_) return;
    Decorations frame = FrameOf(window_);
    bool framed = frame.top || frame.left || frame.bottom || frame.right;
    if (!framed) {
        if (std::chrono::steady_clock::now() >= *frameFitDeadline_) frameFitDeadline_.reset();
        return;
    }
    frameFitDeadline_.reset();
    std::vector<PixelRect> usable = UsableAreas();
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || display >= static_cast<int>(usable.size())) display = 0;
    const PixelRect& area = usable[static_cast<size_t>(display)];
    RememberWindowedPlace();
    if (FitsInside(area, windowed_, frame)) return;
    WindowSize size = FirstWindowSize(area, frame, DisplayDpiScale(display));
    if (size.height > windowed_.height) size = {windowed_.width, windowed_.height};  // only the place was wrong
    WindowState fitted = Centred(area, size, frame, display);
    SDL_SetWindowSize(window_, fitted.width, fitted.height);
    MoveFrameTo(fitted.x, fitted.y);
    windowed_ = fitted;
    UpdateSize();
}

// A new window is placed by its frame's corner, but SDL moves a framed window by its inside.
void Window::MoveFrameTo(int x, int y) {
    Decorations frame = FrameOf(window_);
    SDL_SetWindowPosition(window_, x + frame.left, y + frame.top);
}

Vec2 Window::PointToDrawable(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return {x * static_cast<float>(drawableW_) / static_cast<float>(w > 0 ? w : 1),
            y * static_cast<float>(drawableH_) / static_cast<float>(h > 0 ? h : 1)};
}

bool Window::minimized() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

std::string Window::GlDescription() const {
    auto str = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    const char* driver = SDL_GetCurrentVideoDriver();
    return str(GL_RENDERER) + ", OpenGL " + str(GL_VERSION) + " on " + (driver ? driver : "?");
}

bool Window::HandleEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return false;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateSize();
            RememberWindowedPlace();
            break;
        case SDL_WINDOWEVENT_MOVED:
            RememberWindowedPlace();
            break;
        default:
            break;
    }
    return true;
}

// Only an ordinary window's size and place are remembered: not fullscreen, maximised or minimised.
void Window::RememberWindowedPlace() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w < kMinimumWindowWidth || h < kMinimumWindowHeight) return;
    // SDL reports where the inside of the window is; the frame's corner is what a window asks for.
    SDL_GetWindowPosition(window_, &x, &y);
    Decorations frame = FrameOf(window_);
    windowed_.x = x - frame.left;
    windowed_.y = y - frame.top;
    windowed_.width = w;
    windowed_.height = h;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0) windowed_.display = display;
}

void Window::ToggleFullscreen() {
    frameFitDeadline_.reset();  // the player's choice of size comes first
    bool full = fullscreen();
    if (!full) RememberWindowedPlace();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Without a window manager nothing gives the old size back; do it here (harmless with one).
    if (full) {
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        MoveFrameTo(windowed_.x, windowed_.y);
    }
    UpdateSize();
}

void Window::Resize(int width, int height) {
    frameFitDeadline_.reset();
    if (fullscreen()) ToggleFullscreen();
    SDL_SetWindowSize(window_, width, height);
    UpdateSize();
    RememberWindowedPlace();
}

void Window::UpdateSize() {
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    if (drawableW_ <= 0 || drawableH_ <= 0) return;  // minimised: keep the last size
    viewport_ = FitViewport(drawableW_, drawableH_);
    Screen::SetSize(viewport_.width, viewport_.height);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    float scale = w > 0 ? static_cast<float>(drawableW_) / static_cast<float>(w) : 1.0f;
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::dpi = ddpi * scale;
    else
        Screen::dpi = 96 * scale;
}

void Window::SetSwapInterval(int interval) {
    SDL_GL_SetSwapInterval(interval);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

WindowState Window::CurrentState() const {
    WindowState s = windowed_;
    s.fullscreen = fullscreen();
    return s;
}

void Window::SaveState() const {
    if (statePath_.empty()) return;
    std::string error;
    if (!WriteWindowState(statePath_, CurrentState(), error)) Log::Warning(error);
}

}  // namespace engine::sdl
