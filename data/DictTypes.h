// The dictionary tables: the fixed game data read through G.O.Dictionary.
#pragma once

#include <string>

#include "data/DataType.h"

namespace DictTypes {

// Plain row structs for the dictionary tables, each inheriting `id` from DataType. They hold data
// only; DictTypes.cpp binds their fields to columns of the same names. Numbers start at 0 and
// strings empty, so a new record has defined values, but a 0 alone does not show whether a value
// was loaded.
struct cars : DataType {
    std::string model;
    int color = 0;
    int min_year = 0;
    int max_year = 0;
    // Inside this struct the plain name `car_type` means this int; the struct declared below has
    // to be written `DictTypes::car_type`.
    int car_type = 0;
    std::string prefab;
    int speed = 0;
    int crush_price = 0;
};

struct car_type : DataType {
    std::string form;
    std::string name;
    int cam_fine = 0;
    int escape_rate = 0;
    int speed_fine_min = 0;
    int speed_fine_max = 0;
    int speed_fine_rate = 0;
    int type = 0;
};

// L10nTypes declares some of the same names, such as `cars` and `car_colors`, so code that opens
// both namespaces must qualify them.
struct car_colors : DataType {
    std::string name;
    std::string code;
};

struct car_driver : DataType {
    int car_type = 0;
    std::string pic;
    int sex = 0;
    int nationality = 0;
};

struct driver_name : DataType {
    int name_type = 0;
    int sex = 0;
    int nationality = 0;
};

struct fines : DataType {
    int type = 0;
    int cost = 0;
    std::string pic;
    std::string comment;
    int phrase_type = 0;
    // An int used as a column value, like `arrest` and the other `is_` fields.
    int is_camera = 0;
    int chance = 0;
    int arrest = 0;
    int is_search = 0;
    int is_docs = 0;
    int is_car = 0;
    int is_moto = 0;
    int is_taxi = 0;
    int is_truck = 0;
};

struct driver_phrase : DataType {
    int type = 0;
    int sex = 0;
};

struct scene_matching : DataType {
    std::string patrol_scene;
    std::string chase_scene;
    int base_speed = 0;
};

struct levels : DataType {
    int car_stops = 0;
    int fines_number = 0;
    std::string pic;
    int rank = 0;
    int xp = 0;
    int threestars_xp = 0;
    int driver_check_number = 0;
    int road_signs_numb = 0;
    int traffic_light = 0;
    // An int that shares its name with the struct declared next; it does not hold a record of that
    // type.
    int newLevels = 0;
};

// Repeats some fields of `levels` without deriving from it, so changes must be made in both where
// they should match.
struct newLevels : DataType {
    int car_stops = 0;
    std::string pic;
    int driver_check_number = 0;
    int rank = 0;
    int bonus = 0;
    int police_car = 0;
};

struct ranks : DataType {
    std::string straps;
    std::string name;
};

struct police_cars : DataType {
    int player_level = 0;
    std::string prefab;
    int max_speed = 0;
    int overtake = 0;
    std::string country;
    std::string name;
    int moving_speed = 0;
    int ammo = 0;
    int acceleration_speed = 0;
};

struct max_speed_upgrade : DataType {
    int speed = 0;
    int price = 0;
};

struct car_overtake_upgrade : DataType {
    int overtake = 0;
    int price = 0;
};

// The four radar and camera tables: `car_per_min` is the interval in seconds at that level.
struct following_radar_upgrade : DataType {
    int car_per_min = 0;
    int price = 0;
};

struct opposite_dir_radar_upgrade : DataType {
    int car_per_min = 0;
    int price = 0;
};

struct following_camera_upgrade : DataType {
    int car_per_min = 0;
    int price = 0;
};

struct opposite_dir_camera_upgrade : DataType {
    int car_per_min = 0;
    int price = 0;
};

struct ammo_price : DataType {
    int price = 0;
};

struct quests : DataType {
    int type = 0;
    int number = 0;
    int fine_id = 0;
    int color_id = 0;
    int car_type = 0;
    int new_level = 0;
};

struct crossroad_scenes : DataType {
    std::string prefab;
    int car_number = 0;
};

}  // namespace DictTypes
