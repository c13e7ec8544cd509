/*
 * Describes the values carried between scenes to the engine's reflection, one entry for each
 * member under the member's own name. Starting values stay in the class; a new member needs its
 * own entry here.
 */
#include "foundation/Variables.h"

#include "platform/reflection.h"

RW_COMPONENT(Variables) {
    r.Field("speedLimit", &Variables::speedLimit)
        .Field("lastActiveCarDictID", &Variables::lastActiveCarDictID)
        .Field("violations", &Variables::violations)
        .Field("hiddenViolations", &Variables::hiddenViolations)
        .Field("dayLightChase", &Variables::dayLightChase)
        .Field("wreckedCarID", &Variables::wreckedCarID)
        .Field("distanceToTarget", &Variables::distanceToTarget)
        .Field("premiumRadarLevel", &Variables::premiumRadarLevel)
        .Field("premiumCameraLevel", &Variables::premiumCameraLevel);
}
