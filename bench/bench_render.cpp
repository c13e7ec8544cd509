// Frame cost of the windowed game under the current GL driver (Mesa's software renderer under
// Xvfb in CI): the showcase scene plus 0 or 200 extra cars in rows of eight, world and
// interface drawn into a 540 x 1080 window, waiting for the GPU each frame; a reload of the
// scene on the main thread; and baking the interface fonts. Runs on a display (or Xvfb) or,
// without one, on SDL's offscreen driver; with no OpenGL 3.3 at all it reports an error and is
// skipped. Each line's label names the target the figure is held to. The CPU column counts
// every thread of the process (the software renderer's included), the real column the wall.
// Window set-up and the font upload happen before the timed part.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <memory>
#include <stdexcept>

#include "platform/object.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/world_renderer.h"

namespace {

std::unique_ptr<engine::sdl::Backend> OpenBenchWindow(benchmark::State& state) {
    try {
        engine::sdl::Window::Options options;
        options.requireDisplay = false;  // SDL's offscreen driver renders the same without a display
        options.width = 540;
        options.height = 1080;
        return std::make_unique<engine::sdl::Backend>(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

void AddShowcaseCars(int count) {
    auto car = engine::Resources::LoadTemplate("Showcase/Car");
    for (int i = 0; i < count; ++i) {
        float x = -14.0f + static_cast<float>(i % 8) * 4.0f;
        float z = 8.0f + static_cast<float>(i / 8) * 7.0f;
        engine::Instantiate(*car, {x, 0.75f, z}, engine::Quat::Identity());
    }
}

void BM_ShowcaseFrame(benchmark::State& state) {
    auto backend = OpenBenchWindow(state);
    if (!backend) return;
    engine::World::Reset();
    engine::SceneManager::LoadSceneNow("Showcase");
    const int extra = static_cast<int>(state.range(0));
    AddShowcaseCars(extra);
    for (auto _ : state) {
        engine::World::Current().Frame(1.0f / 60);
        backend->Render(1.0f / 60);
        glFinish();
        backend->Present();
    }
    const auto& stats = backend->worldRenderer().stats();
    state.counters["meshes"] = stats.meshes;
    state.counters["draws"] = stats.drawCalls;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(extra >= 200 ? "target: median real time <= 10 ms" : "the showcase alone");
    engine::World::Reset();
}
BENCHMARK(BM_ShowcaseFrame)
    ->Arg(0)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Loading the scene again over itself, as the game does when it goes back to the road after a
// stop, with the frame that activates it: work on the main thread only, nothing drawn.
void BM_ShowcaseSceneReload(benchmark::State& state) {
    auto backend = OpenBenchWindow(state);
    if (!backend) return;
    engine::World::Reset();
    engine::SceneManager::LoadSceneNow("Showcase");
    for (auto _ : state) {
        engine::SceneManager::LoadSceneNow("Showcase");
        engine::World::Current().Frame(1.0f / 60);
    }
    state.SetLabel("stand-in for the patrol road reloaded after a stop; target <= 50 ms");
    engine::World::Reset();
}
BENCHMARK(BM_ShowcaseSceneReload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baking the interface fonts (done on a worker thread while the window opens).
void BM_BakeInterfaceFonts(benchmark::State& state) {
    size_t pixels = 0;
    for (auto _ : state) {
        ImFontAtlas atlas;
        engine::sdl::FontSet fonts(atlas);
        unsigned char* data = nullptr;
        int w = 0, h = 0;
        atlas.GetTexDataAsAlpha8(&data, &w, &h);
        pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    }
    state.counters["atlas_MB"] = static_cast<double>(pixels) / (1 << 20);
    state.SetLabel("one byte a pixel; off the main thread");
}
BENCHMARK(BM_BakeInterfaceFonts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
