// What start-up costs, each figure beside its target: the whole game started as a player starts
// it (headless to the first console answer, in a window to the first frame of "Profile") with the
// time the game itself logs and the process's peak memory, and the interface fonts baked by
// FreeType (a player's first start) against read from their cache in the data folder (every
// later start). The windowed run needs a display:
//   xvfb-run -a -s '-screen 0 1080x2160x24' env LIBGL_ALWAYS_SOFTWARE=1 build/roadwatch_bench --benchmark_filter=Boot
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <imgui.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_game_process.h"
#include "platform/log.h"
#include "platform/sdl/fonts.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kBootHeadlessTargetMs = 150;
constexpr double kBootWindowedTargetMs = 300;
constexpr double kBootHeadlessTargetMB = 40;
constexpr double kBootWindowedTargetMB = 120;

struct BootRun {
    bool ok = false;
    double peakMB = 0;     // the whole process's peak resident memory
    double loggedMs = -1;  // the game's own "Start-up: ... after N ms"
    double loggedPeakMB = -1;
};

// Starts the game beside this program with `args` (output to /dev/null) and waits for it.
BootRun BootSpawn(const std::vector<std::string>& args, const fs::path& dataDir, const std::string& what) {
    BootRun run;
    const pid_t pid = benchgame::SpawnQuiet(args);
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const benchgame::LoggedStartup logged = benchgame::ReadLoggedStartup(dataDir, what);
    run.loggedMs = logged.ms;
    run.loggedPeakMB = logged.peakMB;
    run.ok = run.loggedMs >= 0;
    return run;
}

double BootMedian(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A later start (the data folder, with its progress and its font cache, kept from a first run):
// the time the game logs is the iteration's time; medians of it and of the peaks are counters.
void BootGame(benchmark::State& state, bool windowed) {
    if (windowed && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run for the windowed start");
        return;
    }
    fs::path dir = fs::temp_directory_path() / ("rw-bench-boot-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> args = {"--data-dir", dir.string(), "--lang", "English"};
    if (windowed)
        args.insert(args.end(), {"--screenshot", (dir / "first.png").string(), "--after", "0"});
    else
        args.insert(args.end(), {"--headless", "--script", "/dev/null"});
    const std::string what = windowed ? "first frame" : "ready for commands";
    if (!BootSpawn(args, dir, what).ok) {  // the first start makes the data folder
        state.SkipWithError("the game did not start (see its log)");
        fs::remove_all(dir);
        return;
    }
    std::vector<double> times, peaks, framePeaks;
    for (auto _ : state) {
        fs::remove(dir / "roadwatch.log");
        BootRun run = BootSpawn(args, dir, what);
        if (!run.ok) {
            state.SkipWithError("the game did not start (see its log)");
            break;
        }
        state.SetIterationTime(run.loggedMs / 1000.0);
        times.push_back(run.loggedMs);
        peaks.push_back(run.peakMB);
        if (run.loggedPeakMB >= 0) framePeaks.push_back(run.loggedPeakMB);
    }
    fs::remove_all(dir);
    const double targetMs = windowed ? kBootWindowedTargetMs : kBootHeadlessTargetMs;
    const double targetMB = windowed ? kBootWindowedTargetMB : kBootHeadlessTargetMB;
    state.counters["median_ms"] = BootMedian(times);
    state.counters["target_ms"] = targetMs;
    state.counters["peak_MB"] = BootMedian(peaks);
    if (!framePeaks.empty()) state.counters["peak_at_start_MB"] = BootMedian(framePeaks);
    state.counters["target_MB"] = targetMB;
    std::ostringstream label;
    label << (windowed ? "first frame of Profile in a window" : "headless, first console answer") << ": time "
          << (BootMedian(times) <= targetMs ? "met" : "NOT met") << ", memory "
          << (BootMedian(framePeaks.empty() ? peaks : framePeaks) <= targetMB ? "met" : "NOT met");
    state.SetLabel(label.str());
}

void BM_BootHeadless(benchmark::State& state) {
    BootGame(state, false);
}
BENCHMARK(BM_BootHeadless)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_BootWindowed(benchmark::State& state) {
    BootGame(state, true);
}
BENCHMARK(BM_BootWindowed)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The interface fonts: arg 0 bakes them with FreeType (a first start); 1 reads the kept atlas.
void BM_BootInterfaceFonts(benchmark::State& state) {
    const bool kept = state.range(0) == 1;
    fs::path cache = fs::temp_directory_path() / ("rw-bench-fonts-" + std::to_string(getpid()) + ".atlas");
    engine::Log::SetEcho(false);
    if (kept) {
        ImFontAtlas first;
        engine::sdl::FontSet(first, cache.string());
    }
    int width = 0, height = 0;
    for (auto _ : state) {
        ImFontAtlas atlas;
        engine::sdl::FontSet fonts(atlas, kept ? cache.string() : "");
        if (fonts.fromCache() != kept) {
            state.SkipWithError("the cache was not used as expected");
            break;
        }
        width = atlas.TexWidth;
        height = atlas.TexHeight;
        benchmark::DoNotOptimize(atlas.TexPixelsAlpha8);
    }
    fs::remove(cache);
    state.counters["atlas_MB"] = static_cast<double>(width) * height / (1 << 20);
    state.SetLabel(kept ? "read from the data folder (every later start)" : "baked by FreeType (a first start)");
}
BENCHMARK(BM_BootInterfaceFonts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
