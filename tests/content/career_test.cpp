// Levels, ranks, quests, upgrades and ammunition: the career the profile, the shop and the garage walk
// through.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "tests/content/content_db.h"

namespace content_test {
namespace {

int64_t LevelCount() {
    return Dictionary().Int("SELECT count(*) FROM newLevels");
}

std::set<int64_t> OneTo(int64_t count) {
    std::set<int64_t> ids;
    for (int64_t id = 1; id <= count; ++id) ids.insert(id);
    return ids;
}

TEST(ContentCareer, LevelsRunFromOneWithoutGaps) {
    const ContentDb& db = Dictionary();
    EXPECT_GE(LevelCount(), 30);
    EXPECT_EQ(db.IntSet("SELECT id FROM newLevels"), OneTo(LevelCount()));
    // The profile's next-level block reads the older table by level number.
    EXPECT_EQ(db.IntSet("SELECT id FROM levels"), OneTo(LevelCount()));
    EXPECT_TRUE(db.Ints("SELECT id FROM levels WHERE newLevels <> id").empty())
        << "old levels map to themselves";
    EXPECT_TRUE(db.Ints("SELECT l.id FROM levels l JOIN newLevels n ON n.id = l.id "
                        "WHERE l.driver_check_number <> n.driver_check_number OR l.car_stops <> n.car_stops")
                    .empty());
}

TEST(ContentCareer, HigherLevelsNeverGiveLess) {
    const ContentDb& db = Dictionary();
    EXPECT_TRUE(
        db.Ints("SELECT id FROM newLevels WHERE car_stops < 1 OR driver_check_number < 1 OR bonus < 0")
            .empty());
    EXPECT_TRUE(db.Ints("SELECT b.id FROM newLevels a JOIN newLevels b ON b.id = a.id + 1 WHERE "
                        "b.car_stops < a.car_stops OR b.driver_check_number < a.driver_check_number OR "
                        "b.bonus < a.bonus")
                    .empty());
    EXPECT_TRUE(db.Ints("SELECT b.id FROM levels a JOIN levels b ON b.id = a.id + 1 WHERE "
                        "b.road_signs_numb < a.road_signs_numb OR b.traffic_light < a.traffic_light")
                    .empty());
    EXPECT_TRUE(
        db.Ints("SELECT id FROM levels WHERE traffic_light NOT IN (0, 1) OR road_signs_numb < 1").empty());
}

TEST(ContentCareer, EverySpeedSignNumberUnlocksAtSomeLevel) {
    // A locked sign shows the first level whose road_signs_numb equals its number.
    int64_t top = Dictionary().Int("SELECT max(road_signs_numb) FROM levels");
    EXPECT_EQ(Dictionary().IntSet("SELECT DISTINCT road_signs_numb FROM levels"), OneTo(top));
}

TEST(ContentCareer, RankIdsFollowTheLevels) {
    // The next-level block names the rank by the level number, the card by the level's rank: both agree.
    EXPECT_TRUE(Dictionary().Ints("SELECT id FROM newLevels WHERE rank <> id").empty());
    EXPECT_TRUE(Dictionary().Ints("SELECT id FROM levels WHERE rank <> id").empty());
    EXPECT_EQ(Dictionary().IntSet("SELECT id FROM ranks"), OneTo(LevelCount()));
    EXPECT_TRUE(Dictionary().Ints("SELECT id FROM ranks WHERE straps = ''").empty());
}

TEST(ContentCareer, EachLevelsPatrolCarIsAvailableAtThatLevel) {
    const ContentDb& db = Dictionary();
    EXPECT_TRUE(db.Ints("SELECT n.id FROM newLevels n JOIN police_cars p ON p.id = n.police_car "
                        "WHERE p.player_level > n.id OR p.id = 10")
                    .empty());
    EXPECT_TRUE(
        db.Ints("SELECT b.id FROM newLevels a JOIN newLevels b ON b.id = a.id + 1 "
                "JOIN police_cars pa ON pa.id = a.police_car JOIN police_cars pb ON pb.id = b.police_car "
                "WHERE pb.player_level < pa.player_level")
            .empty());
}

TEST(ContentCareer, EveryLevelHasThreeQuestsAndAllKindsOccur) {
    const ContentDb& db = Dictionary();
    for (int64_t level = 1; level <= LevelCount(); ++level) {
        EXPECT_EQ(db.Int("SELECT count(*) FROM quests WHERE new_level = " + std::to_string(level)), 3)
            << "level " << level;
    }
    EXPECT_EQ(db.IntSet("SELECT DISTINCT type FROM quests"), OneTo(10));
    EXPECT_TRUE(db.Ints("SELECT id FROM quests WHERE number < 1").empty());
}

TEST(ContentCareer, QuestTargetsGrowWithTheLevel) {
    // For each kind (and its violation, colour or category) a later level never asks for less.
    std::map<std::tuple<std::string, std::string, std::string, std::string>, std::pair<int64_t, int64_t>>
        last;
    for (const auto& row :
         Dictionary().Rows("SELECT type, fine_id, color_id, car_type, number, new_level, id FROM quests "
                           "ORDER BY new_level, id")) {
        auto key = std::make_tuple(row[0], row[1], row[2], row[3]);
        int64_t number = std::stoll(row[4]);
        auto it = last.find(key);
        if (it != last.end()) {
            EXPECT_GE(number, it->second.first)
                << "quest " << row[6] << " (level " << row[5] << ", kind " << row[0]
                << ") asks for less than level " << it->second.second;
        }
        last[key] = {number, std::stoll(row[5])};
    }
}

TEST(ContentCareer, QuestsCanBeCompleted) {
    const ContentDb& db = Dictionary();
    // Fines in one shift: at most two per stop of that level's shift.
    EXPECT_TRUE(db.Ints("SELECT q.id FROM quests q JOIN newLevels n ON n.id = q.new_level "
                        "WHERE q.type = 7 AND q.number > 2 * n.car_stops")
                    .empty());
    // Stopped cars of a colour or category: some traffic car has it.
    EXPECT_TRUE(
        db.Ints("SELECT id FROM quests WHERE type = 2 AND color_id NOT IN (SELECT color FROM cars)").empty());
    EXPECT_TRUE(db.Ints("SELECT q.id FROM quests q WHERE q.type = 8 AND NOT EXISTS (SELECT 1 FROM cars c "
                        "JOIN car_type t ON t.id = c.car_type WHERE instr('ABCD', t.form) = q.car_type)")
                    .empty());
}

TEST(ContentCareer, UpgradeTablesCoverTheLevelsInUse) {
    const ContentDb& db = Dictionary();
    // The special car always has radar level 59 and camera level 79; new cars start at speed and overtake 1.
    struct Minimum {
        const char* table;
        int64_t rows;
    };
    for (const Minimum& m :
         {Minimum{"following_radar_upgrade", 59}, Minimum{"following_camera_upgrade", 79},
          Minimum{"opposite_dir_radar_upgrade", 1}, Minimum{"opposite_dir_camera_upgrade", 1},
          Minimum{"max_speed_upgrade", 1}, Minimum{"car_overtake_upgrade", 1}, Minimum{"ammo_price", 1}}) {
        int64_t rows = db.Int(std::string("SELECT count(*) FROM ") + m.table);
        EXPECT_GE(rows, m.rows) << m.table;
        EXPECT_EQ(db.IntSet(std::string("SELECT id FROM ") + m.table), OneTo(rows))
            << m.table << ": level n is row n";
        EXPECT_TRUE(db.Ints(std::string("SELECT id FROM ") + m.table + " WHERE price <= 0").empty())
            << m.table << ": a purchase at price 0 does nothing";
    }
    for (const char* table : {"following_radar_upgrade", "opposite_dir_radar_upgrade",
                              "following_camera_upgrade", "opposite_dir_camera_upgrade"}) {
        // The interval in seconds; the first countdown is drawn from 0 to interval - 1.
        EXPECT_TRUE(db.Ints(std::string("SELECT id FROM ") + table + " WHERE car_per_min < 1").empty())
            << table;
    }
    EXPECT_TRUE(db.Ints("SELECT id FROM max_speed_upgrade WHERE speed < 0").empty());
    EXPECT_TRUE(db.Ints("SELECT id FROM car_overtake_upgrade WHERE overtake < 0").empty());
}

}  // namespace
}  // namespace content_test
