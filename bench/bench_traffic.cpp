// The traffic core headless: cars, their look-ahead rays and the physics step, no rendering.
//   BM_TrafficReferenceRoad  a straight 1 km road, 2 + 2 lanes, 1200 vehicles an hour each way,
//                            600 s of frames of 1/60 s: CPU µs per frame and vehicle updates per
//                            CPU second (the figures bench/traffic_vs_sumo.sh sets beside SUMO's)
//   BM_Road2RushHour         the avenue Road2 with rush-hour gaps, game logic per frame
//   BM_Road2Window           the same road drawn in a 540 x 1080 window (Mesa under Xvfb in CI)
//   BM_Road1Crossing         Road1 with its pedestrians and crossing after 90 s, the lights
//                            switched red every 25 s: game logic per frame
//   BM_PedestrianCrowd/N     N pedestrians walking a road's pavements (no cars): per frame
// Run: build/roadwatch_bench --benchmark_filter=Traffic|Road2
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_game_in_process.h"
#include "data/DataManager.h"
#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "foundation/Variables.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/paths.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"
#include "platform/sdl/backend.h"
#include "traffic/CarController.h"
#include "traffic/CarSpawner.h"
#include "traffic/lights/TrafficLigthSwitcher.h"
#include "traffic/pedestrians/NavPoint.h"
#include "traffic/pedestrians/PedestrianController.h"

