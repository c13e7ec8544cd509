// One stopped car with its driver, as the generator makes it for a stop window.
#pragma once

#include "inspection/DriverData.h"
#include "inspection/VehicleData.h"
#include "platform/json.h"

struct CarFullData {
    int checksNumber = 0;  // declared, never filled
    int speed = 0;         // as handed to the generator; not read further
    DriverData driverData;
    VehicleData vehicleData;
};

// The car as the automation console shows it: every field, the dictionary row by its id.
engine::json ToJson(const CarFullData& car);
