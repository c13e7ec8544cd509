#include "platform/audio/audio.h"

#include "platform/clock.h"
#include "platform/frame_hook.h"

namespace engine {
namespace {
// Never destroyed: sources may stop their voices while statics are torn down at exit.
std::unique_ptr<AudioDevice>& Slot() {
    static auto* slot = new std::unique_ptr<AudioDevice>(std::make_unique<SilentAudioDevice>());
    return *slot;
}
// Advances the device's voices at the start of every frame.
FrameHook& DeviceHook() {
    static auto* hook = new FrameHook([] { Audio::Device().Advance(Time::unscaledDeltaTime); });
    return *hook;
}
}  // namespace

AudioDevice& Audio::Device() {
    return *Slot();
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device, bool keepVoices) {
    std::unique_ptr<AudioDevice> next = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
    if (keepVoices)
        next->voices().TakeOver(Slot()->voices());
    else
        Slot()->StopAll();
    Slot() = std::move(next);
}

void Audio::EnsureFrameHook() {
    DeviceHook().Ensure();
}

}  // namespace engine
