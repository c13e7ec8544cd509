// A stopped car as a whole, over many generations with a fixed seed: clean cars, the number of
// issues, the pre-rolled issues and what they block, the pools of the vehicle kinds, licence
// categories, the values the issues call for, and the wanted person at the wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/reflection.h"
#include "tests/inspection/generator_fixture.h"

namespace {

using inspectiontest::GeneratorTest;
using inspectiontest::kSeed;

// Every id that the generator rolls on its own before the draw must stand here: Drawn and
// NothingPreRolled split a car's issues by this list alone, so a missing id would count as drawn
// and upset the counts and the pools tested below.
const std::vector<int> kPreRolled = {40, 41, 42, 43, 44, 66, 67, 68, 69};
// A subset of the pre-rolled ids, allowed on foreign drivers alone, so the tests measure their
// rates against foreign drivers and not against all of them.
const std::vector<int> kPermitIssues = {66, 67, 68, 69};

bool Has(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The issues that came from the draw rather than from the pre-rolled ones.
std::vector<int> Drawn(const CarFullData& car) {
    // Works by exclusion and keeps the order of allIssues, so an id in neither group still counts
    // as drawn.
    std::vector<int> out;
    for (int id : car.vehicleData.allIssues)
        if (!Has(kPreRolled, id)) out.push_back(id);
    return out;
}

// The sizes match exactly when Drawn dropped nothing. A car without any issue also passes, as 0
// equals 0, and the test of clean cars relies on that.
bool NothingPreRolled(const CarFullData& car) {
    return Drawn(car).size() == car.vehicleData.allIssues.size();
}

// The tests share one large sample where they can and make cars of their own where they need a
// road violation, a certain kind or a filled wanted list.
class CarData : public GeneratorTest {
protected:
    // Cars of every model without road violations, made once with a fixed seed and an empty
    // wanted list.
    const std::vector<CarFullData>& Sample() {
        // gtest builds a new fixture for each test, so a function-local static is what keeps the
        // cars from being made again. It is filled through the fixture of whichever test asks
        // first; that test must not have added suspects before the call.
        static const std::vector<CarFullData> sample = [this] {
            // Seeding here makes the sample independent of which test asks first. The first caller
            // goes on with an advanced random state, while later callers keep the one from SetUp.
            engine::Random::InitState(kSeed);
            std::vector<CarFullData> cars;
            // Each model comes up 300 times, so a vehicle kind weighs in the sample by its number
            // of models.
            for (int round = 0; round < 300; ++round)
                for (const auto& model : dictionary.GetTableData<DictTypes::cars>())
                    cars.push_back(hephaestus.GenerateCarData(model->id, 100, 0));
            return cars;
        }();
        return sample;
    }
    int KindOf(const CarFullData& car) { return car.vehicleData.carDictData->car_type; }
    // Generates cars of one model until `wanted` of them carry issue 43.
    std::vector<CarFullData> WantedCars(int wanted) {
        std::vector<CarFullData> out;
        // There is no upper limit: the loop ends only because issue 43 has a chance of its own to
        // come up. Cars without it are thrown away, but they still advance the random state.
        while (static_cast<int>(out.size()) < wanted) {
            CarFullData car = hephaestus.GenerateCarData(CarOfKind(2), 100, 0);
            if (Has(car.vehicleData.allIssues, Hephaestus::kWantedPerson)) out.push_back(std::move(car));
        }
        return out;
    }
};

TEST_F(CarData, ACleanCarHasNoIssuesInAboutHalfTheCasesElseOneToThree) {
    std::map<size_t, int> counts;
    int clean = 0;
    for (const auto& car : Sample()) {
        // Cars with a pre-rolled issue follow another count, two to seven, and would blur the
        // shares measured here.
        if (!NothingPreRolled(car)) continue;
        ++clean;
        ++counts[car.vehicleData.allIssues.size()];
    }
    // The tolerance below needs this many cars: with 10000 of them the standard deviation of a
    // 0.49 share is about 0.005, so 0.02 is four deviations.
    ASSERT_GT(clean, 10000);
    // This has to come before the lookups below, because operator[] on a map adds a missing key
    // and would raise the size.
    EXPECT_EQ(counts.size(), 4u) << "only 0, 1, 2 or 3 issues";
    EXPECT_NEAR(counts[0] / double(clean), 0.49, 0.02);
    // The remaining 0.51 is split evenly, so one, two and three issues each come up in about 0.17
    // of the clean cars.
    for (size_t n : {1u, 2u, 3u}) EXPECT_NEAR(counts[n] / double(clean), 0.51 / 3, 0.02) << n;
}

TEST_F(CarData, AnOffendingCarGetsTwoToSevenMore) {
    std::map<size_t, int> afterPreRolled, afterRoad;
    for (const auto& car : Sample())
        if (!NothingPreRolled(car)) ++afterPreRolled[Drawn(car).size()];
    // The shared sample has no road violations, so these cars are made here with a last argument
    // of 1.
    for (int i = 0; i < 3000; ++i) {
        CarFullData car = hephaestus.GenerateCarData(CarOfKind(2), 100, 1);
        // Cars that also have a pre-rolled issue are left out, so that the road violation alone
        // accounts for the higher count.
        if (NothingPreRolled(car)) ++afterRoad[car.vehicleData.allIssues.size()];
    }
    for (auto* counts : {&afterPreRolled, &afterRoad}) {
        // Without this stop, begin and rbegin of an empty map would be dereferenced.
        ASSERT_FALSE(counts->empty());
        // The map is sorted by key, so its first key is the smallest count and its last the
        // largest. Six keys from 2 to 7 mean that every count in between came up too.
        EXPECT_EQ(counts->begin()->first, 2u);
        EXPECT_EQ(counts->rbegin()->first, 7u);
        EXPECT_EQ(counts->size(), 6u);
    }
}

// Each pre-rolled issue comes up on a roll of 0..chance, and is then only taken away by the
// issues that rule it out (44 the permit issues, 69 the permit details).
TEST_F(CarData, PreRolledIssuesComeUpAtTheirChance) {
    // The roll includes both 0 and the chance itself, hence the + 1: a chance of 4 wins on 0, 1,
    // 2, 3 and 4, which is 5 in 100 or 0.05.
    auto p = [&](int id) { return (Fine(id)->chance + 1) / 100.0; };
    struct Case {
        int id;
        double rate;  // among all drivers, or among foreign ones for the permit issues
    };
    // An issue survives only if those that rule it out did not come up, so its rate is multiplied
    // by their misses. With p(66) = 0.1, p(44) = 0.05 and p(69) = 0.1, issue 66 would be expected
    // at 0.1 * 0.95 * 0.9 = 0.0855.
    const std::vector<Case> cases = {
        {40, p(40)},
        {41, p(41)},
        {42, p(42)},
        {43, p(43)},
        {44, p(44)},
        {69, p(69) * (1 - p(44))},
        {66, p(66) * (1 - p(44)) * (1 - p(69))},
        {67, p(67) * (1 - p(44)) * (1 - p(69))},
        {68, p(68) * (1 - p(44)) * (1 - p(69))},
    };
    int foreign = 0;
    for (const auto& car : Sample()) foreign += car.driverData.isForeign;
    const double all = static_cast<double>(Sample().size());
    EXPECT_NEAR(foreign / all, 0.25, 0.015);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const bool permit = Has(kPermitIssues, c.id);
        int with = 0;
        for (const auto& car : Sample()) {
            if (!Has(car.vehicleData.allIssues, c.id)) continue;
            ++with;
            if (permit) {
                EXPECT_TRUE(car.driverData.isForeign);
            }
        }
        // The conditional is a double because `all` is one, so dividing by `foreign` is no integer
        // division either. Permit issues get the wider tolerance since only about a quarter of the
        // sample counts for them.
        EXPECT_NEAR(with / (permit ? foreign : all), c.rate, permit ? 0.02 : 0.01);
    }
}

// Missing papers take the issues of those papers out of the draw and onto the stop list.
TEST_F(CarData, MissingPapersBlockTheirFineTypes) {
    // Keys are the issues for a missing paper, values the fine types that it blocks.
    const std::map<int, std::set<int>> blocks = {{40, {7, 8}}, {41, {5, 6}}, {44, {1, 2, 3}}};
    std::map<int, int> seen;
    for (const auto& car : Sample()) {
        const auto& issues = car.vehicleData.allIssues;
        // A set, because a driver may lack several papers at once and the blocked types then add
        // up.
        std::set<int> blocked;
        for (const auto& [id, types] : blocks)
            if (Has(issues, id)) {
                ++seen[id];
                blocked.insert(types.begin(), types.end());
            }
        // Built in the order of the fines table and compared as a vector, so the generator must
        // fill its stop list in that order too. With no paper missing both lists are empty.
        std::vector<int> expectedStopList;
        for (const auto& fine : dictionary.GetTableData<DictTypes::fines>())
            if (blocked.count(fine->type)) expectedStopList.push_back(fine->id);
        ASSERT_EQ(car.vehicleData.issuesStopList, expectedStopList);
        for (int id : issues)
            ASSERT_FALSE(blocked.count(Fine(id)->type)) << id << " on a car without its papers";
        if (Has(issues, Hephaestus::kNoLicence)) {
            for (int id : kPermitIssues) ASSERT_FALSE(Has(issues, id)) << id << " without a licence";
        }
    }
    // Guards against an empty proof: the checks above say nothing about a missing paper that
    // hardly ever came up.
    for (const auto& [id, types] : blocks) EXPECT_GT(seen[id], 100) << id;
}

TEST_F(CarData, PermitDetailsNeedAPermitAndAForeignDriver) {
    int withoutPermit = 0;
    for (const auto& car : Sample()) {
        const auto& issues = car.vehicleData.allIssues;
        if (!car.driverData.isForeign) {
            for (int id : kPermitIssues) ASSERT_FALSE(Has(issues, id));
        }
        if (!Has(issues, Hephaestus::kNoPermit)) continue;
        ++withoutPermit;
        // Issue 69 is left out of this list, since it is the other three that a missing permit
        // rules out.
        for (int id : {66, 67, 68}) ASSERT_FALSE(Has(issues, id));
    }
    EXPECT_GT(withoutPermit, 100);
}

TEST_F(CarData, EachVehicleKindDrawsFromItsOwnPool) {
    // A motorcycle takes only what is marked for it, even if a fine is also marked for cars. The
    // other kinds share the car fines, and trucks and taxis add their own on top.
    auto suits = [](const DictTypes::fines& f, int kind) {
        if (f.is_docs != 1) return false;
        if (kind == Hephaestus::kMotorcycle) return f.is_moto == 1;
        if (f.is_car == 1) return true;
        return (kind == Hephaestus::kTruck && f.is_truck == 1) ||
               (kind == Hephaestus::kTaxi && f.is_taxi == 1);
    };
    std::map<int, std::set<int>> drawnByKind;
    for (const auto& car : Sample()) {
        const int kind = KindOf(car);
        for (int id : Drawn(car)) {
            ASSERT_TRUE(suits(*Fine(id), kind)) << "issue " << id << " on a vehicle of kind " << kind;
            drawnByKind[kind].insert(id);
        }
        const auto& issues = car.vehicleData.allIssues;
        // A set drops repeats, so equal sizes mean that no id occurs twice, pre-rolled ones
        // included.
        ASSERT_EQ(std::set<int>(issues.begin(), issues.end()).size(), issues.size())
            << "an issue drawn twice";
    }
    // Every kind sees its whole pool (except what missing papers block, which is rare).
    for (const auto& [kind, drawn] : drawnByKind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // The reverse check: the loop above proves that nothing foreign to the pool is drawn, this
        // one that nothing in it is left out. Pre-rolled ids are skipped because Drawn has removed
        // them.
        for (const auto& fine : dictionary.GetTableData<DictTypes::fines>())
            if (suits(*fine, kind) && !Has(kPreRolled, fine->id)) {
                EXPECT_TRUE(drawn.count(fine->id)) << fine->id;
            }
    }
    EXPECT_EQ(drawnByKind.size(), 12u);
}

// A missing taxi licence or missing cargo papers leave nothing of those papers to find wrong.
TEST_F(CarData, AMissingDocumentComesWithoutWrongDetailsOfIt) {
    // Each key is the issue for a missing document, its values the issues about details of that
    // document.
    const std::map<int, std::vector<int>> details = {{56, {57, 58, 59, 65}}, {60, {61, 62, 63, 64}}};
    std::map<int, int> missing, detailSeen;
    for (const auto& car : Sample())
        for (const auto& [document, parts] : details) {
            const auto& issues = car.vehicleData.allIssues;
            // Counted before the skip below, so that the details are seen on cars that do have the
            // document.
            for (int part : parts) detailSeen[document] += Has(issues, part);
            if (!Has(issues, document)) continue;
            ++missing[document];
            for (int part : parts) ASSERT_FALSE(Has(issues, part)) << part << " with " << document;
        }
    for (int document : {56, 60}) {
        // Both the document and its details must have come up often enough, or their never meeting
        // would prove nothing.
        EXPECT_GT(missing[document], 20) << document;
        EXPECT_GT(detailSeen[document], 20) << document;
    }
}

TEST_F(CarData, TheLicenceShowsTheVehicleCategoryUnlessItLacksIt) {
    std::map<int, std::set<int>> shownInsteadByCategory;
    for (const auto& car : Sample()) {
        const auto& v = car.vehicleData;
        const auto& shown = car.driverData.licenseCategories;
        ASSERT_EQ(v.catType, dictionary.GetRowData<DictTypes::car_type>(KindOf(car))->form);
        // The index must point at the vehicle's own category. at() throws on a bad index, and a
        // negative one becomes a huge size_t and throws as well.
        ASSERT_EQ(hephaestus.catTypes.at(static_cast<size_t>(v.catIndex)), v.catType);
        ASSERT_EQ(shown.size(), 1u);
        if (Has(v.allIssues, Hephaestus::kCategoryMissing)) {
            // The wrong category must still be a real one, an index from 0 to 3 other than the
            // vehicle's own.
            ASSERT_NE(shown[0], v.catIndex);
            ASSERT_GE(shown[0], 0);
            ASSERT_LE(shown[0], 3);
            shownInsteadByCategory[v.catIndex].insert(shown[0]);
        } else {
            ASSERT_EQ(shown[0], v.catIndex);
        }
    }
    // Category B (index 1) is the most common: all three others turn up in its place.
    EXPECT_EQ(shownInsteadByCategory[1], (std::set<int>{0, 2, 3}));
}

TEST_F(CarData, IssuesSetTheValuesThatBetrayThem) {
    struct Range {
        double low, high;
        // Both ends count as inside, so {0, 0} accepts exactly zero.
        bool Holds(double v) const { return v >= low && v <= high; }
    };
    struct Case {
        int issue;
        Range with, without;
        // A plain function pointer is enough because the lambdas below capture nothing.
        double (*value)(const DriverData&);
    };
    // The two ranges of a case never overlap, so the value alone gives the issue away. For the
    // licence and the insurance 0 lies in neither range, so a paper valid for 0 fails with or
    // without the issue.
    const std::vector<Case> cases = {
        {Hephaestus::kLicenceExpired,
         {-1824, -1},
         {1, 1824},
         [](const DriverData& d) { return double(d.licenseValid); }},
        {Hephaestus::kInsuranceExpired,
         {-364, -1},
         {1, 364},
         [](const DriverData& d) { return double(d.insuranceValid); }},
        {Hephaestus::kUnpaidFines,
         {500, 999999},
         {0, 0},
         [](const DriverData& d) { return double(d.unpaidFines); }},
        // A sober reading never reaches the lowest drunk one.
        {Hephaestus::kAlcohol,
         {0.05, 0.5},
         {0, 0.04},
         [](const DriverData& d) { return std::stod(d.alcoValue); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        int with = 0;
        for (const auto& car : Sample()) {
            const bool has = Has(car.vehicleData.allIssues, c.issue);
            with += has;
            const double v = c.value(car.driverData);
            ASSERT_TRUE((has ? c.with : c.without).Holds(v)) << v;
        }
        EXPECT_GT(with, 100);
    }
    for (const auto& car : Sample()) {
        const std::string& alco = car.driverData.alcoValue;
        // stod would also accept "0.5", so the d.dd form is checked apart. The size comes first to
        // keep the indexing in bounds, and the casts are there because isdigit is undefined for
        // negative char values.
        ASSERT_TRUE(alco.size() == 4 && alco[1] == '.' && std::isdigit(static_cast<unsigned char>(alco[0])) &&
                    std::isdigit(static_cast<unsigned char>(alco[2])) &&
                    std::isdigit(static_cast<unsigned char>(alco[3])))
            << alco;
    }
}

// The breath tester cuts to hundredths: sober 0.045 to 0.05 reads 0.04, never the drunk 0.05.
TEST(BreathReading, SoberAndDrunkReadingsNeverMeet) {
    // 0.0599 reads 0.05, where rounding would give 0.06. The value 0.05 stands here twice, and the
    // flag alone decides between 0.04 and 0.05.
    struct Case {
        float value;
        bool drunk;
        const char* reading;
    } cases[] = {
        {0.0f, false, "0.00"},   {0.009f, false, "0.00"}, {0.03f, false, "0.03"}, {0.0449f, false, "0.04"},
        {0.045f, false, "0.04"}, {0.0499f, false, "0.04"}, {0.05f, false, "0.04"},  // the sober range's end
        {0.05f, true, "0.05"},   {0.0599f, true, "0.05"}, {0.29f, true, "0.29"},   {0.333f, true, "0.33"},
        {0.5f, true, "0.50"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hephaestus::BreathReading(c.value, c.drunk), c.reading) << c.value;
}

TEST_F(CarData, TheVehicleIsTheModelAskedFor) {
    for (const auto& car : Sample()) {
        const auto& v = car.vehicleData;
        ASSERT_EQ(car.speed, 100);
        ASSERT_EQ(car.checksNumber, 0);
        ASSERT_EQ(v.carDictData->id, v.carDictID);
        ASSERT_GE(v.carYear, v.carDictData->min_year);
        ASSERT_LE(v.carYear, v.carDictData->max_year);
        const auto colour = dictionary.GetRowData<DictTypes::car_colors>(v.carDictData->color);
        // The table holds the bare colour code, so the # and the FF for full opacity are added
        // before comparing.
        ASSERT_EQ(engine::ColorToHex(v.colorRGB), "#" + colour->code + "FF");
        ASSERT_EQ(Hephaestus::Characters(v.plateNumber).size(), 8u);
        ASSERT_EQ(v.vinNumber.size(), 9u);
        ASSERT_EQ(car.driverData.docNumber.size(), 12u);
        ASSERT_EQ(car.driverData.insDocNumber.size(), 12u);
        ASSERT_EQ(car.driverData.licenseNumber.size(), 12u);
        // A newly stopped car has all its issues still to be found.
        ASSERT_TRUE(v.knownIssues.empty() && v.knownIssuesTypes.empty() && v.knownIssuesRendered.empty());
    }
}

// The person at the wheel comes from the vehicle's own kind half the time, else from any kind.
TEST_F(CarData, AboutHalfOfTheDriversComeFromTheVehicleKind) {
    const auto people = dictionary.GetTableData<DictTypes::car_driver>();
    for (int kind : {Hephaestus::kMotorcycle, Hephaestus::kTruck}) {
        SCOPED_TRACE(kind);
        // The part of all drivers in the table that belongs to this kind, needed because a pick
        // from any kind can hit it as well.
        const double share =
            std::count_if(people.begin(), people.end(), [&](auto& p) { return p->car_type == kind; }) /
            double(people.size());
        int own = 0;
        const int n = 4000;
        for (int i = 0; i < n; ++i)
            own += hephaestus.GenerateCarData(CarOfKind(kind), 100, 0).driverData.driverDictData.car_type ==
                   kind;
        // Half the picks are sure to be of the kind and the other half hit it by its share: a
        // share of 0.1 gives 0.5 + 0.5 * 0.1 = 0.55.
        EXPECT_NEAR(own / double(n), 0.5 + 0.5 * share, 0.03);
    }
}

TEST_F(CarData, AWantedDriverIsASuspectAtLarge) {
    // The name is stored surname first in one string, and the generator has to split it. Status 0
    // is at large; the third suspect, with status 1, must never be picked.
    AddSuspect("Ivanov Petr", 0, "man_slav_regular_1");
    AddSuspect("Smirnova Anna", 0, "women_slav_regular_2");
    AddSuspect("Caught Already", 1, "man_asia_truck_2");
    const std::map<std::string, std::pair<std::string, std::string>> atLarge = {
        {"man_slav_regular_1", {"Ivanov", "Petr"}}, {"women_slav_regular_2", {"Smirnova", "Anna"}}};
    std::map<std::string, int> taken;
    // The shared sample was made with an empty wanted list, so these cars are generated after the
    // suspects are added.
    for (const auto& car : WantedCars(200)) {
        const Driver& d = car.driverData.driverDictData;
        ASSERT_TRUE(atLarge.count(d.pic)) << d.pic;
        EXPECT_EQ(std::pair(d.surname, d.name), atLarge.at(d.pic));
        // The suspect's sex is read from the portrait name: 2 if it contains "women", else 1.
        EXPECT_EQ(d.sex, d.pic.find("women") != std::string::npos ? 2 : 1);
        EXPECT_EQ(d.photo, hephaestus.facesDictionary.at(d.pic));
        EXPECT_EQ(d.pdaPhoto, hephaestus.facesPdaDictionary.at(d.pic));
        // The rest stays that of the person drawn first.
        const auto row = Person(d.id);
        EXPECT_EQ(d.car_type, row->car_type);
        EXPECT_EQ(d.nationality, row->nationality);
        EXPECT_FALSE(d.photoRandom.empty());
        EXPECT_FALSE(d.pdaPhotoRandom.empty());
        ++taken[d.pic];
    }
    EXPECT_EQ(taken.size(), 2u);
    // Two suspects over 200 cars give about 100 each with a standard deviation near 7, so 60
    // leaves ample room for chance.
    for (const auto& [pic, n] : taken) EXPECT_GT(n, 60) << pic;
}

TEST_F(CarData, WithNobodyAtLargeAWantedCarKeepsItsOrdinaryDriver) {
    // The empty list has to come first, since the suspect added in the second round stays in the
    // database until the test ends.
    for (bool caughtOnly : {false, true}) {
        SCOPED_TRACE(caughtOnly ? "everybody caught" : "an empty wanted list");
        if (caughtOnly) AddSuspect("Caught Already", 1, "man_asia_truck_2");
        for (const auto& car : WantedCars(50)) {
            const Driver& d = car.driverData.driverDictData;
            const auto row = Person(d.id);
            // The id leads back to the row of the person drawn, so an equal portrait and sex show
            // that no suspect took the place.
            EXPECT_EQ(d.pic, row->pic);
            EXPECT_EQ(d.sex, row->sex);
            // Name type 1 holds first names and 2 surnames; both must suit the driver's own sex
            // and nationality.
            EXPECT_TRUE(NameTexts(1, d.sex, d.nationality).count(d.name)) << d.name;
            EXPECT_TRUE(NameTexts(2, d.sex, d.nationality).count(d.surname)) << d.surname;
        }
    }
}

}  // namespace
