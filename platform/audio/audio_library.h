// Clips by name (main thread; Prefetch uses worker threads of its own). A clip named NAME comes from the
// recipe content/sounds/NAME.json the first time it is asked for: loaded from the build's sound cache
// (16-bit files rendered at build time; long clips such as music stream from there) when the cache
// was made from the recipe as it is now, else synthesized. Clips made in code can be added under any name.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_error.h"

namespace engine {

class AudioLibrary {
public:
    // The clip; throws AudioError when there is no such recipe or the recipe is broken
    // (the message names the recipe).
    static AudioClipPtr Clip(const std::string& name);
    // The clip, or null when there is no recipe of that name; a broken recipe still throws.
    static AudioClipPtr Find(const std::string& name);
    static bool Exists(const std::string& name);

    // A clip made in code; it takes the place of a recipe of the same name.
    static void Add(AudioClip clip);
    // The names of every recipe under content/sounds/ ("boom", "music/patrol"), sorted.
    static std::vector<std::string> RecipeNames();
    // Renders the named clips that are not cached yet, several at a time on worker threads.
    // Throws the error of the first broken or missing one (in the order given).
    static void Prefetch(const std::vector<std::string>& names);
    // Prefetches every recipe (tests, benchmarks).
    static void LoadAll();
    // Forgets every clip (tests, content reloads).
    static void Clear();
    static size_t CachedCount();

    // Synthesizes a recipe from its text (the build's cache step, and recipes without a cache);
    // throws AudioError naming the recipe when it is broken.
    static AudioClip RenderRecipeText(const std::string& name, const std::string& path, const std::string& text);

    // Names are letters, digits, "_", "-" and "." in segments separated by "/".
    static bool ValidName(const std::string& name);
    static std::string RecipePath(const std::string& name);
};

}  // namespace engine
