// The game's table of tunable numbers; the scene may override any default.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

// Holds plain public values and no methods: a reader gets the initialiser's number until something
// overwrites the member.
class Settings : public engine::Behaviour {
public:
    struct Ads {
        int checksForAds = 5;
    };

    std::string appVersion = "1.0.0/ru";
    bool alwaysTrafficMode = false;
    float crossMaxSpeed = 75;
    float crossMinSpeed = 50;
    int chaseAddTilesNumber = 5;
    float regularMod = 2.5f;
    float rushHourMod = 0.6f;
    float nightMod = 5.0f;
    float trafficMaxDelay = 4.0f;
    float minSpawnDistance = 3.5f;
    // Opposite in sign to playerSpeedK: -10 here against 5 there.
    float flowSpeedK = -10;
    float playerSpeedK = 5;
    int nightModePrc = 20;
    float speedMod = 6;
    float drunkTimeInterval = 1.0f;
    float drunkDelay = 1.0f;
    int drunkPercent = 1;
    float delaySpeedingMinValue = 5, delaySpeedingMaxValue = 10;
    float delayLineMinValue = 5, delayLineMaxValue = 10;
    // The one member that starts out empty.
    std::vector<int> overtakeProhibited;
    float speedLimit = 60;
    int speeding = 10;
    int crossesLine = 1;
    float puddleDistance = 6.5f;
    // The two bounds lie evenly around zero, so negative distances are in range.
    float puddleMinDistance = -50, puddleMaxDistance = 50;
    Ads ads;
};
