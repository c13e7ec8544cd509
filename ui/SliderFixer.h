// Keeps its element at its parent's origin: at start, and half a second after start and after
// every enabling (when layouts have moved it).
#pragma once

#include "platform/object.h"

class SliderFixer : public engine::Behaviour {
public:
    void Start() override;
    void OnEnable() override;

    static constexpr float kSettleSeconds = 0.5f;

private:
    void Fix();
    bool started_ = false;
};
