// The match banner of the stop window: tinted and worded for a match or a mismatch, it pops
// in, stays two seconds and goes away.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Text;
class Animator;
}  // namespace engine

class BlocksLinker : public engine::Behaviour {
public:
    engine::Ref<engine::Text> matchingText;
    engine::Color matchingColor = engine::Color::White();
    engine::Color unmatchingColor = engine::Color::White();
    std::vector<engine::Ref<engine::GameObject>> colouredItems;  // their images are tinted
    engine::Ref<engine::Animator> animator;
    // Read by the stop window.
    int fineID = 0;
    bool domesticDriverOnly = false;
    bool foreignDriverOnly = false;

    void Show(bool isMatching);
    void Hide();
    void Disable();

    static constexpr float kShownSeconds = 2.0f;
    static constexpr float kHideSeconds = 0.5f;

private:
    void Replay(const char* state);
};
