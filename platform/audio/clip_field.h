// Clip fields of components: a scene names a clip ("boom"), the field holds the rendered clip.
#pragma once

#include "platform/audio/audio_library.h"
#include "platform/reflection.h"

namespace engine {

template <>
struct Codec<AudioClipPtr> {
    static json To(const AudioClipPtr& clip) { return clip ? json(clip->name()) : json(nullptr); }
    static void From(AudioClipPtr& clip, const json& j) {
        if (j.is_null()) {
            clip = nullptr;
            return;
        }
        if (!j.is_string()) throw ReflectionError("expected a sound name");
        clip = AudioLibrary::Clip(j.get<std::string>());
    }
};

// A list of clips renders its missing clips side by side before it is filled.
template <>
struct Codec<std::vector<AudioClipPtr>> {
    static json To(const std::vector<AudioClipPtr>& clips) {
        json out = json::array();
        for (auto& c : clips) out.push_back(Codec<AudioClipPtr>::To(c));
        return out;
    }
    static void From(std::vector<AudioClipPtr>& clips, const json& j) {
        if (!j.is_array()) throw ReflectionError("expected a list of sound names");
        std::vector<std::string> names;
        for (auto& e : j)
            if (e.is_string()) names.push_back(e.get<std::string>());
        AudioLibrary::Prefetch(names);
        std::vector<AudioClipPtr> out;
        out.reserve(j.size());
        for (auto& e : j) {
            out.emplace_back();
            Codec<AudioClipPtr>::From(out.back(), e);
        }
        clips = std::move(out);
    }
};

}  // namespace engine
