/*
 * Turns the command line into an Options value or throws UsageError with the text to print.
 * Arguments are read from left to right, each branch checking its own value, and a repeated option
 * overrides the earlier one. Rules about combinations are applied after the last argument, so the
 * order in which options are typed does not matter to them.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/device.h"

namespace {

// "WIDTHxHEIGHT" with whole numbers no smaller than the window's minimum of 180 x 360.
void ParseWindowSize(const std::string& v, Options& o) {
    // Builds the error but leaves the throwing to the callers, so every refusal of a size carries
    // the same message.
    auto fail = [&] {
        return UsageError{"--window needs WIDTHxHEIGHT in screen points, at least 180x360 and at most 16384x16384, "
                          "got '" + v + "'"};
    };
    size_t x = v.find_first_of("xX");
    // Both sides of the x must have at least one character, which also means the helper below
    // never passes an empty string to stoi.
    if (x == std::string::npos || x == 0 || x + 1 >= v.size()) throw fail();
    auto number = [&](const std::string& part) {
        // Five digits at most keep stoi from overflowing; 99999 passes here and is refused by the
        // range check below. Signs, spaces and a second x are refused as non-digits. The parameter
        // is unsigned char because isdigit is undefined for negative values.
        if (part.size() > 5 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }))
            throw fail();
        return std::stoi(part);
    };
    int w = number(v.substr(0, x)), h = number(v.substr(x + 1));
    // Applied before either field is written, so a refused size leaves the options untouched.
    if (w < 180 || h < 360 || w > 16384 || h > 16384) throw fail();
    o.windowWidth = w;
    o.windowHeight = h;
}

}  // namespace

std::string UsageText() {
    return "Usage: roadwatch [options]\n"
           "  --headless            run without a window (for scripts, tests and bots)\n"
           "  --script FILE         run automation console commands from FILE (- for standard input)\n"
           "  --seed N              seed the random source so a run can be repeated\n"
           "  --data-dir DIR        keep progress, logs and the window state in DIR instead of the XDG folders\n"
           "  --lang NAME           use this language (English, Russian) instead of the system's\n"
           "  --server URL          game server address\n"
           "  --scene NAME          open this scene after start-up instead of the first screen\n"
           "  --screenshot FILE     write a PNG of the frame shown after --after seconds, then exit\n"
           "  --after SECONDS       game time before the screenshot (default 1)\n"
           "  --window WIDTHxHEIGHT open the window at this size in screen points (e.g. 540x1080)\n"
           "  --fullscreen          open the window fullscreen (F11 switches)\n"
           "  --autoplay            let a bot play shifts from the current profile and print what happened\n"
           "  --shifts N            shifts the bot plays (default 3)\n"
           "  --help                show this text\n"
           "  --version             show the version\n";
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    // Takes the index by reference and moves it on to the value, so the main loop does not read
    // that word as an option. Empty values are refused because an empty string in Options means
    // that the option was not given.
    auto value = [&](int& i, std::string_view name) -> std::string {
        if (i + 1 >= argc || std::string_view(argv[i + 1]).empty())
            throw UsageError{"option " + std::string(name) + " needs a value"};
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            o.script = value(i, a);
        } else if (a == "--seed") {
            std::string v = value(i, a);
            char* end = nullptr;
            // strtoull sets errno on overflow but does not clear it on success, so an old error
            // would otherwise be taken for a new one.
            errno = 0;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // *end is nonzero when text follows the digits, as in 12x. The first character is
            // tested separately because strtoull accepts a minus sign and wraps the value round
            // instead of failing.
            if (errno || !end || *end || v[0] == '-') throw UsageError{"--seed needs a non-negative integer, got '" + v + "'"};
            o.seed = n;
        } else if (a == "--data-dir") {
            o.dataDir = value(i, a);
        } else if (a == "--lang") {
            o.lang = value(i, a);
            // The lookup here only validates. The text is stored as typed, and
            // GameRunner::Configure converts it to the language name again.
            if (engine::Device::LanguageNameFromTag(o.lang) == "Unknown")
                throw UsageError{"--lang needs a language name or code (English, Russian, en, ru), got '" +
                                 o.lang + "'"};
        } else if (a == "--server") {
            o.server = value(i, a);
            // Only the scheme at the start is checked, and in lower case; the rest of the address
            // is stored as given.
            if (o.server.rfind("http://", 0) != 0 && o.server.rfind("https://", 0) != 0)
                throw UsageError{"--server needs an http:// or https:// address, got '" + o.server + "'"};
        } else if (a == "--scene") {
            o.scene = value(i, a);
            // A scene name, not a path: it is looked up under content/scenes/.
            bool plain = std::all_of(o.scene.begin(), o.scene.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '_' || c == '-' || c == ' ';
            });
            if (!plain) throw UsageError{"--scene needs a scene name (letters, digits, _ and -), got '" + o.scene + "'"};
        } else if (a == "--screenshot") {
            o.screenshot = value(i, a);
        } else if (a == "--after") {
            std::string v = value(i, a);
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // Trailing text is refused, so 2s is an error while 2 and 0.5 are accepted.
            if (!end || *end || d < 0) throw UsageError{"--after needs a number of seconds, got '" + v + "'"};
            o.screenshotAfter = d;
        } else if (a == "--window") {
            ParseWindowSize(value(i, a), o);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--shifts") {
            std::string v = value(i, a);
            // The length limit keeps stoi in range, and the || below reaches stoi only when all
            // characters are digits. So 0 and 1001 fail on their value, and -5 on its sign.
            bool digits = v.size() <= 4 && std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); });
            if (!digits || std::stoi(v) < 1 || std::stoi(v) > 1000)
                throw UsageError{"--shifts needs a number of shifts from 1 to 1000, got '" + v + "'"};
            o.shifts = std::stoi(v);
            // The default is also 3, so the number alone cannot show whether --shifts was typed.
            // The check after the loop needs to know.
            o.shiftsGiven = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            throw UsageError{"unknown option '" + std::string(a) + "'"};
        }
    }
    // From here on every argument has been seen, so --shifts 5 --autoplay is as good as the
    // reverse order.
    if (o.shiftsGiven && !o.autoplay) throw UsageError{"--shifts is for --autoplay"};
    if (o.autoplay && !o.script.empty()) throw UsageError{"--autoplay and --script both drive the game; give one of them"};
    if (o.autoplay && !o.scene.empty())
        throw UsageError{"--autoplay plays from the profile screen; leave out --scene"};
    if (o.autoplay && !o.screenshot.empty()) throw UsageError{"--autoplay and --screenshot do not go together"};
    return o;
}
