// Frame cost of the windowed game under the current GL driver (Mesa's software renderer under
// Xvfb in CI), world and interface drawn into a 540 x 1080 window, waiting for the GPU each
// frame:
//   BM_BusyRoadFrame          the busy road: Road2 at rush hour, at night with its lamps lit and
//                             pedestrians on the pavements, after two minutes of traffic
//   BM_ShowcaseFrame/0, /200  the showcase scene alone and with 200 extra cars in rows of eight
//   BM_PatrolRoadReloadWindow Road1 loaded again through the game's scene loader after a stop,
//                             every frame of the change drawn: the main thread's CPU time
//   BM_BakeInterfaceFonts     baking the interface fonts
// A frame's figure is the median of the frames' real times (each frame timed on its own); the
// CPU column of the frame cases counts every thread of the process (the software renderer's
// included). Runs on a display (or Xvfb) or, without one, on SDL's offscreen driver; with no
// OpenGL 3.3 at all it reports an error and is skipped. Window set-up and the font upload
// happen before the timed part. Each line's label names the target the figure is held to.
// Run: xvfb-run -a -s '-screen 0 1080x2160x24' build/roadwatch_bench --benchmark_filter='Frame|Reload'
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "bench/bench_game_in_process.h"
#include "data/DataManager.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "foundation/Settings.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/world_renderer.h"
#include "traffic/CarController.h"
#include "traffic/CarSpawner.h"
#include "traffic/pedestrians/PedestrianController.h"

namespace {

constexpr float kRenderBenchFrame = 1.0f / 60;
using RenderBenchClock = std::chrono::steady_clock;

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

double RenderBenchThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// How often the main thread has gone to sleep (waiting for the renderer's threads, mostly).
long RenderBenchThreadWaits() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// One whole frame as the window plays it: the game's frame, the drawing, the wait for the
// renderer to finish and the swap. Returns its real time in seconds.
// The main thread's CPU seconds in each part of the frames drawn so far.
struct RenderBenchParts {
    double game = 0, draw = 0, world = 0, walk = 0, finish = 0, present = 0;
} renderBenchParts;

double DrawOneFrame(engine::sdl::Backend& backend) {
    auto start = RenderBenchClock::now();
    double t0 = RenderBenchThreadSeconds();
    engine::World::Current().Frame(kRenderBenchFrame);
    double t1 = RenderBenchThreadSeconds();
    backend.Render(kRenderBenchFrame);
    double t2 = RenderBenchThreadSeconds();
    glFinish();
    double t3 = RenderBenchThreadSeconds();
    backend.Present();
    double t4 = RenderBenchThreadSeconds();
    renderBenchParts.game += t1 - t0, renderBenchParts.draw += t2 - t1;
    renderBenchParts.finish += t3 - t2, renderBenchParts.present += t4 - t3;
    renderBenchParts.world += backend.worldRenderer().stats().cpuMs / 1000.0;
    renderBenchParts.walk += backend.worldRenderer().stats().walkMs / 1000.0;
    return std::chrono::duration<double>(RenderBenchClock::now() - start).count();
}

// Times every frame of the loop on its own and reports the median frame beside `targetMs`.
// Beside it the main thread's CPU time per frame (the game, the submission, and the driver's
// vertex work and binning, which the software renderer does on the calling thread) and how
// often a frame it waits for the renderer's threads; and that CPU time by part of the frame: the
// game's frame, the drawing calls (the world's share of them beside, and of that the walk that
// finds, places and sorts the objects before any of them goes to the driver), the wait for the
// renderer and the swap; and how many mesh renderers the walk looked at.
void TimeFrames(benchmark::State& state, engine::sdl::Backend& backend, double targetMs) {
    std::vector<double> frames;
    double mainThread = RenderBenchThreadSeconds();
    long waits = RenderBenchThreadWaits();
    renderBenchParts = {};
    for (auto _ : state) {
        double seconds = DrawOneFrame(backend);
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1000);
    }
    if (frames.empty()) return;
    state.counters["main_thread_ms"] =
        (RenderBenchThreadSeconds() - mainThread) * 1000 / static_cast<double>(frames.size());
    const double perFrame = 1000 / static_cast<double>(frames.size());
    state.counters["main_game_ms"] = renderBenchParts.game * perFrame;
    state.counters["main_draw_ms"] = renderBenchParts.draw * perFrame;
    state.counters["main_world_ms"] = renderBenchParts.world * perFrame;
    state.counters["main_walk_ms"] = renderBenchParts.walk * perFrame;
    state.counters["main_finish_ms"] = renderBenchParts.finish * perFrame;
    state.counters["main_present_ms"] = renderBenchParts.present * perFrame;
    state.counters["main_thread_waits"] =
        static_cast<double>(RenderBenchThreadWaits() - waits) / static_cast<double>(frames.size());
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
    if (targetMs > 0) state.counters["target_ms"] = targetMs;
    const auto& stats = backend.worldRenderer().stats();
    state.counters["meshes"] = stats.meshes;
    state.counters["renderers"] = stats.renderers;
    state.counters["draws"] = stats.drawCalls;
    state.counters["lights"] = stats.pointLights;
    state.counters["cameras"] = stats.cameras + stats.targets;
    state.counters["lights_per_cell"] = stats.lightsPerCell;
    // What the world gives the renderer to draw (culled or not): the vertices shaded and the
    // triangles set up, which the software renderer does on the calling thread.
    double triangles = 0, vertices = 0;
    for (engine::MeshRenderer* r : engine::World::Current().Live<engine::MeshRenderer>()) {
        const engine::MeshFilter* filter = r->filter();
        if (!filter) continue;
        engine::Vec3 scale;
        if (const auto& mesh = filter->drawnMesh(scale)) {
            triangles += mesh->triangleCount();
            vertices += mesh->vertexCount();
        }
    }
    state.counters["triangles"] = triangles;
    state.counters["vertices"] = vertices;
}

