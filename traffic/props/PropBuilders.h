// One builder per roadside prop kind (see RoadProp.h).
#pragma once

#include <string>

#include "traffic/vehicles/ModelParts.h"

struct PropBuild {
    ModelParts parts;  // under the prop's "Prop" group
    float length = 0;  // the requested length, 0 for the kind's own
    int variant = 0;
    float LengthOr(float fallback) const { return length > 0 ? length : fallback; }
};

// Builds `kind`; false when there is no such kind.
bool BuildProp(const std::string& kind, PropBuild& b);
