// Reading and writing the remembered window state.
#include "platform/sdl/window_state.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/json.h"
#include "platform/sdl/window_placement.h"

namespace engine::sdl {
namespace fs = std::filesystem;

std::string DefaultWindowStatePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset and falls through to HOME.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "roadwatch" / "window.json").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".config" / "roadwatch" / "window.json").string();
    return "";
}

std::optional<WindowState> ReadWindowState(const std::string& path, std::string& warning) {
    warning.clear();
    std::error_code ec;
    // An empty path, as DefaultWindowStatePath may give, or a missing file leaves the warning
    // empty, so a first run stays quiet.
    if (path.empty() || !fs::exists(path, ec)) return std::nullopt;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        warning = "cannot read the window state " + path;
        return std::nullopt;
    }
    // With exceptions turned off, bad text comes back as a discarded value, tested next; an empty
    // file ends there too.
    json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        warning = "the window state " + path + " is not a JSON object; it is ignored";
        return std::nullopt;
    }
    WindowState s;
    // Each name is paired with the member it fills; a failure part-way returns nothing, so a
    // half-filled state never gets out.
    for (auto [name, field] : {std::pair{"display", &s.display}, std::pair{"x", &s.x}, std::pair{"y", &s.y},
                               std::pair{"width", &s.width}, std::pair{"height", &s.height}}) {
        auto it = j.find(name);
        // A number written with a fraction, such as 540.0, is refused as well.
        if (it == j.end() || !it->is_number_integer()) {
            warning = "the window state " + path + " has no whole number \"" + name + "\"; it is ignored";
            return std::nullopt;
        }
        long long v = it->get<long long>();
        // Checked while still a long long, before narrowing to int; the limit also keeps sums such
        // as x plus width in FitsInside far from overflow.
        if (v < -1000000 || v > 1000000) {
            warning = "the window state " + path + " has an impossible \"" + name + "\"; it is ignored";
            return std::nullopt;
        }
        *field = static_cast<int>(v);
    }
    auto full = j.find("fullscreen");
    if (full == j.end() || !full->is_boolean()) {
        warning = "the window state " + path + " has no true or false \"fullscreen\"; it is ignored";
        return std::nullopt;
    }
    s.fullscreen = full->get<bool>();
    // Only the display's lower bound can be tested here; RestoredPlacement compares it with the
    // displays present.
    if (s.display < 0 || s.width < kMinimumWindowWidth || s.height < kMinimumWindowHeight) {
        warning = "the window state " + path + " has a display or size out of range; it is ignored";
        return std::nullopt;
    }
    return s;
}

bool WriteWindowState(const std::string& path, const WindowState& state, std::string& error) {
    error.clear();
    std::error_code ec;
    fs::path file(path);
    // A folder that cannot be made shows up as a failed open below, which sets the error.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    json j = {{"display", state.display}, {"x", state.x},          {"y", state.y},
              {"width", state.width},     {"height", state.height}, {"fullscreen", state.fullscreen}};
    // Written beside and moved over, so a run stopped half-way never leaves half a file.
    fs::path temporary = file;
    // Appended to the full name (window.json.new), so both files share a folder and the rename
    // replaces the old one in place.
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << j.dump(2) << "\n";
        if (!out) {
            error = "cannot write the window state " + temporary.string();
            return false;
        }
    }
    // The stream's block has ended, so the file is closed before it is moved.
    fs::rename(temporary, file, ec);
    if (ec) {
        // The message is built before the clean-up, because remove overwrites the same error code.
        error = "cannot write the window state " + path + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace engine::sdl
