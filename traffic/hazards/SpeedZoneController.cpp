// The speed zone's field for scenes and the console.
#include "traffic/hazards/SpeedZoneController.h"

#include "platform/reflection.h"

RW_COMPONENT(SpeedZoneController) {
    r.Field("speedZoneLimit", &SpeedZoneController::speedZoneLimit);
}
