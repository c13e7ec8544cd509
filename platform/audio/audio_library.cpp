/*
 * Hands out shared, immutable clips by name from one map that lasts for the whole run. A name
 * missing from the map leads to its recipe file, and LoadRecipe then either loads the rendered
 * cache file or synthesizes the sound. Find does this for one name and Prefetch for many on worker
 * threads, while Clip turns a missing recipe into an error. The map has no lock: workers fill only
 * their own slots, and the calling thread alone stores the results.
 */
#include "platform/audio/audio_library.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/audio/synth/recipe.h"
#include "platform/audio/synth/renderer.h"
#include "platform/audio/sound_cache.h"
#include "platform/json.h"
#include "platform/paths.h"

namespace engine {
namespace {

std::map<std::string, AudioClipPtr>& Cache() {
    static std::map<std::string, AudioClipPtr> cache;
    return cache;
}

// Clips longer than this (the music) play from their cache file instead of memory.
constexpr double kLibraryStreamSeconds = 10;

// The clip of a recipe: from the build's cache when it was rendered from this very text, else
// synthesized now.
AudioClipPtr LoadRecipe(const std::string& name, const std::string& path) {
    // Read as binary so that the hash is taken over the file's exact bytes, without newline
    // translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioError("sound recipe '" + name + "': cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string cachePath = SoundCache::PathFor(name);
    // An edited recipe hashes differently, so a cache file rendered from the older text is passed
    // over and the sound is synthesized.
    if (auto header = SoundCache::ReadHeader(cachePath);
        header && header->recipeHash == SoundCache::RecipeHash(text.str())) {
        // At 44100 Hz the limit is 441000 frames: a clip of exactly that length stays in memory,
        // one frame more is streamed.
        bool stream = static_cast<double>(header->frames) > kLibraryStreamSeconds * header->sampleRate;
        return std::make_shared<const AudioClip>(SoundCache::Load(name, cachePath, *header, stream));
    }
    return std::make_shared<const AudioClip>(AudioLibrary::RenderRecipeText(name, path, text.str()));
}

}  // namespace

// Names become file paths, so "." and ".." segments are refused to keep them under the sounds
// folder. "music/patrol" passes, "a//b" fails on its empty segment. The trailing slash needs its
// own test because getline yields no empty last segment for "a/".
bool AudioLibrary::ValidName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::string segment;
    std::istringstream in(name);
    while (std::getline(in, segment, '/')) {
        if (segment.empty() || segment == "." || segment == "..") return false;
        // isalnum is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes; hence unsigned char.
        for (unsigned char c : segment)
            if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    }
    return true;
}

AudioClip AudioLibrary::RenderRecipeText(const std::string& name, const std::string& path,
                                         const std::string& text) {
    json source;
    try {
        source = json::parse(text);
    } catch (const json::parse_error& e) {
        throw AudioError("sound recipe '" + name + "': " + path + ": " + e.what());
    }
    return synth::Render(synth::ParseRecipe(name, source));
}

std::string AudioLibrary::RecipePath(const std::string& name) {
    return Paths::Content() + "/sounds/" + name + ".json";
}

AudioClipPtr AudioLibrary::Find(const std::string& name) {
    auto& cache = Cache();
    // The map comes before the file, so a clip put in with Add wins over a recipe of the same
    // name.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!ValidName(name)) return nullptr;
    std::string path = RecipePath(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    AudioClipPtr clip = LoadRecipe(name, path);
    // Reached only when loading succeeded. A broken recipe throws above and a missing one returns
    // null, and neither is remembered, so a later call looks at the file again.
    cache[name] = clip;
    return clip;
}

AudioClipPtr AudioLibrary::Clip(const std::string& name) {
    if (!ValidName(name)) throw AudioError("bad sound name '" + name + "'");
    AudioClipPtr clip = Find(name);
    if (!clip) throw AudioError("no sound '" + name + "' (no recipe " + RecipePath(name) + ")");
    return clip;
}

// Looks only for the file and does not read it, so a recipe that fails to render still counts as
// existing.
bool AudioLibrary::Exists(const std::string& name) {
    if (Cache().count(name)) return true;
    std::error_code ec;
    return ValidName(name) && std::filesystem::is_regular_file(RecipePath(name), ec);
}

void AudioLibrary::Add(AudioClip clip) {
    // Copied, because the clip that owns the name is moved away in the next statement. Pointers to
    // a replaced clip stay valid for their holders.
    std::string name = clip.name();
    Cache()[name] = std::make_shared<const AudioClip>(std::move(clip));
}

std::vector<std::string> AudioLibrary::RecipeNames() {
    std::vector<std::string> names;
    std::filesystem::path root = Paths::Content() + "/sounds";
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return names;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::filesystem::path rel = std::filesystem::relative(it->path(), root);
        // "music/patrol.json" becomes "music/patrol"; generic_string then gives "/" as the
        // separator on every platform.
        rel.replace_extension();
        std::string name = rel.generic_string();
        // Leaving out names that break the rules keeps LoadAll from failing on a stray file, as
        // Prefetch throws for such names.
        if (ValidName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void AudioLibrary::Prefetch(const std::vector<std::string>& names) {
    std::vector<std::string> todo;
    for (const std::string& name : names) {
        if (!ValidName(name)) throw AudioError("bad sound name '" + name + "'");
        // Duplicates are dropped so that two workers do not render the same sound.
        if (!Cache().count(name) && std::find(todo.begin(), todo.end(), name) == todo.end())
            todo.push_back(name);
    }
    if (todo.empty()) return;
    std::vector<AudioClipPtr> clips(todo.size());
    std::vector<std::exception_ptr> errors(todo.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment gives each index to one worker, so `clips` and `errors` need no
        // lock.
        for (size_t i; (i = next++) < todo.size();) {
            try {
                std::string path = RecipePath(todo[i]);
                std::error_code ec;
                if (!std::filesystem::is_regular_file(path, ec))
                    throw AudioError("no sound '" + todo[i] + "' (no recipe " + path + ")");
                clips[i] = LoadRecipe(todo[i], path);
            } catch (...) {
                // An exception that left a thread's function would end the program, so it is kept
                // for the calling thread.
                errors[i] = std::current_exception();
            }
        }
    };
    // 3 names on 16 cores use 3 threads, 20 names use 8. hardware_concurrency may return 0, which
    // counts as 1.
    size_t threads = std::min<size_t>({todo.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Stored before any error is rethrown, so one broken recipe does not lose the sounds that did
    // load.
    for (size_t i = 0; i < todo.size(); ++i)
        if (clips[i]) Cache()[todo[i]] = clips[i];
    // Goes by position in the list, so the error reported does not depend on which thread failed
    // first.
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
}

void AudioLibrary::LoadAll() {
    Prefetch(RecipeNames());
}

void AudioLibrary::Clear() {
    Cache().clear();
}
size_t AudioLibrary::CachedCount() {
    return Cache().size();
}

}  // namespace engine
