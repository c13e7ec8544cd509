// Moves the main camera sideways for the screen's aspect ratio, so that a screen narrower or
// wider than 1080 x 2160 still shows the patrol car's side of the road.
#pragma once

#include "platform/object.h"

class CamereCorrector : public engine::Behaviour {
public:
    float displayRate = 1, screenZrate = 1, screenYrate = 1, screenXrate = 1;
    float startPosition2160and1080 = 0;
    bool isLeftSide = false;

    void Start() override;

    // The camera's x for a screen of the given size.
    static float CameraX(float startX, bool leftSide, float width, float height);
};
