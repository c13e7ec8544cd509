// Start-up and scene changes as a player meets them: the process started until the first
// interactive frame of "Profile" (headless, and in the window when a display is there), and the
// main-thread work of a patrol road reloaded after a stop, of a chase scene and of a crossroad
// being loaded. Targets: the first frame within 0.3 s, a scene change within 50 ms.
// Run: build/roadwatch_bench --benchmark_filter='Startup|SceneChange'
// (the windowed case under xvfb-run -a -s '-screen 0 1080x2160x24' with LIBGL_ALWAYS_SOFTWARE=1).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "bench/bench_game_process.h"
#include "app/headless_loop.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using StartupClockType = std::chrono::steady_clock;

// Runs the game once; the wall seconds from the spawn to its exit, or a negative on failure.
double StartupRun(const std::vector<std::string>& args) {
    auto start = StartupClockType::now();
    const pid_t pid = benchgame::SpawnQuiet(args);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(StartupClockType::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The game's own figure from its log: "Start-up: WHAT after N ms", counted from before main().
double StartupLogged(const fs::path& dataDir, const std::string& what) {
    return benchgame::ReadLoggedStartup(dataDir, what).ms;
}

// arg 0: a fresh data folder each run (a player's first start, which creates the progress
// database); 1: the same folder kept between runs (every later start).
void StartupProfile(benchmark::State& state, bool windowed) {
    if (windowed && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run for the windowed start");
        return;
    }
    const bool fresh = state.range(0) == 0;
    fs::path kept = fs::temp_directory_path() / ("rw-bench-start-" + std::to_string(getpid()));
    double logged = 0, wall = 0;
    int runs = 0;
    for (auto _ : state) {
        fs::path dir = kept;
        if (fresh) fs::remove_all(dir);
        fs::create_directories(dir);
        fs::remove(dir / "roadwatch.log");
        std::vector<std::string> args = {"--data-dir", dir.string(), "--lang", "English"};
        if (windowed) {
            args.insert(args.end(), {"--screenshot", (dir / "first.png").string(), "--after", "0"});
        } else {
            args.insert(args.end(), {"--headless", "--script", "-"});
        }
        double seconds = StartupRun(args);
        double ms = StartupLogged(dir, windowed ? "first frame" : "ready for commands");
        if (seconds < 0 || ms < 0) {
            state.SkipWithError("the game did not start (see its log)");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        logged += ms;
        wall += seconds * 1000;
        ++runs;
    }
    fs::remove_all(kept);
    if (runs > 0) {
        state.counters["process_ms"] = wall / runs;
        state.counters["target_ms"] = windowed ? 300 : 150;
    }
    state.SetLabel(std::string(fresh ? "first start" : "later start") +
                   (windowed ? ", first frame of Profile; target <= 300 ms" : ", first console answer; target <= 150 ms"));
}

void BM_StartupHeadless(benchmark::State& state) {
    StartupProfile(state, false);
}
BENCHMARK(BM_StartupHeadless)->Arg(0)->Arg(1)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

void BM_StartupWindowed(benchmark::State& state) {
    StartupProfile(state, true);
}
BENCHMARK(BM_StartupWindowed)->Arg(0)->Arg(1)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// The game started once in this process, headless, for the scene changes.
bool SceneChangeGameStarted() {
    static bool started = [] {
        Options options;
        options.dataDir =
            (fs::temp_directory_path() / ("rw-bench-scenes-" + std::to_string(getpid()))).string();
        options.lang = "English";
        options.seed = 7;
        engine::Log::SetEcho(false);
        GameRunner::Configure(options);
        GameRunner::StartUp();
        return G::O && G::O->SceneLoader;
    }();
    return started;
}

bool SceneChangeSettled(const std::string& name) {
    auto* active = engine::SceneManager::GetActiveScene();
    return G::O && G::O->SceneLoader && !G::O->SceneLoader->busy() && active && active->name == name;
}

// Main-thread work of a change from `from` to `to` through the game's scene loader: the frames
// it takes, each timed, until the new scene is active and the loader idle. Time the loader only
// waits (its loading screen's delays) costs frames but little work.
void SceneChange(benchmark::State& state, const std::string& from, const std::string& to) {
    if (!engine::SceneFiles::Exists(to) || !engine::SceneFiles::Exists(from)) {
        state.SkipWithError(
            ("no scene " + (engine::SceneFiles::Exists(to) ? from : to) + " in the game yet").c_str());
        return;
    }
    if (!SceneChangeGameStarted()) {
        state.SkipWithError("the game did not start");
        return;
    }
    double worstFrame = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!SceneChangeSettled(from)) {
            G::O->SceneLoader->Load(from);
            for (int i = 0; i < 2000 && !SceneChangeSettled(from); ++i) HeadlessLoop::RunFrames(1);
        }
        HeadlessLoop::StepSeconds(1);  // the road runs a moment, as after a stop
        state.ResumeTiming();
        double work = 0;
        G::O->SceneLoader->Load(to);
        int n = 0;
        for (; n < 2000 && !SceneChangeSettled(to); ++n) {
            auto start = StartupClockType::now();
            HeadlessLoop::RunFrames(1);
            double ms = std::chrono::duration<double, std::milli>(StartupClockType::now() - start).count();
            work += ms;
            worstFrame = std::max(worstFrame, ms);
        }
        frames += n;
        state.SetIterationTime(work / 1000.0);
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["worst_frame_ms"] = worstFrame;
    state.counters["target_ms"] = 50;
    state.SetLabel(from + " -> " + to + ", main-thread work; target <= 50 ms");
}

void BM_SceneChangePatrolReload(benchmark::State& state) {
    SceneChange(state, "Road1", "Road1");
}
BENCHMARK(BM_SceneChangePatrolReload)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SceneChangeChase(benchmark::State& state) {
    SceneChange(state, "Road1", "Chase1");
}
BENCHMARK(BM_SceneChangeChase)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SceneChangeCrossroad(benchmark::State& state) {
    SceneChange(state, "Profile", "CrossRoad1");
}
BENCHMARK(BM_SceneChangeCrossroad)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
