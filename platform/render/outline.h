// An outline highlight around an object's meshes (its own and its children's). Switching the
// component on and off is how a car blinks; the window's renderer draws it, headless runs only
// hold the flag.
#pragma once

#include "platform/object.h"

namespace engine {

class Outline : public Behaviour {
public:
    Outline() { TrackWhileLive<Outline>(); }  // the renderer reads the live outlines
    Color color{1.0f, 0.85f, 0.2f, 1.0f};  // the highlight's colour
    float width = 0.06f;                    // world units the rim stands out from the surface
};

}  // namespace engine
