// Rendered sounds kept as files, so that the game loads its clips instead of synthesizing them
// at start: a 16-bit PCM WAV file per recipe (playable by any tool), with a chunk holding a hash
// of the recipe's text, so a cache older than its recipe is never used. The build writes them
// under the built content folder (sounds/NAME.wav).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio/audio_clip.h"

namespace engine {

class SoundCache {
public:
    struct Header {
        int channels = 1;
        int sampleRate = AudioClip::kSampleRate;
        size_t frames = 0;
        size_t dataOffset = 0;  // bytes from the start of the file to the first sample
        std::uint64_t recipeHash = 0;
    };

    // Where the cached clip of recipe `name` lives: BUILT_CONTENT/sounds/NAME.wav.
    static std::string PathFor(const std::string& name);
    // A hash of a recipe's text (64-bit FNV-1a).
    static std::uint64_t RecipeHash(const std::string& recipeText);
    // Writes `clip` with the hash; throws AudioError naming the file when it cannot.
    static void Write(const std::string& path, const AudioClip& clip, std::uint64_t recipeHash);
    // The header of a cache file; none when the file is missing, not one of ours, or damaged
    // (shorter than its header says).
    static std::optional<Header> ReadHeader(const std::string& path);
    // The clip from a cache file: streamed from the file when `stream`, else played from memory
    // once its samples are read at its first use.
    static AudioClip Load(const std::string& name, const std::string& path, const Header& header, bool stream);
};

}  // namespace engine
