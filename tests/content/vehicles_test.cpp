// Traffic cars, their classes, drivers and names, and the patrol cars: what spawner, generator and chase
// need.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/content/content_db.h"

namespace content_test {
namespace {

// Checks the vehicle tables of the dictionary, and the driver names in the localization database,
// against the rules that spawner, driver generator, garage and chase rely on. Many checks select
// the rows that break a rule and expect none back, so an empty result is a pass. Others compare
// two counts or sets, or walk the rows where the message should name the one that fails. The tests
// only read and can run in any order. Police car 10 is the special car in two of them.
TEST(ContentVehicles, TwelveCarClassesWithLicenceCategoriesAndSpeedingRanges) {
    const ContentDb& db = Dictionary();
    EXPECT_EQ(db.IntSet("SELECT id FROM car_type"),
              (std::set<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(db.Ints("SELECT id FROM car_type WHERE form NOT IN ('A', 'B', 'C', 'D')").empty());
    EXPECT_EQ(db.Texts("SELECT form FROM car_type WHERE id = 1"), std::vector<std::string>{"A"})
        << "motorcycles";
    // A speeder's excess is drawn from the range; the radar fines from 5 km/h over the limit.
    EXPECT_TRUE(db.Ints("SELECT id FROM car_type WHERE speed_fine_min < 5 OR speed_fine_min > speed_fine_max")
                    .empty());
    EXPECT_TRUE(db.Ints("SELECT id FROM car_type WHERE speed_fine_rate NOT BETWEEN 0 AND 100").empty());
}

TEST(ContentVehicles, CarModelsCoverEveryClass) {
    const ContentDb& db = Dictionary();
    EXPECT_GE(db.Int("SELECT count(*) FROM cars"), 40);
    // Comparing sets works both ways: a class without models fails, and so does a model whose
    // class is not in car_type.
    EXPECT_EQ(db.IntSet("SELECT DISTINCT car_type FROM cars"), db.IntSet("SELECT id FROM car_type"))
        << "the spawner creates no car for a class without models";
    // With distinct ids the two counts agree only when the ids fill 1 to count. For 40 rows with
    // ids 1 to 39 and 41, the second count is 39 and the test fails.
    EXPECT_EQ(db.Int("SELECT count(*) FROM cars"), db.Int("SELECT count(*) FROM cars WHERE id BETWEEN 1 AND "
                                                          "(SELECT count(*) FROM cars)"))
        << "the spawner takes the row at position id - 1, so ids run from 1 without gaps";
    EXPECT_TRUE(
        db.Ints("SELECT id FROM cars WHERE min_year > max_year OR speed <= 0 OR crush_price <= 0").empty());
    EXPECT_EQ(db.Int("SELECT count(DISTINCT prefab) FROM cars"), db.Int("SELECT count(*) FROM cars"));
    EXPECT_TRUE(db.Ints("SELECT id FROM cars WHERE prefab = ''").empty());
}

TEST(ContentVehicles, ColourCodesAreSixHexDigits) {
    for (const auto& row : Dictionary().Rows("SELECT id, code FROM car_colors")) {
        const std::string& code = row[1];
        // The length is tested as well because an empty code has no wrong character and would pass
        // the search alone.
        bool hex = code.size() == 6 && code.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        EXPECT_TRUE(hex) << "car_colors " << row[0] << ": '" << code << "'";
    }
}

TEST(ContentVehicles, GeneratorFindsADriverForEveryCar) {
    const ContentDb& db = Dictionary();
    EXPECT_GE(db.Int("SELECT count(*) FROM car_driver"), 60);
    EXPECT_TRUE(db.Ints("SELECT DISTINCT car_type FROM cars WHERE car_type NOT IN "
                        "(SELECT car_type FROM car_driver)")
                    .empty());
    // With sex held to 1 and 2, the next query can compare two yes/no values, sex 2 and "women" in
    // the picture name. It picks the rows where they differ.
    EXPECT_TRUE(db.Ints("SELECT id FROM car_driver WHERE sex NOT IN (1, 2)").empty());
    // Faces are drawn from the portrait name, and a suspect's sex is read back from it.
    EXPECT_TRUE(db.Ints("SELECT id FROM car_driver WHERE (sex = 2) <> (instr(pic, 'women') > 0)").empty());
    EXPECT_EQ(db.Int("SELECT count(DISTINCT pic) FROM car_driver"),
              db.Int("SELECT count(*) FROM car_driver"));
    // Only pairs that some driver has are looked up, so a nationality without drivers needs no
    // names. Each pair needs a name of type 1 and of type 2, or a driver could not be given a full
    // name.
    for (const auto& pair : db.Rows("SELECT DISTINCT sex, nationality FROM car_driver")) {
        for (int nameType : {1, 2}) {
            EXPECT_GT(
                db.Int("SELECT count(*) FROM driver_name WHERE name_type = " + std::to_string(nameType) +
                       " AND sex = " + pair[0] + " AND nationality = " + pair[1]),
                0)
                << "no " << (nameType == 1 ? "given name" : "surname") << " for sex " << pair[0]
                << ", nationality " << pair[1];
        }
    }
    EXPECT_TRUE(
        db.Ints("SELECT id FROM driver_name WHERE name_type NOT IN (1, 2) OR sex NOT IN (1, 2)").empty());
}

TEST(ContentVehicles, NamesAreSingleWords) {
    // A suspect's name is "surname given-name" and is split at the space again.
    for (const auto& row : L10n().Rows("SELECT id, English, Russian FROM driver_name")) {
        // Columns 1 and 2 are the English and the Russian text, and the rule holds for both.
        for (int c : {1, 2}) {
            EXPECT_EQ(row[c].find_first_of(" \t"), std::string::npos)
                << "driver_name " << row[0] << ": " << row[c];
        }
    }
}

TEST(ContentVehicles, PatrolCarsIncludeTheSpecialCarAndShareTrafficModels) {
    const ContentDb& db = Dictionary();
    ASSERT_EQ(db.Int("SELECT count(*) FROM police_cars WHERE id = 10"), 1);
    EXPECT_TRUE(
        db.Ints("SELECT id FROM police_cars WHERE player_level < 1 OR max_speed <= 0 OR moving_speed <= 0 "
                "OR ammo <= 0 OR acceleration_speed <= 0")
            .empty());
    // The chase starts `overtake` minus the upgrade behind the violator: it must stay ahead at every upgrade.
    EXPECT_TRUE(db.Ints("SELECT id FROM police_cars WHERE overtake <= (SELECT max(overtake) FROM "
                        "car_overtake_upgrade)")
                    .empty());
    // The patrol car is built from the traffic model of its prefab; the garage shows the civilian picture.
    for (const auto& row : db.Rows("SELECT id, prefab FROM police_cars")) {
        const std::string& prefab = row[1];
        // The match must be at position 0. Stopping here also protects substr(7) below, which
        // throws on a text shorter than the seven characters of "police_".
        ASSERT_EQ(prefab.rfind("police_", 0), 0u) << "police_cars " << row[0] << ": " << prefab;
        // Both the full name and the name without its prefix must be found once in cars:
        // "police_abc" needs rows for "police_abc" and "abc".
        for (const std::string& model : {prefab, prefab.substr(7)}) {
            EXPECT_EQ(db.Int("SELECT count(*) FROM cars WHERE prefab = '" + model + "'"), 1)
                << "police_cars " << row[0] << ": no cars model " << model;
        }
    }
}

TEST(ContentVehicles, TheSpecialCarOutrunsEveryViolator) {
    const ContentDb& db = Dictionary();
    int64_t topSpeed = db.Int("SELECT max_speed FROM police_cars WHERE id = 10");
    for (const auto& row : db.Rows("SELECT id, speed FROM cars")) {
        // The comparison is strict, so a car as fast as the special car fails too. Rows() gives
        // text, hence the conversion to a number.
        EXPECT_LT(std::stoll(row[1]), topSpeed) << "cars " << row[0] << " can never be caught";
    }
}

}  // namespace
}  // namespace content_test
