// The stopped car's picture: an instance of the car's own model, placed far below the road out
// of every other camera's sight, with a camera and a lamp of its own that render it into the
// named texture that the stop window's car picture shows.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/object.h"

class CarPictureStage : public engine::Behaviour {
public:
    // Where the stage stands: far under the road.
    static constexpr float kDepth = -500.0f;
    static constexpr int kPictureWidth = 560, kPictureHeight = 410;

    // Builds the stage for the model "Cars/<prefab>" painted in `colour`, rendering into the
    // texture `textureName`. A model that cannot be built gets a plain box of the colour.
    static engine::GameObject* Build(const std::string& prefab, engine::Color colour, const std::string& textureName);
};
