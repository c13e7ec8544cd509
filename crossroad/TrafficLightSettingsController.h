// An on/off switch styled as a traffic light, bound to one stored setting ("music", "sound" or
// another metrics variable): 1 is on.
#pragma once

#include <string>

#include "platform/object.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

class TrafficLightSettingsController : public engine::Behaviour {
public:
    std::string settingName;
    engine::Ref<engine::Animator> switchAnimator;
    engine::Ref<engine::Image> lightImage, handleImage, handleBackImage;
    std::string lightOnSprite, lightOffSprite, handleOnSprite, handleOffSprite, handleBackOnSprite,
        handleBackOffSprite;
    bool isOn = false;

    void OnEnable() override;
    // The tap: plays the switching animation (whose end calls switchTextures).
    void onSwitchClick();
    // Inverts, stores and applies the setting, then shows it.
    void switchTextures();

private:
    void ShowState();
};
