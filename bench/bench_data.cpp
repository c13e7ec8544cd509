// Data store speed: opening the dictionary with every table cached, and a lookup by id on the
// largest cached table. Uses the shipped dictionary when the build made one, else a generated
// dictionary of a realistic size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

template <class T>
void Generate(DataManager& writer, int count) {
    DataManager::Rows<T> rows;
    for (int i = 0; i < count; ++i) rows.push_back(std::make_shared<T>());
    writer.AddTableData(rows);
}

// A temporary folder removed when the program ends.
struct BenchDir {
    std::string path;
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "rw-bench-data-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A copy of the shipped dictionary (never opened in place), or a generated one.
const std::string& DictionaryFile() {
    static BenchDir dir;
    static const std::string path = [] {
        std::string file = dir.path + "/dictionary.bytes";
        const std::string shipped = engine::Paths::BuiltContent() + "/data/dictionary.bytes";
        if (fs::exists(shipped)) {
            fs::copy_file(shipped, file);
            return file;
        }
        DataManager writer;
        writer.dataTypesNamespace = "DictTypes";
        writer.Setup(file);
        using namespace DictTypes;
        Generate<cars>(writer, 300);
        Generate<car_type>(writer, 8);
        Generate<car_colors>(writer, 40);
        Generate<car_driver>(writer, 400);
        Generate<driver_name>(writer, 2000);
        Generate<fines>(writer, 80);
        Generate<driver_phrase>(writer, 600);
        Generate<scene_matching>(writer, 12);
        Generate<levels>(writer, 60);
        Generate<newLevels>(writer, 60);
        Generate<ranks>(writer, 20);
        Generate<police_cars>(writer, 12);
        Generate<quests>(writer, 300);
        Generate<crossroad_scenes>(writer, 10);
        return file;
    }();
    return path;
}

std::unique_ptr<DataManager> OpenDictionary() {
    auto m = std::make_unique<DataManager>();
    m->dataTypesNamespace = "DictTypes";
    m->isReadOnly = true;
    m->enableDataCaching = true;
    m->Setup(DictionaryFile());
    return m;
}

void BM_OpenDictionaryWithCaching(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(OpenDictionary());
}
BENCHMARK(BM_OpenDictionaryWithCaching)->Unit(benchmark::kMillisecond);

// Runs `fn` with the record type of the largest of the big dictionary tables.
template <class Fn>
void WithLargestTable(DataManager& m, Fn fn) {
    using namespace DictTypes;
    size_t best = 0;
    int which = 0;
    auto consider = [&](size_t rows, int index) {
        if (rows > best) {
            best = rows;
            which = index;
        }
    };
    consider(m.GetTableData<driver_name>().size(), 0);
    consider(m.GetTableData<cars>().size(), 1);
    consider(m.GetTableData<car_driver>().size(), 2);
    consider(m.GetTableData<driver_phrase>().size(), 3);
    consider(m.GetTableData<quests>().size(), 4);
    switch (which) {
        case 1:
            return fn(cars{}, best);
        case 2:
            return fn(car_driver{}, best);
        case 3:
            return fn(driver_phrase{}, best);
        case 4:
            return fn(quests{}, best);
        default:
            return fn(driver_name{}, best);
    }
}

void BM_GetRowDataOnLargestCachedTable(benchmark::State& state) {
    auto m = OpenDictionary();
    WithLargestTable(*m, [&](auto record, size_t rows) {
        using T = decltype(record);
        auto all = m->GetTableData<T>();
        if (all.empty()) {
            state.SkipWithError("the dictionary has no rows");
            return;
        }
        size_t next = 0;
        for (auto _ : state) {
            // Ids spread over the whole table, so the linear scan is measured fairly.
            next = (next + 7919) % all.size();
            benchmark::DoNotOptimize(m->GetRowData<T>(all[next]->id));
        }
        state.SetLabel(data::RecordTypes::Of<T>().name + ", " + std::to_string(rows) + " rows");
        state.SetItemsProcessed(state.iterations());
    });
}
BENCHMARK(BM_GetRowDataOnLargestCachedTable);

}  // namespace