// The game started in this process (hub, data, first screen) for the patrol road cases, in a
// scratch data folder; left alone when another benchmark of the program had started it.
class RenderBenchGame {
public:
    RenderBenchGame() {
        if (G::O) return;
        owner_ = true;
        dir_ = std::filesystem::temp_directory_path() / ("rw-bench-render-" + std::to_string(::getpid()));
        Options options;
        options.dataDir = dir_.string();
        options.lang = "English";
        options.seed = 7;
        engine::Log::SetEcho(false);
        try {
            GameRunner::Configure(options);
            GameRunner::StartUp();
        } catch (const std::exception& e) {
            failure_ = e.what();
        }
    }
    ~RenderBenchGame() {
        if (!owner_) return;
        EndGameInProcess(dir_);
    }
    RenderBenchGame(const RenderBenchGame&) = delete;
    RenderBenchGame& operator=(const RenderBenchGame&) = delete;

    bool started() const { return G::O && G::O->SceneLoader && G::O->Settings && G::O->Metrics; }
    // Why the start failed, for the benchmark's error.
    std::string failure() const { return failure_.empty() ? "see its log" : failure_; }

    // A patrol road without the tutorial's hints, by day or by night.
    void OpenRoad(const std::string& scene, bool night) {
        G::O->Metrics->SetVariable("patrol_tutorial_step", 3);
        G::O->Settings->nightModePrc = night ? 100 : 0;
        engine::SceneManager::LoadSceneNow(scene);
    }

private:
    bool owner_ = false;
    std::filesystem::path dir_;
    std::string failure_;
};

// Road2 with the gaps of rush hour at night, after two minutes of traffic and pedestrians have
// filled it (the game's frames only, nothing drawn).
void FillBusyRoad(RenderBenchGame& game) {
    engine::Random::InitState(7);  // the same traffic on every repetition
    game.OpenRoad("Road2", true);
    for (CarSpawner* s : engine::World::Current().FindObjectsOfType<CarSpawner>()) {
        s->operationMode = CarSpawner::OperationMode::RushHour;
        s->lineDelayMin = 0.8f;
        s->lineDelayMax = 2.0f;
    }
    for (int i = 0; i < static_cast<int>(120 / kRenderBenchFrame); ++i)
        engine::World::Current().Frame(kRenderBenchFrame);
}

