// The stopped-car generator: one whole car with its driver, papers and issues, over copies of
// the shipped dictionary and texts. Run: build/roadwatch_bench --benchmark_filter=GenerateCarData
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "inspection/Hephaestus.h"
#include "platform/paths.h"
#include "platform/random.h"

namespace {

namespace fs = std::filesystem;

// The databases are declared before the hub and the generator, and members are destroyed in
// reverse order, so whatever points at a database goes before the database does.
struct GeneratorWorld {
    std::string dir;
    DataManager dictionary, texts, metrics;
    LocalizationManager l10n;
    Global hub;
    Hephaestus hephaestus;
    std::string error;

    // mkdtemp rewrites the X's in place, which is why the pattern is a mutable string. When a copy
    // fails, error is set and the constructor returns before G::O is touched, so the caller must
    // check error first.
    GeneratorWorld() {
        std::string pattern = (fs::temp_directory_path() / "rw-bench-gen-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        const std::string built = engine::Paths::BuiltContent() + "/data/";
        for (const char* file : {"dictionary.bytes", "l10n.bytes"}) {
            std::error_code ec;
            fs::copy_file(built + file, dir + "/" + file, ec);
            if (ec) error = "the shipped databases are not built";
        }
        if (!error.empty()) return;
        Open(dictionary, "DictTypes", "dictionary.bytes", true);
        Open(texts, "L10nTypes", "l10n.bytes", true);
        // metrics.bytes is not one of the copied files: it is opened writable in the scratch
        // folder, while the two shipped copies are read-only.
        Open(metrics, "MetricsTypes", "metrics.bytes", false);
        l10n.UseDataManager(&texts);
        l10n.ChooseLanguage();
        hub.Dictionary.Reset(&dictionary);
        hub.Metrics.Reset(&metrics);
        hub.L10n.Reset(&l10n);
        G::O = &hub;
        for (const auto& person : dictionary.GetTableData<DictTypes::car_driver>()) {
            hephaestus.faceSprites.push_back("Faces/" + person->pic);
            hephaestus.pdaSprites.push_back("FacesPda/" + person->pic);
        }
        // Runs only once both sprite lists hold an entry for every driver in the dictionary.
        hephaestus.BuildIndexes();
    }
    ~GeneratorWorld() {
        // Cleared before the hub member is destroyed, so the global never points at a dead hub.
        G::O = nullptr;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Open(DataManager& m, const char* group, const char* file, bool readOnly) {
        m.dataTypesNamespace = group;
        m.isReadOnly = readOnly;
        m.enableDataCaching = true;
        m.Setup(dir + "/" + file);
    }
};

void BM_GenerateCarData(benchmark::State& state) {
    GeneratorWorld world;
    if (!world.error.empty()) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    // A fixed seed gives each run the same random sequence.
    engine::Random::InitState(1);
    const auto cars = world.dictionary.GetTableData<DictTypes::cars>();
    size_t next = 0;
    for (auto _ : state) {
        CarFullData car = world.hephaestus.GenerateCarData(cars[next]->id, 100, 0);
        benchmark::DoNotOptimize(car);
        // Walks the car table in a circle, so with three cars the indexes go 0, 1, 2, 0; the table
        // needs at least one row.
        next = (next + 1) % cars.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateCarData);

}  // namespace
