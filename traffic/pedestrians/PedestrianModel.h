// Builds a pedestrian's low-poly person at Awake from the recipe of its silhouette, with the
// clothes, skin and hair colours and the outfit drawn from `look` (or from the game's random
// source when it is -1). The clips "Walk", "Run", "Idle", "Jump", "Fall Forward" and
// "Fall Backward" move the parts by name:
//   Model (the whole body: jumps and falls), Model/LegL, Model/LegR (from the hips),
//   Model/Upper (torso, head and arms; an elderly person's stoops), Model/Upper/ArmL,
//   Model/Upper/ArmR (from the shoulders); and the ground shadow "Shadow" beside Model.
#pragma once

#include <string>

#include "platform/object.h"

class PedestrianModel : public engine::Behaviour {
public:
    std::string silhouette = "adult";
    int look = -1;

    void Awake() override { Build(); }
    void Build();

    const std::string& outfit() const { return outfit_; }

private:
    std::string outfit_;
};
