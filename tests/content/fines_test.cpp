// The violation catalogue and the drivers' phrases, as the road, the generator and the stop window use them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/content/content_db.h"

namespace content_test {
namespace {

// Compares the fines table with groups of ids written out by hand, then checks that its flags,
// types and phrases agree with each other. Range and Union build the groups, which the tests share
// as constants: four that the generator may draw, one of pre-rolled violations and one of road
// violations. In the table, is_docs marks the drawable rows, so several tests set that flag
// against the groups. The phrase test also reads driver_phrase.
std::set<int64_t> Range(int64_t first, int64_t last) {
    std::set<int64_t> ids;
    for (int64_t id = first; id <= last; ++id) ids.insert(id);
    return ids;
}

// Ids that occur in several sets are kept once, so a loop over the result visits each id a single
// time.
std::set<int64_t> Union(std::initializer_list<std::set<int64_t>> sets) {
    std::set<int64_t> all;
    for (const auto& s : sets) all.insert(s.begin(), s.end());
    return all;
}

// Ids drawn by the generator from its pool, by the vehicles they belong to.
const std::set<int64_t> kPoolAnyVehicle = Range(1, 21);
const std::set<int64_t> kPoolMotorcycles = {55};
const std::set<int64_t> kPoolTaxis = {56, 57, 58, 59, 65};
const std::set<int64_t> kPoolTrucks = Range(60, 64);
const std::set<int64_t> kPreRolled = {40, 41, 42, 43, 44, 66, 67, 68, 69};
const std::set<int64_t> kRoad = Union({Range(22, 39), {49}});

TEST(ContentFines, CatalogueHasEveryNamedViolation) {
    std::set<int64_t> ids = Dictionary().IntSet("SELECT id FROM fines");
    for (int64_t id :
         Union({kPoolAnyVehicle, kPoolMotorcycles, kPoolTaxis, kPoolTrucks, kPreRolled, kRoad})) {
        EXPECT_TRUE(ids.count(id)) << "fines has no row " << id;
    }
    // Applies to every row of the table, including ids outside the groups above.
    EXPECT_TRUE(Dictionary().Ints("SELECT id FROM fines WHERE cost <= 0 OR pic = '' OR type <= 0").empty());
}

TEST(ContentFines, CamerasRecordExactlyTheCameraViolations) {
    // Set equality works both ways: an extra camera row fails like a missing one. Ids 22 to 27
    // also lie in kRoad, so the pool test keeps camera violations out of the generator.
    EXPECT_EQ(Dictionary().IntSet("SELECT id FROM fines WHERE is_camera = 1"), Range(22, 27));
}

TEST(ContentFines, GeneratorPoolMatchesTheVehicleKinds) {
    const ContentDb& db = Dictionary();
    std::set<int64_t> pool = db.IntSet("SELECT id FROM fines WHERE is_docs = 1");
    for (int64_t id : Union({kPoolAnyVehicle, kPoolMotorcycles, kPoolTaxis, kPoolTrucks})) {
        EXPECT_TRUE(pool.count(id)) << id << " is not in the generator pool";
    }
    // Pre-rolled and road violations must stay out of the pool. An id that is in none of the
    // groups may be in it, and then only the last check of this test applies to it.
    for (int64_t id : Union({kPreRolled, kRoad})) EXPECT_FALSE(pool.count(id)) << id << " must not be drawn";

    // Joins the four vehicle flags into one text in the order car, moto, taxi, truck, so "0100"
    // means motorcycles only. An absent row gives "missing", which matches none of the expected
    // texts.
    auto flags = [&](int64_t id) {
        auto rows =
            db.Rows("SELECT is_car, is_moto, is_taxi, is_truck FROM fines WHERE id = " + std::to_string(id));
        return rows.empty() ? std::string("missing") : rows[0][0] + rows[0][1] + rows[0][2] + rows[0][3];
    };
    // Only the first two flags are compared here, so "1100" and "1111" both pass. The narrower
    // groups below must match in all four.
    for (int64_t id : kPoolAnyVehicle) EXPECT_EQ(flags(id).substr(0, 2), "11") << id << ": every vehicle";
    for (int64_t id : kPoolMotorcycles) EXPECT_EQ(flags(id), "0100") << id << ": motorcycles only";
    for (int64_t id : kPoolTaxis) EXPECT_EQ(flags(id), "0010") << id << ": taxis only";
    for (int64_t id : kPoolTrucks) EXPECT_EQ(flags(id), "0001") << id << ": trucks only";
    EXPECT_TRUE(
        db.Ints("SELECT id FROM fines WHERE is_docs = 1 AND is_car + is_moto + is_taxi + is_truck = 0")
            .empty())
        << "a pool violation that suits no vehicle";
}

TEST(ContentFines, FlagsAreZeroOrOne) {
    EXPECT_TRUE(Dictionary()
                    .Ints("SELECT id FROM fines WHERE is_camera NOT IN (0, 1) OR arrest NOT IN (0, 1) OR "
                          "is_search NOT IN (0, 1) OR is_docs NOT IN (0, 1) OR is_car NOT IN (0, 1) OR "
                          "is_moto NOT IN (0, 1) OR is_taxi NOT IN (0, 1) OR is_truck NOT IN (0, 1)")
                    .empty());
    // chance is a percentage, with both ends allowed.
    EXPECT_TRUE(Dictionary().Ints("SELECT id FROM fines WHERE chance NOT BETWEEN 0 AND 100").empty());
}

TEST(ContentFines, MissingPapersBlockTheDetailsOfThosePapers) {
    // The generator blocks these fine types for a car without the paper; every detail of the paper is in
    // them.
    struct Paper {
        // missing is the fine id for lacking the paper, blockedTypes holds values of the type
        // column, and details holds fine ids again.
        int64_t missing;
        std::set<int64_t> blockedTypes;
        std::set<int64_t> details;
    };
    // Read the first entry as: without paper 40, types 7 and 8 are blocked, so each of the fines 8
    // to 14 must have type 7 or 8.
    const Paper papers[] = {
        {40, {7, 8}, Range(8, 14)}, {41, {5, 6}, Range(4, 7)}, {44, {1, 2, 3}, Range(1, 3)}};
    for (const Paper& paper : papers) {
        for (int64_t id : paper.details) {
            // Int returns 0 when the id has no row. No blocked set contains 0, so an absent detail
            // fails as well.
            int64_t type = Dictionary().Int("SELECT type FROM fines WHERE id = " + std::to_string(id));
            EXPECT_TRUE(paper.blockedTypes.count(type))
                << "fines " << id << " has type " << type << ", which a missing " << paper.missing
                << " leaves open";
        }
        int64_t ownType =
            Dictionary().Int("SELECT type FROM fines WHERE id = " + std::to_string(paper.missing));
        // The fine for the missing paper has to stay possible while its details are blocked, so
        // its own type must lie outside the set.
        EXPECT_FALSE(paper.blockedTypes.count(ownType)) << paper.missing << " would block itself";
    }
}

TEST(ContentFines, SearchesAndArrestsHaveSomethingToFind) {
    // A search proves hidden violations only: those the generator can put on a car, or a drunk driver's.
    std::set<int64_t> hidden = Dictionary().IntSet("SELECT id FROM fines WHERE is_docs = 1");
    hidden.insert(kPreRolled.begin(), kPreRolled.end());
    for (int64_t id : Dictionary().IntSet("SELECT id FROM fines WHERE is_search = 1")) {
        EXPECT_TRUE(hidden.count(id)) << id << " can never be found by a search";
    }
    // The loop above passes when no row has is_search set, so the counts make sure that both flags
    // are in use.
    EXPECT_GT(Dictionary().Int("SELECT count(*) FROM fines WHERE is_search = 1"), 0);
    EXPECT_GT(Dictionary().Int("SELECT count(*) FROM fines WHERE arrest = 1"), 0);
}

TEST(ContentFines, EveryPhraseTypeHasThreePhrasesForEachSex) {
    // Rows with phrase_type 0 name no phrase and are left out.
    std::set<int64_t> types = Dictionary().IntSet("SELECT phrase_type FROM fines WHERE phrase_type > 0");
    types.insert({2, 3, 4, 5, 25, 26});  // the stop window's own phrases
    for (int64_t type : types) {
        for (int sex : {1, 2}) {
            EXPECT_GE(Dictionary().Int("SELECT count(*) FROM driver_phrase WHERE type = " +
                                       std::to_string(type) + " AND sex = " + std::to_string(sex)),
                      3)
                << "phrase type " << type << ", sex " << sex;
        }
    }
}

}  // namespace
}  // namespace content_test
