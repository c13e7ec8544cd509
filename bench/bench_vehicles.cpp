// Car models: what a spawner pays to create one traffic car from its "Cars/" template (the
// template cached, the model built from its recipe) and to destroy it again, per kind.
// Run: build/roadwatch_bench --benchmark_filter=CarModel
#include <benchmark/benchmark.h>

#include <string>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"

namespace {

void BM_CarModelSpawnAndDestroy(benchmark::State& state, const std::string& prefab) {
    engine::Log::SetEcho(false);
    engine::World::Reset();
    engine::SceneManager::ResetState();
    engine::Resources::UnloadUnusedAssets();
    auto t = engine::Resources::LoadTemplate("Cars/" + prefab);
    if (!t) {
        state.SkipWithError(("no template Cars/" + prefab).c_str());
        return;
    }
    for (auto _ : state) {
        engine::GameObject* car = engine::Instantiate(*t);
        benchmark::DoNotOptimize(car);
        engine::World::Current().DestroyImmediate(car);
    }
    state.SetItemsProcessed(state.iterations());
    engine::World::Reset();
    engine::Log::SetEcho(true);
}

BENCHMARK_CAPTURE(BM_CarModelSpawnAndDestroy, hatchback, std::string("hatch_kalina"));
BENCHMARK_CAPTURE(BM_CarModelSpawnAndDestroy, patrol, std::string("police_sedan_vektor"));
BENCHMARK_CAPTURE(BM_CarModelSpawnAndDestroy, semi, std::string("truck_titan"));
BENCHMARK_CAPTURE(BM_CarModelSpawnAndDestroy, motorbike, std::string("moto_strela"));

}  // namespace
