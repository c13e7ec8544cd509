// The progress tables: the player's results, garage and wanted list, read and written through
// G.O.Metrics.
#pragma once

#include <string>

#include "data/DataType.h"

namespace MetricsTypes {

// One recorded result; `timestamp` is Unix time in seconds (UTC) as decimal digits.
struct stats : DataType {
    int stops = 0;
    int fines = 0;
    int money = 0;
    std::string timestamp;
};

// One owned patrol car.
struct police_cars : DataType {
    int car_dict_id = 0;
    int speed_level = 0;
    int overtake_level = 0;
    int camera_level = 0;
    int radar_level = 0;
};

// One wanted person.
struct suspects : DataType {
    std::string name;
    int status = 0;
    std::string pic;
    int crime = 0;
    int is_dangerous = 0;
    int reward = 0;
};

}  // namespace MetricsTypes
