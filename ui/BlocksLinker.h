// The match banner of the stop window: tinted and worded for a match or a mismatch, it pops
// in, stays two seconds and goes away. While it shows, the fields the claim compared (those of
// `linkedFields` that are on screen) are framed in the banner's colour, so the player sees
// which two entries were held against each other.
#pragma once

#include <string>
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
    // The compared fields, as paths below the panel that holds the banners' container; those
    // on screen are framed while the banner shows.
    std::vector<std::string> linkedFields;
    engine::Ref<engine::Animator> animator;
    // Read by the stop window.
    int fineID = 0;
    bool domesticDriverOnly = false;
    bool foreignDriverOnly = false;

    void Show(bool isMatching);  // also frames the linked fields
    void LateUpdate() override;
    void Hide();
    void Disable();

    static constexpr float kShownSeconds = 2.0f;
    static constexpr float kHideSeconds = 0.5f;

    static constexpr float kFrameWidth = 8;  // reference pixels

private:
    void Replay(const char* state);
    void FrameLinkedFields(engine::Color tint);
    void PlaceFrames();
    void RemoveFrames();
    engine::Transform* Panel() const;
    struct LinkedFrame {
        engine::Ref<engine::GameObject> frame;
        std::string path;
    };
    std::vector<LinkedFrame> frames_;
};
