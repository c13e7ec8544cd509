#include "platform/audio/audio.h"

#include "platform/clock.h"
#include "platform/object.h"

namespace engine {
namespace {
// Never destroyed: sources may stop their voices while statics are torn down at exit.
std::unique_ptr<AudioDevice>& Slot() {
    static auto* slot = new std::unique_ptr<AudioDevice>(std::make_unique<SilentAudioDevice>());
    return *slot;
}
std::weak_ptr<char>& HookToken() {
    static std::weak_ptr<char> token;
    return token;
}
}  // namespace

AudioDevice& Audio::Device() {
    return *Slot();
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    Slot()->StopAll();
    Slot() = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

SilentAudioDevice* Audio::Silent() {
    return dynamic_cast<SilentAudioDevice*>(Slot().get());
}

void Audio::EnsureFrameHook() {
    if (!HookToken().expired()) return;
    // The token lives in the world's copy of the hook and expires with that world.
    auto token = std::make_shared<char>(0);
    HookToken() = token;
    World::Current().AddFrameStartHook([token] { Audio::Device().Advance(Time::unscaledDeltaTime); });
}

}  // namespace engine
