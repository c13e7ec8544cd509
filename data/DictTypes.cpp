// Registers the dictionary record types, in their order of definition.
#include "data/DictTypes.h"

#include "data/RecordTypes.h"

using namespace DictTypes;

// Binds the fields of the dictionary structs to table columns. Each block registers one struct,
// and each Column call pairs a column name with the member that holds its value. The names are
// spelled exactly like the fields, so renaming a field means deciding whether the table's column
// changes too. The inherited `id` is not listed in these blocks. A field added to a struct stays
// unbound until it gets a Column call here.
RW_RECORD(DictTypes, cars) {
    r.Column("model", &cars::model)
        .Column("color", &cars::color)
        .Column("min_year", &cars::min_year)
        .Column("max_year", &cars::max_year)
        .Column("car_type", &cars::car_type)
        .Column("prefab", &cars::prefab)
        .Column("speed", &cars::speed)
        .Column("crush_price", &cars::crush_price);
}

// Here `car_type` is the record struct. The columns of that name in `cars` and `car_driver` are
// plain int fields of those structs.
RW_RECORD(DictTypes, car_type) {
    r.Column("form", &car_type::form)
        .Column("name", &car_type::name)
        .Column("cam_fine", &car_type::cam_fine)
        .Column("escape_rate", &car_type::escape_rate)
        .Column("speed_fine_min", &car_type::speed_fine_min)
        .Column("speed_fine_max", &car_type::speed_fine_max)
        .Column("speed_fine_rate", &car_type::speed_fine_rate)
        .Column("type", &car_type::type);
}

// `code` is bound as text, while `cars::color` is an int; the two columns are not interchangeable.
RW_RECORD(DictTypes, car_colors) {
    r.Column("name", &car_colors::name).Column("code", &car_colors::code);
}

RW_RECORD(DictTypes, car_driver) {
    r.Column("car_type", &car_driver::car_type)
        .Column("pic", &car_driver::pic)
        .Column("sex", &car_driver::sex)
        .Column("nationality", &car_driver::nationality);
}

// No text is bound here, only the numbers that describe a row. The struct of the same name in
// L10nTypes is a separate record that carries the texts per language.
RW_RECORD(DictTypes, driver_name) {
    r.Column("name_type", &driver_name::name_type)
        .Column("sex", &driver_name::sex)
        .Column("nationality", &driver_name::nationality);
}

// `arrest` and the `is_` columns are bound as ints, not as bools, so a row keeps whatever number
// the table holds.
RW_RECORD(DictTypes, fines) {
    r.Column("type", &fines::type)
        .Column("cost", &fines::cost)
        .Column("pic", &fines::pic)
        .Column("comment", &fines::comment)
        .Column("phrase_type", &fines::phrase_type)
        .Column("is_camera", &fines::is_camera)
        .Column("chance", &fines::chance)
        .Column("arrest", &fines::arrest)
        .Column("is_search", &fines::is_search)
        .Column("is_docs", &fines::is_docs)
        .Column("is_car", &fines::is_car)
        .Column("is_moto", &fines::is_moto)
        .Column("is_taxi", &fines::is_taxi)
        .Column("is_truck", &fines::is_truck);
}

// Like `driver_name`, this record has no text column; the texts are in the L10nTypes struct of the
// same name.
RW_RECORD(DictTypes, driver_phrase) {
    r.Column("type", &driver_phrase::type).Column("sex", &driver_phrase::sex);
}

RW_RECORD(DictTypes, scene_matching) {
    r.Column("patrol_scene", &scene_matching::patrol_scene)
        .Column("chase_scene", &scene_matching::chase_scene)
        .Column("base_speed", &scene_matching::base_speed);
}

