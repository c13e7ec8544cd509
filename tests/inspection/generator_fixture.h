// Set-up of the generator tests: a hub over copies of the shipped dictionary and texts, a fresh
// progress database per test for the wanted list, and the generator with the face lists of the
// shipped "Globals" scene.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "foundation/Global.h"
#include "inspection/Hephaestus.h"
#include "platform/device.h"
#include "platform/json.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "tests/data/DataTestSupport.h"

namespace inspectiontest {

// The shipped databases, copied aside and opened once per test program (they are read-only).
struct ShippedData {
    datatest::TempDir dir;
    std::unique_ptr<DataManager> dictionary;
    std::unique_ptr<DataManager> texts;
    LocalizationManager l10n;

    ShippedData() {
        const std::string built = engine::Paths::BuiltContent() + "/data/";
        for (const char* file : {"dictionary.bytes", "l10n.bytes"})
            std::filesystem::copy_file(built + file, dir.File(file));
        dictionary = datatest::Open(dir.File("dictionary.bytes"),
                                    {.nameSpace = "DictTypes", .readOnly = true, .caching = true});
        texts = datatest::Open(dir.File("l10n.bytes"),
                               {.nameSpace = "L10nTypes", .readOnly = true, .caching = true});
        l10n.UseDataManager(texts.get());
        engine::Device::OverrideLanguage("English");
        l10n.ChooseLanguage();
        engine::Device::OverrideLanguage("");
    }
    static ShippedData& Get() {
        static ShippedData data;
        return data;
    }
};

// The fields of the Hephaestus component in the shipped "Globals" scene.
inline engine::json ShippedGeneratorFields() {
    std::ifstream in(std::string(ROADWATCH_TEST_SOURCE_DIR) + "/content/scenes/Globals.json");
    const engine::json scene = engine::json::parse(in);
    std::vector<const engine::json*> objects;
    for (const auto& o : scene.at("objects")) objects.push_back(&o);
    while (!objects.empty()) {
        const engine::json& o = *objects.back();
        objects.pop_back();
        if (o.contains("components"))
            for (const auto& c : o.at("components"))
                if (c.at("type") == "Hephaestus") return c.value("fields", engine::json::object());
        if (o.contains("children"))
            for (const auto& child : o.at("children")) objects.push_back(&child);
    }
    return nullptr;
}

// The seed of every generator test.
constexpr uint64_t kSeed = 20261223;

class GeneratorTest : public ::testing::Test {
protected:
    ShippedData& shipped = ShippedData::Get();
    DataManager& dictionary = *shipped.dictionary;
    datatest::TempDir dir;
    std::unique_ptr<DataManager> metrics =
        datatest::Open(dir.File("metrics.bytes"), {.nameSpace = "MetricsTypes", .caching = true});
    Global hub;
    Hephaestus hephaestus;

    void SetUp() override {
        hub.Dictionary.Reset(shipped.dictionary.get());
        hub.Metrics.Reset(metrics.get());
        hub.L10n.Reset(&shipped.l10n);
        G::O = &hub;
        const engine::json fields = ShippedGeneratorFields();
        ASSERT_TRUE(fields.is_object()) << "the Globals scene has no Hephaestus";
        hephaestus.faceSprites = fields.value("faceSprites", std::vector<std::string>{});
        hephaestus.pdaSprites = fields.value("pdaSprites", std::vector<std::string>{});
        hephaestus.Start();
        engine::Random::InitState(kSeed);
    }
    void TearDown() override { G::O = nullptr; }

    void AddSuspect(const std::string& name, int status, const std::string& pic) {
        auto row = std::make_shared<MetricsTypes::suspects>();
        row->name = name;
        row->status = status;
        row->pic = pic;
        row->crime = 1;
        metrics->AddRowData(row);
    }

    std::shared_ptr<DictTypes::fines> Fine(int id) { return dictionary.GetRowData<DictTypes::fines>(id); }
    std::shared_ptr<DictTypes::car_driver> Person(int id) {
        return dictionary.GetRowData<DictTypes::car_driver>(id);
    }
    // The first `cars` row of that vehicle kind.
    int CarOfKind(int kind) {
        return dictionary.Find<DictTypes::cars>([&](const DictTypes::cars& c) { return c.car_type == kind; })
            ->id;
    }
    // The localized texts of the driver_name rows of one kind of name.
    std::set<std::string> NameTexts(int nameType, int sex, int nationality) {
        std::set<std::string> out;
        for (const auto& row : dictionary.GetTableData<DictTypes::driver_name>())
            if (row->name_type == nameType && row->sex == sex && row->nationality == nationality)
                out.insert(shipped.l10n.GetText<L10nTypes::driver_name>(row->id));
        return out;
    }
};

}  // namespace inspectiontest
