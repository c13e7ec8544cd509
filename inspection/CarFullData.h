// One stopped car with its driver, as the generator makes it for a stop window.
#pragma once

#include "inspection/DriverData.h"
#include "inspection/VehicleData.h"

struct CarFullData {
    int checksNumber = 0;  // declared, never filled
    int speed = 0;         // as handed to the generator; not read further
    DriverData driverData;
    VehicleData vehicleData;
};
