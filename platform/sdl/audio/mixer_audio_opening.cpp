// The audio output opened on a worker thread and installed on the main thread.
#include "platform/sdl/audio/mixer_audio_opening.h"

#include "platform/audio/audio.h"
#include "platform/log.h"
#include "platform/sdl/audio/mixer_audio.h"

namespace engine::sdl {

// The async policy makes the work start on its own thread at once. An exception from the device's
// constructor is kept in the future and thrown again in Install.
MixerAudioOpening::MixerAudioOpening()
    : opening_(std::async(std::launch::async, [] { return std::make_unique<MixerAudioDevice>(); })) {}

MixerAudioOpening::~MixerAudioOpening() {
    if (opening_.valid()) opening_.wait();
}

bool MixerAudioOpening::InstallIfReady() {
    // Validity comes first, since an empty future must not be waited on. The zero timeout only
    // polls.
    if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    return Install();
}

bool MixerAudioOpening::InstallNow() {
    return opening_.valid() && Install();
}

bool MixerAudioOpening::Install() {
    try {
        // get() empties the future whether it returns or throws, so a failure is logged once and
        // pending() turns false.
        Audio::SetDevice(opening_.get(), true);
    } catch (const std::exception& e) {
        Log::Warning(std::string("Sound: ") + e.what() + "; the game plays silently");
        return false;
    }
    LogMixerAudioOutput();
    return true;
}

}  // namespace engine::sdl