void BM_BusyRoadFrame(benchmark::State& state) {
    auto backend = OpenBenchWindow(state);
    if (!backend) return;
    RenderBenchGame game;
    if (!game.started()) {
        state.SkipWithError(("the game did not start: " + game.failure()).c_str());
        return;
    }
    FillBusyRoad(game);
    for (int i = 0; i < 10; ++i) DrawOneFrame(*backend);  // every mesh on the GPU
    TimeFrames(state, *backend, 8);
    state.counters["cars"] = CarController::LiveCount();
    state.counters["pedestrians"] = PedestrianController::LiveCount();
    state.SetLabel("Road2, rush hour, night; target: median frame <= 8 ms");
}
BENCHMARK(BM_BusyRoadFrame)
    ->Iterations(300)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseManualTime();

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
    G::O = nullptr;  // a hub another benchmark started went with the world
    engine::SceneManager::LoadSceneNow("Showcase");
    const int extra = static_cast<int>(state.range(0));
    AddShowcaseCars(extra);
    for (int i = 0; i < 10; ++i) DrawOneFrame(*backend);
    TimeFrames(state, *backend, extra >= 200 ? 10 : 0);
    state.SetLabel(extra >= 200 ? "showcase + 200 cars; target: median frame <= 10 ms" : "the showcase alone");
    engine::World::Reset();
    G::O = nullptr;
}
BENCHMARK(BM_ShowcaseFrame)
    ->Arg(0)
    ->Arg(200)
    ->Iterations(300)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseManualTime();

// The patrol road loaded again after a stop, as the stop summary does when it closes: from the
// loader's call until the new road is active and the loader idle, then the road's first frame;
// every frame drawn in the window. The figure is the main thread's CPU time over those frames
// (the game's work and the driver's share of the drawing done on that thread); the real time
// beside it includes the loader's own waits.
void BM_PatrolRoadReloadWindow(benchmark::State& state) {
    auto backend = OpenBenchWindow(state);
    if (!backend) return;
    RenderBenchGame game;
    if (!game.started() || !engine::SceneFiles::Exists("Road1")) {
        state.SkipWithError(("the game did not start: " + game.failure()).c_str());
        return;
    }
    auto settled = [] {
        auto* active = engine::SceneManager::GetActiveScene();
        return !G::O->SceneLoader->busy() && active && active->name == "Road1";
    };
    game.OpenRoad("Road1", false);
    double wall = 0, worst = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 60; ++i) DrawOneFrame(*backend);  // the road runs a moment, as after a stop
        state.ResumeTiming();
        double cpu0 = RenderBenchThreadSeconds();
        auto start = RenderBenchClock::now();
        G::O->SceneLoader->Load("Road1");
        int n = 0;
        for (; n < 2000 && !settled(); ++n) {
            double f0 = RenderBenchThreadSeconds();
            DrawOneFrame(*backend);
            worst = std::max(worst, RenderBenchThreadSeconds() - f0);
        }
        DrawOneFrame(*backend);  // the reloaded road's first picture
        state.SetIterationTime(RenderBenchThreadSeconds() - cpu0);
        wall += std::chrono::duration<double>(RenderBenchClock::now() - start).count();
        frames += n + 1;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / runs;
    state.counters["real_ms"] = wall / runs * 1000;
    state.counters["worst_frame_cpu_ms"] = worst * 1000;
    state.counters["target_ms"] = 50;
    state.SetLabel("Road1 -> Road1 in the window, main-thread CPU; target <= 50 ms");
}
BENCHMARK(BM_PatrolRoadReloadWindow)->Iterations(8)->Unit(benchmark::kMillisecond)->UseManualTime();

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
