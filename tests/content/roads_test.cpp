// Patrol roads with their chases, and the crossroads: scene names the roulette and the loaders use.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/content/content_db.h"

namespace content_test {
namespace {

TEST(ContentRoads, SixPatrolRoadsEachWithItsOwnChase) {
    const ContentDb& db = Dictionary();
    EXPECT_EQ(db.IntSet("SELECT id FROM scene_matching"), (std::set<int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(db.Ints("SELECT id FROM scene_matching WHERE patrol_scene = '' OR chase_scene = '' OR "
                        "base_speed <= 0")
                    .empty());
    // A chase leads back to the road it started from, found by its chase scene.
    std::set<std::string> names;
    for (const auto& row : db.Rows("SELECT patrol_scene, chase_scene FROM scene_matching")) {
        EXPECT_TRUE(names.insert(row[0]).second) << row[0] << " is used twice";
        EXPECT_TRUE(names.insert(row[1]).second) << row[1] << " is used twice";
    }
    for (const std::string& prefab : db.Texts("SELECT prefab FROM crossroad_scenes")) names.insert(prefab);
    for (const char* fixed : {"Globals", "Profile", "LoadingScene", "Adonis", "Main"}) {
        EXPECT_FALSE(names.count(fixed)) << "a road is named like the scene " << fixed;
    }
}

TEST(ContentRoads, CrossroadsAreTheNumberedCrossroadScenes) {
    const ContentDb& db = Dictionary();
    std::set<std::string> prefabs;
    for (const auto& row : db.Rows("SELECT id, prefab, car_number FROM crossroad_scenes")) {
        const std::string& prefab = row[1];
        bool numbered = prefab.rfind("CrossRoad", 0) == 0 && prefab.size() > 9 &&
                        prefab.find_first_not_of("0123456789", 9) == std::string::npos;
        EXPECT_TRUE(numbered) << "crossroad_scenes " << row[0] << ": " << prefab;
        EXPECT_TRUE(prefabs.insert(prefab).second) << prefab << " is listed twice";
        EXPECT_GE(std::stoll(row[2]), 1) << prefab;
    }
    for (const char* special : {"CrossRoad14", "CrossRoad16", "CrossRoad20", "CrossRoad22"}) {
        EXPECT_TRUE(prefabs.count(special)) << special;
    }
    // The first crossroad shift teaches the mode, and the lesson is held in CrossRoad14.
    EXPECT_EQ(db.Texts("SELECT prefab FROM crossroad_scenes WHERE id = 1"),
              std::vector<std::string>{"CrossRoad14"});
}

}  // namespace
}  // namespace content_test
