// A speed zone of the road: holds the limit the road's sign shows.
#pragma once

#include "platform/object.h"

class SpeedZoneController : public engine::Behaviour {
public:
    int speedZoneLimit = 40;  // km/h
};
