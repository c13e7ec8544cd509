// Frame cost of the windowed game under the current GL driver (Mesa's software renderer under
// Xvfb in CI): the showcase scene plus 0 or 200 extra cars in rows of eight, world and
// interface drawn into a 540 x 1080 window, waiting for the GPU each frame. Runs on a display
// (or Xvfb) or, without one, on SDL's offscreen driver; with no OpenGL 3.3 at all it reports
// an error and is skipped.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <stdexcept>

#include "platform/object.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/world_renderer.h"

namespace {

void BM_ShowcaseFrame(benchmark::State& state) {
    std::unique_ptr<engine::sdl::Backend> backend;
    try {
        engine::sdl::Window::Options options;
        options.requireDisplay = false;  // SDL's offscreen driver renders the same without a display
        options.width = 540;
        options.height = 1080;
        backend = std::make_unique<engine::sdl::Backend>(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    engine::World::Reset();
    engine::SceneManager::LoadSceneNow("Showcase");
    auto car = engine::Resources::LoadTemplate("Showcase/Car");
    const int extra = static_cast<int>(state.range(0));
    for (int i = 0; i < extra; ++i) {
        float x = -14.0f + static_cast<float>(i % 8) * 4.0f;
        float z = 8.0f + static_cast<float>(i / 8) * 7.0f;
        engine::Instantiate(*car, {x, 0.75f, z}, engine::Quat::Identity());
    }
    for (auto _ : state) {
        engine::World::Current().Frame(1.0f / 60);
        backend->Render(1.0f / 60);
        glFinish();
        backend->Present();
    }
    state.counters["meshes"] = backend->worldRenderer().stats().meshes;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    engine::World::Reset();
}
BENCHMARK(BM_ShowcaseFrame)
    ->Arg(0)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace
