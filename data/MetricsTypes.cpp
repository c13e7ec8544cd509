// Registers the progress record types, in their order of definition.
#include "data/MetricsTypes.h"

#include "data/RecordTypes.h"

using namespace MetricsTypes;

// Binds the members of three progress records to named table columns during static initialization.
// Each block runs once, after the Record constructor has already added `id`. The order of the
// blocks sets the order of the types within the group, and the order of the Column calls sets that
// of the columns.
RW_RECORD(MetricsTypes, stats) {
    r.Column("stops", &stats::stops)
        .Column("fines", &stats::fines)
        .Column("money", &stats::money)
        .Column("timestamp", &stats::timestamp);
}

RW_RECORD(MetricsTypes, police_cars) {
    r.Column("car_dict_id", &police_cars::car_dict_id)
        .Column("speed_level", &police_cars::speed_level)
        .Column("overtake_level", &police_cars::overtake_level)
        .Column("camera_level", &police_cars::camera_level)
        .Column("radar_level", &police_cars::radar_level);
}

RW_RECORD(MetricsTypes, suspects) {
    r.Column("name", &suspects::name)
        .Column("status", &suspects::status)
        .Column("pic", &suspects::pic)
        .Column("crime", &suspects::crime)
        .Column("is_dangerous", &suspects::is_dangerous)
        .Column("reward", &suspects::reward);
}
