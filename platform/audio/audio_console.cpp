// Console commands that show what the audio device plays and which sounds exist.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_library.h"
#include "platform/console.h"

namespace engine {
namespace {

// Registers the console commands "audio" and "sounds" while the program's statics are initialized,
// so no other code has to call in here. Each command checks its arguments, reads the current
// device's voice tracker, the device or the library, and answers with JSON. "sounds [N]" gives the
// same answer as "audio played [N]". Bad arguments end in a ConsoleError.
const char* StateName(VoiceRecord::State s) {
    switch (s) {
        case VoiceRecord::State::Playing:
            return "playing";
        case VoiceRecord::State::Finished:
            return "finished";
        case VoiceRecord::State::Stopped:
            return "stopped";
    }
    return "";
}

json ToJson(const VoiceRecord& r) {
    return {{"clip", r.clip},
            {"source", r.source},
            {"bus", r.bus == AudioBus::Music ? "music" : "effects"},
            {"loop", r.loop},
            {"oneShot", r.oneShot},
            {"volume", r.volume},
            {"muted", r.muted},
            {"startedAt", r.startedAt},
            {"playedFor", r.playedFor},
            {"position", r.position},
            {"loops", r.loops},
            {"state", StateName(r.state)}};
}

// Asked for anew each time, because Audio::SetDevice can replace the device and a kept reference
// would then point at the old tracker.
VoiceTracker& Tracker() {
    return Audio::Voices();
}

// The latest `count` voices started, oldest first.
json Played(size_t count) {
    const auto& history = Tracker().Played();
    json list = json::array();
    // With 25 records and a count of 20 this starts at 5. With 3 records the subtraction would
    // wrap around, as the sizes are unsigned, so it starts at 0.
    size_t from = history.size() > count ? history.size() - count : 0;
    for (size_t i = from; i < history.size(); ++i) list.push_back(ToJson(history[i]));
    return {{"played", list}};
}

size_t CountArgument(const std::string& text) {
    try {
        size_t used = 0;
        long n = std::stol(text, &used);
        // stol stops at the first character it cannot use: for "5x" it uses 1 of 2 characters, and
        // the text is refused. This throw, like stol's own for non-numbers and overflow, is turned
        // into the ConsoleError below.
        if (used != text.size() || n <= 0) throw std::invalid_argument(text);
        return static_cast<size_t>(n);
    } catch (const std::exception&) {
        throw ConsoleError("N must be a positive whole number, got '" + text + "'");
    }
}

constexpr size_t kDefaultCount = 20;
const char* kUsage = "audio playing | audio played [N] | audio clips | audio device";

const bool audioCommandsRegistered = [] {
    Console::Register("audio", kUsage, [](const std::vector<std::string>& a) -> json {
        // Must stay first, since the tests below read a[0].
        if (a.empty()) throw ConsoleError(std::string("usage: ") + kUsage);
        if (a[0] == "device" && a.size() == 1) return {{"device", Audio::Device().Name()}};
        if (a[0] == "clips" && a.size() == 1) return {{"clips", AudioLibrary::RecipeNames()}};
        if (a[0] == "playing" && a.size() == 1) {
            json list = json::array();
            for (auto& r : Tracker().Playing()) list.push_back(ToJson(r));
            return {{"playing", list}};
        }
        if (a[0] == "played" && a.size() <= 2)
            return Played(a.size() == 2 ? CountArgument(a[1]) : kDefaultCount);
        throw ConsoleError(std::string("usage: ") + kUsage);
    });
    Console::Register("sounds", "sounds [N]", [](const std::vector<std::string>& a) -> json {
        if (a.size() > 1) throw ConsoleError("usage: sounds [N]");
        return Played(a.size() == 1 ? CountArgument(a[0]) : kDefaultCount);
    });
    return true;
}();

}  // namespace
}  // namespace engine
