// The numbered hint window of the tutorial: one localized text per step. Opening a hint moves
// the stored tutorial progress on; closing some hints sends the tutorial pointer to the control
// the player should press next, or marks a car on the road.
#pragma once

#include <string>

#include "platform/scene_file.h"
#include "ui/PopupController.h"

namespace engine {
class Text;
}

class TutorialController : public PopupController {
public:
    engine::Ref<engine::Text> description;
    engine::Ref<engine::GameObject> hand;  // the swipe hint, hidden in the template
    engine::TemplateRef pointerTemplate;   // the tutorial pointer (a Thing)
    int stepNumberValue = 0;

    void Awake() override;
    void UpdateDescription(int stepNumber);
    void UpdateDescriptionText(const std::string& text);
    void OnClose();

    // The text key of a step ("help_2" for steps without their own).
    static std::string TextKey(int stepNumber);
    // The value "menu_tutorial_step" takes when hint `stepNumber` opens; -1 when it keeps it.
    static int MenuStepStored(int stepNumber);
    // The object a closing hint sends the pointer to; empty when it sends none.
    static std::string PointerTarget(int stepNumber);

    static constexpr float kPointerFlight = 2;

private:
    engine::GameObject* SendPointer(engine::GameObject* target);
};