namespace {

constexpr float kTrafficFrame = 1.0f / 60;

double TrafficThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The hub the traffic reads: the tuning table, the shipped dictionary and a scratch progress
// database. Lives as long as one benchmark.
class TrafficBenchHub {
public:
    TrafficBenchHub() {
        engine::World::Reset();
        engine::SceneManager::ResetState();
        engine::Log::SetEcho(false);
        engine::Random::InitState(7);
        dir_ = std::filesystem::temp_directory_path() / ("rw-bench-traffic-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::GameObject* hub = engine::World::Current().CreateObject("Global");
        engine::World::Current().DontDestroyOnLoad(hub);
        auto* global = hub->AddComponent<Global>();
        settings_ = hub->AddComponent<Settings>();
        settings_->overtakeProhibited = {9, 10, 11};
        global->Settings = settings_;
        global->Variables = hub->AddComponent<Variables>();
        dictionary_ = std::make_unique<DataManager>();
        dictionary_->dataTypesNamespace = "DictTypes";
        dictionary_->isReadOnly = true;
        dictionary_->enableDataCaching = true;
        // A copy: setting a manager up writes its bookkeeping into the file.
        std::filesystem::copy_file(engine::Paths::BuiltContent() + "/data/dictionary.bytes", dir_ / "dictionary.bytes",
                                   std::filesystem::copy_options::overwrite_existing);
        dictionary_->Setup((dir_ / "dictionary.bytes").string());
        metrics_ = std::make_unique<DataManager>();
        metrics_->dataTypesNamespace = "MetricsTypes";
        metrics_->dataVariablesDeclaration = {{"patrol_tutorial_step", 3, ""}};
        metrics_->Setup((dir_ / "metrics.bytes").string());
        global->Dictionary = dictionary_.get();
        global->Metrics = metrics_.get();
        G::O = global;
        settings_->nightModePrc = 0;  // the same light on every run
    }
    ~TrafficBenchHub() {
        EndGameInProcess(dir_);
    }

private:
    std::filesystem::path dir_;
    Settings* settings_ = nullptr;
    std::unique_ptr<DataManager> dictionary_, metrics_;
};

// The reference road: 1 km, two lanes each way, a car every 6 s on each lane.
void BuildReferenceRoad() {
    engine::json lanes = engine::json::array();
    for (bool passing : {true, false})
        for (int n : {1, 2})
            lanes.push_back({{"passingLane", passing}, {"lineNumber", n}, {"edgeLine", n == 1},
                             {"lineDelayMin", 6}, {"lineDelayMax", 6}});
    engine::json file = {
        {"objects",
         engine::json::array(
             {{{"name", "GameManager"}, {"components", engine::json::array({{{"type", "GameManager"}}})}},
              {{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {4, 8, -16}},
               {"rotation", {21, -5, 0}},
               {"components", engine::json::array({{{"type", "Camera"}}})}},
              {{"name", "Road"},
               {"components", engine::json::array({{{"type", "RoadLayout"},
                                                    {"fields", {{"kind", "motorway"}, {"length", 1000},
                                                                {"lampEvery", 0}, {"lanes", lanes}}}}})}}})}};
    engine::Scene* scene = engine::World::Current().CreateScene("TrafficBench");
    engine::World::Current().SetActiveScene(scene);
    engine::SceneFiles::Build(file, scene, "TrafficBench");
}

size_t TrafficCarCount() {
    return static_cast<size_t>(CarController::LiveCount());
}

void BM_TrafficReferenceRoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TrafficBenchHub hub;
        BuildReferenceRoad();
        state.ResumeTiming();
        const int frames = static_cast<int>(600 / kTrafficFrame);
        double updates = 0;
        double cpu0 = TrafficThreadSeconds();
        for (int i = 0; i < frames; ++i) {
            engine::World::Current().Frame(kTrafficFrame);
            updates += static_cast<double>(TrafficCarCount());
        }
        double cpu = TrafficThreadSeconds() - cpu0;
        state.counters["us_per_frame"] = cpu / frames * 1e6;
        state.counters["vehicle_updates_per_cpu_s"] = updates / cpu;
        state.counters["target_updates_per_cpu_s"] = 0.9e6;  // SUMO's on this machine
        state.counters["mean_cars"] = updates / frames;
    }
}
BENCHMARK(BM_TrafficReferenceRoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// Road2 with the gaps of rush hour, after two minutes of traffic have filled it.
void FillRoad2AtRushHour() {
    engine::SceneManager::LoadSceneNow("Road2");
    for (CarSpawner* s : engine::World::Current().FindObjectsOfType<CarSpawner>()) {
        s->operationMode = CarSpawner::OperationMode::RushHour;
        s->lineDelayMin = 0.8f;
        s->lineDelayMax = 2.0f;
    }
    for (int i = 0; i < static_cast<int>(120 / kTrafficFrame); ++i) engine::World::Current().Frame(kTrafficFrame);
}

// One measured frame, kept out of line so that a profiler can count just these frames:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Road2RushHourFrame*'
//     build/roadwatch_bench --benchmark_filter=Road2RushHour/iterations:600
// (the instructions collected divided by the calls to it are the instructions per frame).
[[gnu::noinline]] void Road2RushHourFrame() {
    engine::World::Current().Frame(kTrafficFrame);
}

void BM_Road2RushHour(benchmark::State& state) {
    TrafficBenchHub hub;
    FillRoad2AtRushHour();
    double cars = 0;
    double cpu0 = TrafficThreadSeconds();
    for (auto _ : state) {
        Road2RushHourFrame();
        cars += static_cast<double>(TrafficCarCount());
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = (TrafficThreadSeconds() - cpu0) / frames * 1e6;
    state.counters["target_us_per_frame"] = 100;
    state.counters["mean_cars"] = cars / frames;
    state.counters["colliders"] = engine::Physics::ColliderCount();
}
BENCHMARK(BM_Road2RushHour)->Unit(benchmark::kMicrosecond);
// The same ten seconds of game time on every run, for counting instructions (see above).
BENCHMARK(BM_Road2RushHour)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_Road2Window(benchmark::State& state) {
    std::unique_ptr<engine::sdl::Backend> backend;
    try {
        engine::sdl::Window::Options options;
        options.requireDisplay = false;
        backend = std::make_unique<engine::sdl::Backend>(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    TrafficBenchHub hub;
    FillRoad2AtRushHour();
    for (auto _ : state) {
        engine::World::Current().Frame(kTrafficFrame);
        backend->Render(kTrafficFrame);
        glFinish();
        backend->Present();
    }
    state.counters["cars"] = static_cast<double>(TrafficCarCount());
    state.counters["target_median_ms"] = 8;
}
BENCHMARK(BM_Road2Window)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120)
    ->Repetitions(5)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    })
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_Road1Crossing(benchmark::State& state) {
    TrafficBenchHub hub;
    engine::SceneManager::LoadSceneNow("Road1");
    auto* box = engine::World::Current().FindObjectOfType<TrafficLigthSwitcher>();
    int frame = 0;
    auto step = [&] {
        if (box && ++frame % static_cast<int>(25 / kTrafficFrame) == 0) box->Switch();
        engine::World::Current().Frame(kTrafficFrame);
    };
    for (int i = 0; i < static_cast<int>(90 / kTrafficFrame); ++i) step();
    double people = 0, cars = 0;
    for (auto _ : state) {
        step();
        people += PedestrianController::LiveCount();
        cars += static_cast<double>(TrafficCarCount());
    }
    state.counters["mean_pedestrians"] = people / static_cast<double>(state.iterations());
    state.counters["mean_cars"] = cars / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Road1Crossing)->Unit(benchmark::kMicrosecond);

void BM_PedestrianCrowd(benchmark::State& state) {
    TrafficBenchHub hub;
    const auto crowd = static_cast<int>(state.range(0));
    engine::json layout = {{"length", 1000}, {"lampEvery", 0}, {"pedestriansFrom", -500}, {"pedestriansTo", 500},
                           {"pedestrianMinDelay", 1e6}, {"pedestrianMaxDelay", 1e6},
                           {"lanes", engine::json::array({{{"passingLane", true}, {"lineNumber", 1}}})}};
    engine::json file = {{"objects", engine::json::array({{{"name", "Road"},
                                                           {"components", engine::json::array({{{"type", "RoadLayout"},
                                                                                                {"fields", layout}}})}}})}};
    engine::Scene* scene = engine::World::Current().CreateScene("CrowdBench");
    engine::World::Current().SetActiveScene(scene);
    engine::SceneFiles::Build(file, scene, "CrowdBench");
    CarSpawner::set_generateCars(false);
    engine::World::Current().Frame(kTrafficFrame);  // the spawning points make their first
    std::vector<NavPoint*> points;
    for (NavPoint* p : engine::World::Current().FindObjectsOfType<NavPoint>())
        if (!p->spawner) points.push_back(p);
    for (int i = 0; static_cast<int>(PedestrianController::LiveCount()) < crowd; ++i) {
        NavPoint* p = points[static_cast<size_t>(i) % points.size()];
        p->SpawnPedestrianPublic(p->transform()->position());
    }
    engine::World::Current().Frame(kTrafficFrame);
    for (auto _ : state) engine::World::Current().Frame(kTrafficFrame);
    state.counters["pedestrians"] = PedestrianController::LiveCount();
}
// Fifty seconds of game time: the crowd has not reached the road's ends yet.
BENCHMARK(BM_PedestrianCrowd)->Arg(50)->Arg(200)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
