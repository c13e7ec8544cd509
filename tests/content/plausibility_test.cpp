// The data as a player reads it: a licence category that fits the vehicle, and drivers whose
// given name and surname belong to one people.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "platform/json.h"
#include "tests/content/content_db.h"

namespace content_test {
namespace {

// The builder kind of every car model (content/vehicles/models.json), by prefab.
std::map<std::string, std::string> ModelKinds() {
    std::ifstream in(std::string(ROADWATCH_TEST_SOURCE_DIR) + "/content/vehicles/models.json");
    const engine::json file = engine::json::parse(in);
    std::map<std::string, std::string> kinds;
    for (const auto& [prefab, model] : file.at("models").items()) kinds[prefab] = model.value("kind", "");
    return kinds;
}

TEST(ContentPlausibility, EveryVehicleNeedsTheLicenceCategoryOfItsBuild) {
    // Heavy lorries (a fire engine is one) need C, buses D, motorcycles and scooters A.
    const std::map<std::string, std::string> needed = {
        {"box_truck", "C"}, {"semi", "C"}, {"tipper", "C"}, {"bus", "D"}, {"motorbike", "A"}, {"scooter", "A"}};
    const auto kinds = ModelKinds();
    int checked = 0;
    for (const auto& row : Dictionary().Rows(
             "SELECT c.id, c.model, c.prefab, t.form FROM cars c JOIN car_type t ON t.id = c.car_type")) {
        auto kind = kinds.find(row[2]);
        ASSERT_NE(kind, kinds.end()) << "cars " << row[0] << " has no model recipe " << row[2];
        auto category = needed.find(kind->second);
        if (category == needed.end()) continue;
        ++checked;
        EXPECT_EQ(row[3], category->second) << "cars " << row[0] << " (" << row[1] << ", a " << kind->second << ")";
    }
    EXPECT_GE(checked, 10);
}

// Georgian surnames end so, and are the same for men and women.
bool GeorgianSurname(const std::string& name) {
    for (const char* ending : {"dze", "shvili", "uri", "ia", "ani", "eli", "ava", "дзе", "швили", "ури", "ия",
                               "иа", "ани", "ели", "ава"})
        if (name.size() >= std::string(ending).size() &&
            name.compare(name.size() - std::string(ending).size(), std::string::npos, ending) == 0)
            return true;
    return false;
}

TEST(ContentPlausibility, NationalityThreeIsOnePeople) {
    std::map<int, std::set<std::string>> surnamesBySex;
    // The dictionary and the texts are two databases: the surnames' sexes first, then their texts.
    std::map<std::string, int> sexOf;
    for (const auto& row : Dictionary().Rows("SELECT id, sex FROM driver_name WHERE nationality = 3 AND name_type = 2"))
        sexOf[row[0]] = std::stoi(row[1]);
    ASSERT_FALSE(sexOf.empty());
    for (const auto& row : L10n().Rows("SELECT id, English, Russian FROM driver_name")) {
        auto sex = sexOf.find(row[0]);
        if (sex == sexOf.end()) continue;
        EXPECT_TRUE(GeorgianSurname(row[1])) << "driver_name " << row[0] << ": " << row[1];
        EXPECT_TRUE(GeorgianSurname(row[2])) << "driver_name " << row[0] << ": " << row[2];
        surnamesBySex[sex->second].insert(row[1]);
    }
    EXPECT_EQ(surnamesBySex[1], surnamesBySex[2]) << "Georgian surnames do not change with sex";
}

}  // namespace
}  // namespace content_test
