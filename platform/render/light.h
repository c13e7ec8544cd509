// A light: directional (the sun, along the object's forward) or point (lamps, with a range).
#pragma once

#include "platform/object.h"

namespace engine {

class Light : public Behaviour {
public:
    Light() { TrackWhileLive<Light>(); }  // the renderer reads the live lights
    enum class Type { Spot = 0, Directional = 1, Point = 2 };

    Type type = Type::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;

    Vec3 direction() const { return transform()->forward(); }
};

}  // namespace engine
