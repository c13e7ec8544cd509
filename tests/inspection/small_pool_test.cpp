// The generator over a tiny dictionary of our own, for the cases the shipped data does not
// reach: a pool smaller than the number of issues asked for, the permit issue among the drawn
// ones, and pre-rolled issues with a chance of 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/L10nTypes.h"
#include "tests/inspection/generator_fixture.h"

namespace {

std::shared_ptr<DictTypes::fines> Fine(int id, int type, int chance, bool docs) {
    auto f = std::make_shared<DictTypes::fines>();
    f->id = id;
    f->type = type;
    f->chance = chance;
    f->is_docs = f->is_car = docs ? 1 : 0;
    return f;
}

class SmallPool : public ::testing::Test {
protected:
    datatest::TempDir dir;
    std::unique_ptr<DataManager> dictionary =
        datatest::Open(dir.File("dictionary.bytes"), {.nameSpace = "DictTypes", .caching = true});
    std::unique_ptr<DataManager> texts =
        datatest::Open(dir.File("l10n.bytes"), {.nameSpace = "L10nTypes", .caching = true});
    std::unique_ptr<DataManager> metrics =
        datatest::Open(dir.File("metrics.bytes"), {.nameSpace = "MetricsTypes", .caching = true});
    LocalizationManager l10n;
    Global hub;
    Hephaestus hephaestus;

    void SetUp() override {
        auto kind = std::make_shared<DictTypes::car_type>();
        kind->id = 2;
        kind->form = "B";
        dictionary->AddRowData(kind);
        auto colour = std::make_shared<DictTypes::car_colors>();
        colour->id = 1;
        colour->code = "102030";
        dictionary->AddRowData(colour);
        auto car = std::make_shared<DictTypes::cars>();
        car->id = 1;
        car->color = 1;
        car->min_year = car->max_year = 2001;
        car->car_type = 2;
        dictionary->AddRowData(car);
        auto person = std::make_shared<DictTypes::car_driver>();
        person->id = 1;
        person->car_type = 2;
        person->pic = "man_a";
        person->sex = person->nationality = 1;
        dictionary->AddRowData(person);
        for (int nameType : {1, 2}) {
            auto name = std::make_shared<DictTypes::driver_name>();
            name->id = nameType;
            name->name_type = nameType;
            name->sex = name->nationality = 1;
            dictionary->AddRowData(name);
            auto text = std::make_shared<L10nTypes::driver_name>();
            text->id = nameType;
            text->texts[static_cast<size_t>(SystemLanguage::English)] = nameType == 1 ? "Ivan" : "Petrov";
            texts->AddRowData(text);
        }
        // Pre-rolled issues that never come up by chance; a pool of 1 and 2, and of the permit
        // issues 66, 67 and 69, which only domestic drivers can draw. No missing paper blocks the
        // types of the pool.
        DataManager::Rows<DictTypes::fines> fines;
        for (int id : {40, 41, 42, 43, 44, 68}) fines.push_back(Fine(id, id, 0, false));
        for (int id : {1, 2, 66, 67, 69}) fines.push_back(Fine(id, 100 + id, 0, true));
        dictionary->AddTableData(fines);

        l10n.UseDataManager(texts.get());
        engine::Device::OverrideLanguage("English");
        l10n.ChooseLanguage();
        engine::Device::OverrideLanguage("");
        hub.Dictionary.Reset(dictionary.get());
        hub.Metrics.Reset(metrics.get());
        hub.L10n.Reset(&l10n);
        G::O = &hub;
        hephaestus.faceSprites = {"Faces/man_a"};
        hephaestus.pdaSprites = {"FacesPda/man_a"};
        hephaestus.Start();
        engine::Random::InitState(inspectiontest::kSeed);
    }
    void TearDown() override { G::O = nullptr; }
};

TEST_F(SmallPool, TheDrawStopsWhenThePoolIsUsedUp) {
    std::set<std::vector<int>> domestic, foreign;
    for (int i = 0; i < 3000; ++i) {
        CarFullData car = hephaestus.GenerateCarData(1, 100, 5);
        const bool isForeign = car.driverData.isForeign;
        std::vector<int> drawn;  // a foreign driver's 66..69 are pre-rolled, a domestic one's drawn
        for (int id : car.vehicleData.allIssues)
            if (id < 40 || (!isForeign && id >= 66)) drawn.push_back(id);
        std::sort(drawn.begin(), drawn.end());
        (isForeign ? foreign : domestic).insert(drawn);
    }
    // 69 in the pool keeps 66 and 67 out of it, so a domestic driver draws from 1, 2 and 69.
    EXPECT_EQ(domestic, (std::set<std::vector<int>>{{1, 2}, {1, 69}, {2, 69}, {1, 2, 69}}));
    // For a foreign driver 66..69 are pre-rolled, which leaves 1 and 2.
    EXPECT_EQ(foreign, (std::set<std::vector<int>>{{1, 2}}));
}

TEST_F(SmallPool, AnIssueWithChanceZeroStillComesUpOnARollOfZero) {
    const int n = 20000;
    int noInsurance = 0;
    for (int i = 0; i < n; ++i) {
        const auto issues = hephaestus.GenerateCarData(1, 100, 0).vehicleData.allIssues;
        noInsurance += std::count(issues.begin(), issues.end(), Hephaestus::kNoInsurance) > 0;
    }
    EXPECT_NEAR(noInsurance / double(n), 0.01, 0.003);
}

}  // namespace
