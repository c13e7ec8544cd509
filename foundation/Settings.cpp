/*
 * Ties the tunable numbers to the engine's reflection by name. The nested group of ad settings is
 * described first as a struct of its own; the component then lists it as one field beside its
 * plain values. No value is set here: the defaults stay in the member initialisers of the class.
 */
#include "foundation/Settings.h"

#include "platform/reflection.h"

// The component's list below names only the whole group, as "ads", so the number inside it is
// described here.
RW_STRUCT(Settings::Ads) {
    r.Field("checksForAds", &Settings::Ads::checksForAds);
}

// Each string is paired with a member pointer: renaming a member stops this from compiling, while
// a changed string still compiles and alters the name reflection knows.
RW_COMPONENT(Settings) {
    r.Field("appVersion", &Settings::appVersion)
        .Field("alwaysTrafficMode", &Settings::alwaysTrafficMode)
        .Field("crossMaxSpeed", &Settings::crossMaxSpeed)
        .Field("crossMinSpeed", &Settings::crossMinSpeed)
        .Field("chaseAddTilesNumber", &Settings::chaseAddTilesNumber)
        .Field("regularMod", &Settings::regularMod)
        .Field("rushHourMod", &Settings::rushHourMod)
        .Field("nightMod", &Settings::nightMod)
        .Field("trafficMaxDelay", &Settings::trafficMaxDelay)
        .Field("minSpawnDistance", &Settings::minSpawnDistance)
        .Field("flowSpeedK", &Settings::flowSpeedK)
        .Field("playerSpeedK", &Settings::playerSpeedK)
        .Field("nightModePrc", &Settings::nightModePrc)
        .Field("speedMod", &Settings::speedMod)
        .Field("drunkTimeInterval", &Settings::drunkTimeInterval)
        .Field("drunkDelay", &Settings::drunkDelay)
        .Field("drunkPercent", &Settings::drunkPercent)
        .Field("delaySpeedingMinValue", &Settings::delaySpeedingMinValue)
        .Field("delaySpeedingMaxValue", &Settings::delaySpeedingMaxValue)
        .Field("delayLineMinValue", &Settings::delayLineMinValue)
        .Field("delayLineMaxValue", &Settings::delayLineMaxValue)
        .Field("overtakeProhibited", &Settings::overtakeProhibited)
        .Field("speedLimit", &Settings::speedLimit)
        .Field("speeding", &Settings::speeding)
        .Field("crossesLine", &Settings::crossesLine)
        .Field("puddleDistance", &Settings::puddleDistance)
        .Field("puddleMinDistance", &Settings::puddleMinDistance)
        .Field("puddleMaxDistance", &Settings::puddleMaxDistance)
        .Field("ads", &Settings::ads);
}
