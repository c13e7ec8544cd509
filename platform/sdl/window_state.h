// The window's remembered state between runs: size, position, display and fullscreen, kept in a
// small JSON file in the XDG config folder ($XDG_CONFIG_HOME/roadwatch/window.json).
#pragma once

#include <optional>
#include <string>

namespace engine::sdl {

struct WindowState {
    int display = 0;                           // SDL's display index
    // The windowed (not fullscreen) place and size, in points: x, y is the top-left corner of the
    // window's frame (where a window is asked to go), width × height the inside of the window.
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

// $XDG_CONFIG_HOME/roadwatch/window.json, else ~/.config/roadwatch/window.json; "" without either.
std::string DefaultWindowStatePath();

// The state in `path`; nothing when there is no file. A damaged file (not JSON, a field missing
// or of the wrong type, a size below the window's minimum) is ignored: nothing is returned and
// `warning` says what is wrong with it.
std::optional<WindowState> ReadWindowState(const std::string& path, std::string& warning);

// Writes the state (making the folder); false with `error` set when it cannot.
bool WriteWindowState(const std::string& path, const WindowState& state, std::string& error);

}  // namespace engine::sdl
