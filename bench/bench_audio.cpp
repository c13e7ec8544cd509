// The sound library at start: every recipe loaded from the build's sound cache (16-bit files,
// music streamed), against synthesizing every recipe as the game once did while it started.
// Counters give the bytes of samples held in memory afterwards (from the cache none: an effect's
// samples are read when it is first played).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/audio/audio_library.h"
#include "platform/paths.h"

namespace {

double HeldMegabytes() {
    double bytes = 0;
    for (const auto& name : engine::AudioLibrary::RecipeNames())
        if (auto clip = engine::AudioLibrary::Find(name)) bytes += static_cast<double>(clip->memoryBytes());
    return bytes / (1 << 20);
}

void BM_SoundsFromTheCache(benchmark::State& state) {
    for (auto _ : state) {
        engine::AudioLibrary::Clear();
        engine::AudioLibrary::LoadAll();
    }
    state.counters["held_MB"] = HeldMegabytes();
    state.SetLabel("what start-up does now");
    engine::AudioLibrary::Clear();
}
BENCHMARK(BM_SoundsFromTheCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoundsSynthesized(benchmark::State& state) {
    // An empty built-content folder: no cache, every recipe is rendered.
    auto empty = std::filesystem::temp_directory_path() / ("rw-bench-nocache-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    engine::Paths::SetBuiltContent(empty.string());
    for (auto _ : state) {
        engine::AudioLibrary::Clear();
        engine::AudioLibrary::LoadAll();
    }
    state.counters["held_MB"] = HeldMegabytes();
    state.SetLabel("the old start-up path, for comparison");
    engine::AudioLibrary::Clear();
    engine::Paths::SetBuiltContent("");
    std::filesystem::remove_all(empty);
}
BENCHMARK(BM_SoundsSynthesized)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
