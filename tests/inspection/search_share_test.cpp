// How often a search of a stopped car pays, measured over seeded generations with the shipped
// data: something only a search finds (a weapon, drugs, contraband, a radar jammer, a missing
// first aid kit or extinguisher) on about one car in eight, and of those the finds that justify
// an arrest (weapon, drugs, contraband) on about one car in twenty.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/inspection/generator_fixture.h"

namespace {

using inspectiontest::GeneratorTest;

class SearchShares : public GeneratorTest {};

TEST_F(SearchShares, ASearchFindsSomethingOnOneCarInEightAndGroundsForArrestOnOneInTwenty) {
    const auto models = dictionary.GetTableData<DictTypes::cars>();
    // Stopped cars of every model; two in five had been seen breaking a rule on the road.
    const int cars = 20000;
    int searchFinds = 0, arrestFinds = 0;
    for (int i = 0; i < cars; ++i) {
        const auto& model = models[static_cast<size_t>(i) % models.size()];
        CarFullData car = hephaestus.GenerateCarData(model->id, 100, i % 5 < 2 ? 1 : 0);
        bool finds = false, arrest = false;
        for (int id : car.vehicleData.allIssues) {
            auto fine = Fine(id);
            // Alcohol is found by a search too, but the breath tester shows it first.
            if (fine->is_search != 1 || id == Hephaestus::kAlcohol) continue;
            finds = true;
            arrest = arrest || fine->arrest == 1;
        }
        searchFinds += finds;
        arrestFinds += arrest;
    }
    const double searchShare = searchFinds / static_cast<double>(cars);
    const double arrestShare = arrestFinds / static_cast<double>(cars);
    RecordProperty("searchShare", std::to_string(searchShare));
    RecordProperty("arrestShare", std::to_string(arrestShare));
    std::printf("search finds something on %.1f %% of cars, grounds for an arrest on %.1f %%\n",
                searchShare * 100, arrestShare * 100);
    EXPECT_NEAR(searchShare, 1.0 / 8, 0.025);
    EXPECT_NEAR(arrestShare, 1.0 / 20, 0.015);
}

// The draw weighs every paperwork fault alike and the finds of a search less, as the data says.
TEST_F(SearchShares, TheDrawWeighsIssuesByTheirChance) {
    std::map<int, int> drawn;
    for (int i = 0; i < 6000; ++i)
        for (int id : hephaestus.GenerateCarData(CarOfKind(2), 100, 1).vehicleData.allIssues) ++drawn[id];
    // Ids 4..12: registration and insurance details (weight 20); 45, 46: weapon, drugs (weight 3).
    double paperwork = 0;
    for (int id = 4; id <= 12; ++id) paperwork += drawn[id];
    paperwork /= 9;
    double finds = (drawn[45] + drawn[46]) / 2.0;
    EXPECT_NEAR(finds / paperwork, static_cast<double>(Fine(45)->chance) / Fine(4)->chance, 0.05);
}

}  // namespace
