// Engine-core benchmarks: one frame of many updating components, and loading a scene file.
// Run: build/roadwatch_bench --benchmark_filter='Frame|Load'
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/paths.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"

namespace {

// A small per-frame behaviour with the kind of fields game components have.
class BenchMover : public engine::Behaviour {
public:
    float speed = 1;
    int lane = 0;
    std::string label;
    engine::Ref<engine::GameObject> target;
    // The step is a constant 0.016 and ignores the frame's delta, so a speed of 2.5 adds 0.04 to z
    // on each call.
    void Update() override { transform()->localPosition.z += speed * 0.016f; }
};

}  // namespace

// The type name and field names here are the ones GenerateScene writes into its JSON, so a rename
// has to be made in both places.
RW_COMPONENT(BenchMover) {
    r.Field("speed", &BenchMover::speed)
        .Field("lane", &BenchMover::lane)
        .Field("label", &BenchMover::label)
        .Field("target", &BenchMover::target);
}

namespace {

// Both benchmarks call this before and after their work, so objects made by one are not counted or
// updated in the next.
void FreshWorld() {
    engine::World::Reset();
    engine::SceneManager::ResetState();
}

void BM_FrameOfUpdatingComponents(benchmark::State& state) {
    FreshWorld();
    const int count = static_cast<int>(state.range(0));
    auto& world = engine::World::Current();
    // Speeds cycle through 1 to 7: car 6 gets 7 and car 7 is back at 1.
    for (int i = 0; i < count; ++i)
        world.CreateObject("Car")->AddComponent<BenchMover>()->speed = 1.0f + i % 7;
    world.Frame(1.0f / 60.0f);  // first frame runs every Start
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    FreshWorld();
}
BENCHMARK(BM_FrameOfUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A scene of `roots` objects with four children each, every object with a component whose
// reference points at the previous root.
std::string GenerateScene(int roots) {
    engine::json objects = engine::json::array();
    for (int i = 0; i < roots; ++i) {
        std::string name = "Root" + std::to_string(i);
        auto mover = [&](int lane) {
            engine::json fields = {{"speed", 2.5 + i}, {"lane", lane}, {"label", name}};
            // Root0 has no predecessor and so no target; in Root3, the root and its four children
            // all point at Root2.
            if (i > 0) fields["target"] = {{"ref", "Root" + std::to_string(i - 1)}};
            return engine::json::array({{{"type", "BenchMover"}, {"fields", fields}}});
        };
        engine::json children = engine::json::array();
        for (int c = 0; c < 4; ++c)
            children.push_back(
                {{"name", "Part" + std::to_string(c)}, {"position", {c, 0, i}}, {"components", mover(c)}});
        objects.push_back(
            {{"name", name}, {"position", {0, 0, i * 4}}, {"components", mover(0)}, {"children", children}});
    }
    return engine::json{{"objects", objects}}.dump(2);
}

void BM_LoadSceneFile(benchmark::State& state) {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/rw-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "scenes");
    const int objects = static_cast<int>(state.range(0));
    // A root and its four children make five objects, so 500 gives 100 roots. The argument must be
    // a multiple of five, or the count check in the loop fails. The temporary stream closes at the
    // end of this statement, so the file is complete before the first load.
    std::ofstream(dir / "scenes" / "Generated.json") << GenerateScene(objects / 5);
    engine::Paths::SetContent(dir.string());
    engine::Log::SetEcho(false);
    FreshWorld();
    auto& world = engine::World::Current();
    world.CreateScene("Base");
    for (auto _ : state) {
        // Timed: reading, parsing, building, wiring references, Awake and OnEnable.
        engine::Scene* scene =
            engine::SceneManager::LoadSceneNow("Generated", engine::LoadSceneMode::Additive);
        state.PauseTiming();
        // Counted before the scene is removed, while its objects still exist. The equality also
        // relies on Base holding no objects and on the previous pass having left none behind.
        bool loaded = scene && world.objects().size() == static_cast<size_t>(objects);
        if (scene) world.RemoveScene(scene);
        world.Frame(1.0f / 60.0f);  // as between two loads in the game
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the scene did not load");
            break;
        }
    }
    // Reports objects loaded per second, which makes the 500 and 2000 runs comparable.
    state.SetItemsProcessed(state.iterations() * objects);
    FreshWorld();
    engine::Paths::SetContent("");
    engine::Log::SetEcho(true);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadSceneFile)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
