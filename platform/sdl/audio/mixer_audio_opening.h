// Opening the audio output off the main thread: SDL's probing of the sound servers can take a
// tenth of a second, which start-up should not wait for. The game plays on the silent device
// meanwhile; once the output is open it takes over the voices playing, and they are heard.
#pragma once

#include <future>
#include <memory>

namespace engine::sdl {

class MixerAudioDevice;

class MixerAudioOpening {
public:
    // Starts opening the output on a worker thread.
    MixerAudioOpening();
    // Waits for the worker (a device opened but never installed is closed).
    ~MixerAudioOpening();
    MixerAudioOpening(const MixerAudioOpening&) = delete;
    MixerAudioOpening& operator=(const MixerAudioOpening&) = delete;

    // Once the output is open, makes it the engine's device with the voices playing now, and
    // returns true (once). False while it is still opening, and after a failure (logged).
    bool InstallIfReady();
    // Waits for the opening to finish and installs the device if there is one.
    bool InstallNow();
    bool pending() const { return opening_.valid(); }

private:
    bool Install();
    std::future<std::unique_ptr<MixerAudioDevice>> opening_;
};

}  // namespace engine::sdl
