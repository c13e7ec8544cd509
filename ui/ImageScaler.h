// Fits its image to the interface layer's canvas when it starts (a background that must fill
// the screen whatever its shape).
#pragma once

#include "platform/object.h"

class ImageScaler : public engine::Behaviour {
public:
    void Start() override;
};
