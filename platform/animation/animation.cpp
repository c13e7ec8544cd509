// The legacy animation player.
#include "platform/animation/animation.h"

#include <algorithm>

#include "platform/animation/animation_library.h"
#include "platform/animation/animation_runner.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/reflection.h"

namespace engine {

// Accepts a name only if it is the default clip or in the list, then asks the library for it. An
// unlisted name logs a warning and a clip the library refuses logs an error, both giving null. An
// empty name gives null without a log entry, so a player with no default clip stays quiet.
std::shared_ptr<const AnimationClip> Animation::Load(const std::string& name) {
    if (name.empty()) return nullptr;
    if (name != clip && std::find(clips.begin(), clips.end(), name) == clips.end()) {
        Log::Warning("animation on '" + gameObject()->Path() + "' has no clip '" + name + "'");
        return nullptr;
    }
    try {
        return AnimationLibrary::Clip(name);
    } catch (const AnimationError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

bool Animation::Play() {
    return Play(clip);
}

bool Animation::Play(const std::string& name) {
    // A clip that is still fading does not pass this test, so asking for it again starts it anew.
    if (playback_.IsPlaying() && playback_.state() == name && !playback_.IsFading()) return true;
    auto c = Load(name);
    if (!c) return false;
    playback_.Play(c, name, 1, 0, isActiveAndEnabled());
    return true;
}

// Has no check for a clip that is already playing, unlike Play: naming the current clip starts it
// again.
bool Animation::CrossFade(const std::string& name, float fadeLength) {
    auto c = Load(name);
    if (!c) return false;
    playback_.CrossFade(c, name, 1, fadeLength, isActiveAndEnabled());
    return true;
}

void Animation::Rewind() {
    if (!playback_.clip()) return;
    // Copied, so the name does not depend on the playback's state while Play changes it.
    std::string name = playback_.state();
    // Goes straight to the playback, because Play(name) would return early for a clip that is
    // already running.
    if (auto c = Load(name)) playback_.Play(c, name, 1, 0, isActiveAndEnabled());
}

void Animation::Stop() {
    playback_.Stop();
}

void Animation::Awake() {
    // Capture the default pose of every clip before any of them plays.
    std::vector<std::string> all = clips;
    if (!clip.empty()) all.push_back(clip);
    // A clip that cannot be loaded is logged and skipped; the others are still bound.
    for (auto& name : all)
        if (auto c = Load(name)) playback_.Bind(*c);
}

void Animation::OnEnable() {
    // The callback captures this, so it has to stay paired with the removal in OnDisable. While
    // the component is disabled its clip does not advance.
    AnimationRunner::Add(this, [this] { Step(); });
    // A playback that already holds a clip is left alone, so enabling the player again does not
    // replace that clip with the default one.
    if (playAutomatically && !playback_.clip() && !clip.empty()) Play();
}

void Animation::OnDisable() {
    AnimationRunner::Remove(this);
}

void Animation::Step() {
    playback_.Advance(Time::deltaTime);
}

}  // namespace engine

using engine::Animation;
using engine::json;

RW_COMPONENT(Animation) {
    r.Base<engine::Behaviour>()
        .Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Property<bool>(
            "isPlaying", [](const Animation& a) { return a.isPlaying(); }, nullptr)
        .Operation("Play", 0,
                   [](Animation& a, const std::vector<json>& args) -> json {
                       if (args.empty()) return a.Play();
                       if (args.size() != 1 || !args[0].is_string())
                           throw engine::ReflectionError("Play takes an optional clip name");
                       return a.Play(args[0].get<std::string>());
                   })
        .Operation("CrossFade", 2,
                   [](Animation& a, const std::vector<json>& args) -> json {
                       // The fade length is required here; the default of 0.3 seconds applies to
                       // C++ callers only.
                       if (args.size() != 2 || !args[0].is_string() || !args[1].is_number())
                           throw engine::ReflectionError("CrossFade takes a clip name and a fade length");
                       return a.CrossFade(args[0].get<std::string>(), args[1].get<float>());
                   })
        .Operation("Rewind", &Animation::Rewind)
        .Operation("Stop", &Animation::Stop)
        .Operation("IsPlaying", 1, [](Animation& a, const std::vector<json>& args) -> json {
            if (args.size() != 1 || !args[0].is_string())
                throw engine::ReflectionError("IsPlaying takes a clip name");
            return a.IsPlaying(args[0].get<std::string>());
        });
}
