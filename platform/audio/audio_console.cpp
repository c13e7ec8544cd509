// Console commands that show what the audio device plays and which sounds exist.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_library.h"
#include "platform/console.h"

namespace engine {
namespace {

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

SilentAudioDevice& Tracker() {
    SilentAudioDevice* s = Audio::Silent();
    if (!s) throw ConsoleError("the audio device '" + Audio::Device().Name() + "' keeps no record");
    return *s;
}

const char* kUsage = "audio playing | audio played [N] | audio clips | audio device";

const bool registered = [] {
    Console::Register("audio", kUsage, [](const std::vector<std::string>& a) -> json {
        if (a.empty()) throw ConsoleError(std::string("usage: ") + kUsage);
        if (a[0] == "device" && a.size() == 1) return {{"device", Audio::Device().Name()}};
        if (a[0] == "clips" && a.size() == 1) return {{"clips", AudioLibrary::RecipeNames()}};
        if (a[0] == "playing" && a.size() == 1) {
            json list = json::array();
            for (auto& r : Tracker().Playing()) list.push_back(ToJson(r));
            return {{"playing", list}};
        }
        if (a[0] == "played" && a.size() <= 2) {
            size_t count = 20;
            if (a.size() == 2) {
                try {
                    size_t used = 0;
                    long n = std::stol(a[1], &used);
                    if (used != a[1].size() || n <= 0) throw std::invalid_argument(a[1]);
                    count = static_cast<size_t>(n);
                } catch (const std::exception&) {
                    throw ConsoleError("N must be a positive whole number, got '" + a[1] + "'");
                }
            }
            const auto& history = Tracker().Played();
            json list = json::array();
            size_t from = history.size() > count ? history.size() - count : 0;
            for (size_t i = from; i < history.size(); ++i) list.push_back(ToJson(history[i]));
            return {{"played", list}};
        }
        throw ConsoleError(std::string("usage: ") + kUsage);
    });
    return true;
}();

}  // namespace
}  // namespace engine
