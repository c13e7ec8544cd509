// roadwatch-soundc: renders every sound recipe under CONTENT/sounds into BUILT/sounds/NAME.wav,
// several at a time, skipping the ones whose cache already matches their recipe. A broken or
// silent recipe fails the build with the recipe's name, so a bad sound never reaches a player.
//
//   roadwatch-soundc CONTENT_DIR BUILT_CONTENT_DIR [STAMP_FILE]
#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_library.h"
#include "platform/audio/sound_cache.h"
#include "platform/paths.h"

// Spreads the recipes over a few threads, the main one included, which draw from one list through
// an atomic counter. Each compares the hash of a recipe's text with the one in the built file's
// header and renders only on a difference. Failures are gathered under a lock and printed once all
// threads have joined; a single one gives status 1 and leaves the stamp file unwritten.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: roadwatch-soundc CONTENT_DIR BUILT_CONTENT_DIR [STAMP_FILE]\n";
        return 2;
    }
    engine::Paths::SetContent(argv[1]);
    engine::Paths::SetBuiltContent(argv[2]);
    const std::vector<std::string> names = engine::AudioLibrary::RecipeNames();
    std::atomic<size_t> next{0};
    std::atomic<int> rendered{0};
    std::mutex errorLock;
    std::vector<std::string> errors;
    auto work = [&] {
        // The atomic increment gives each index to exactly one thread, and a thread ends when its
        // index is past the list.
        for (size_t i; (i = next++) < names.size();) {
            const std::string& name = names[i];
            // Caught per recipe, so one bad recipe does not hide faults in the others. An
            // exception leaving a thread would terminate the program.
            try {
                std::string path = engine::AudioLibrary::RecipePath(name);
                std::ifstream in(path, std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                auto hash = engine::SoundCache::RecipeHash(text.str());
                std::string out = engine::SoundCache::PathFor(name);
                if (auto h = engine::SoundCache::ReadHeader(out); h && h->recipeHash == hash) continue;
                engine::AudioClip clip = engine::AudioLibrary::RenderRecipeText(name, path, text.str());
                if (clip.Peak() <= 0) throw std::runtime_error("sound recipe '" + name + "' renders silence");
                engine::SoundCache::Write(out, clip, hash);
                ++rendered;
            } catch (const std::exception& e) {
                std::lock_guard lock(errorLock);
                errors.push_back(e.what());
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1. The
    // main thread works too, so 4 threads means 3 in the pool.
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    for (const auto& e : errors) std::cerr << "roadwatch-soundc: " << e << "\n";
    if (!errors.empty()) return 1;
    std::cout << "roadwatch-soundc: " << rendered << " of " << names.size() << " sounds rendered\n";
    if (argc == 4) std::ofstream(argv[3]) << names.size() << " sounds\n";
    return 0;
}