// The last column, `newLevels`, is an int field of this struct, although the next block registers
// a struct with the same name. The capital letter is part of the column name and has to stay.
RW_RECORD(DictTypes, levels) {
    r.Column("car_stops", &levels::car_stops)
        .Column("fines_number", &levels::fines_number)
        .Column("pic", &levels::pic)
        .Column("rank", &levels::rank)
        .Column("xp", &levels::xp)
        .Column("threestars_xp", &levels::threestars_xp)
        .Column("driver_check_number", &levels::driver_check_number)
        .Column("road_signs_numb", &levels::road_signs_numb)
        .Column("traffic_light", &levels::traffic_light)
        .Column("newLevels", &levels::newLevels);
}

// Shares `car_stops`, `pic`, `driver_check_number` and `rank` with `levels` by name only. The
// structs are unrelated, so a column added to one does not appear in the other.
RW_RECORD(DictTypes, newLevels) {
    r.Column("car_stops", &newLevels::car_stops)
        .Column("pic", &newLevels::pic)
        .Column("driver_check_number", &newLevels::driver_check_number)
        .Column("rank", &newLevels::rank)
        .Column("bonus", &newLevels::bonus)
        .Column("police_car", &newLevels::police_car);
}

RW_RECORD(DictTypes, ranks) {
    r.Column("straps", &ranks::straps).Column("name", &ranks::name);
}

// Three separate speed columns are bound here: `max_speed`, `moving_speed` and
// `acceleration_speed`. Take care to match each name with its own member, since all are ints and a
// swap would still compile.
RW_RECORD(DictTypes, police_cars) {
    r.Column("player_level", &police_cars::player_level)
        .Column("prefab", &police_cars::prefab)
        .Column("max_speed", &police_cars::max_speed)
        .Column("overtake", &police_cars::overtake)
        .Column("country", &police_cars::country)
        .Column("name", &police_cars::name)
        .Column("moving_speed", &police_cars::moving_speed)
        .Column("ammo", &police_cars::ammo)
        .Column("acceleration_speed", &police_cars::acceleration_speed);
}

RW_RECORD(DictTypes, max_speed_upgrade) {
    r.Column("speed", &max_speed_upgrade::speed).Column("price", &max_speed_upgrade::price);
}

RW_RECORD(DictTypes, car_overtake_upgrade) {
    r.Column("overtake", &car_overtake_upgrade::overtake).Column("price", &car_overtake_upgrade::price);
}

// This block and the next three bind the same two column names, but each must point to the members
// of its own struct, because the four structs are unrelated types.
RW_RECORD(DictTypes, following_radar_upgrade) {
    r.Column("car_per_min", &following_radar_upgrade::car_per_min)
        .Column("price", &following_radar_upgrade::price);
}

RW_RECORD(DictTypes, opposite_dir_radar_upgrade) {
    r.Column("car_per_min", &opposite_dir_radar_upgrade::car_per_min)
        .Column("price", &opposite_dir_radar_upgrade::price);
}

RW_RECORD(DictTypes, following_camera_upgrade) {
    r.Column("car_per_min", &following_camera_upgrade::car_per_min)
        .Column("price", &following_camera_upgrade::price);
}

RW_RECORD(DictTypes, opposite_dir_camera_upgrade) {
    r.Column("car_per_min", &opposite_dir_camera_upgrade::car_per_min)
        .Column("price", &opposite_dir_camera_upgrade::price);
}

RW_RECORD(DictTypes, ammo_price) {
    r.Column("price", &ammo_price::price);
}

// All six columns are ints, so the compiler cannot tell a swapped pair such as `fine_id` and
// `color_id` apart.
RW_RECORD(DictTypes, quests) {
    r.Column("type", &quests::type)
        .Column("number", &quests::number)
        .Column("fine_id", &quests::fine_id)
        .Column("color_id", &quests::color_id)
        .Column("car_type", &quests::car_type)
        .Column("new_level", &quests::new_level);
}

RW_RECORD(DictTypes, crossroad_scenes) {
    r.Column("prefab", &crossroad_scenes::prefab).Column("car_number", &crossroad_scenes::car_number);
}
