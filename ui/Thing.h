// The tutorial pointer: glides to a target (or to two in turn), taps there and goes away.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

class Thing : public engine::Behaviour {
public:
    float pauseTime = 1;  // seconds of tapping at a target
    engine::Vec3 targetPosGlobal{};
    float durationGlobal = 1;
    bool clickTab = false;  // the first tap also opens the profile's gadgets tab

    void moveToObject(engine::Vec3 targetPos, float duration);
    void moveToObjects(engine::Vec3 targetPos, engine::Vec3 targetPos2, float duration, float duration2);
    void SetPos();
    void Point();
    void SelfDestruct();
};
