// A showcase of car models: at Awake it lays out the models of every recipe (or of the kinds and
// prefabs named in `only`) in rows, each in its recipe's colour, turned to show its nose and a
// side, and points the main camera at them. For looking at the models, not for the game.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

class CarGallery : public engine::Behaviour {
public:
    std::vector<std::string> only;  // prefabs or kinds; empty shows every model
    int columns = 5;
    float yaw = 205;         // the cars' heading, degrees (180 faces the camera)
    float gap = 1.2f;        // between the cars of a row
    bool frameCamera = true;  // move the main camera so the whole grid is in view
    float pitch = 52;         // the framing camera's downward angle, degrees
    // Instead, look from the patrol road's camera (behind and above, as in a shift) at the grid
    // laid out like traffic in lanes ahead of it.
    bool roadView = false;
    bool headLights = false;  // show the models with their lamps lit (night looks)

    void Awake() override { Layout(); }
    // Lays the models out anew (after a change of the fields).
    void Layout();
    int shown() const { return shown_; }

private:
    int shown_ = 0;
};
