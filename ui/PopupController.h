// The base of every window: plays its show and hide animations and removes itself one second
// after it hides. A window class adds its own start logic and button handlers.
#pragma once

#include <string>

#include "foundation/MegaBehavior.h"

class PopupGUI;

namespace engine {
class Animator;
}

class PopupController : public MegaBehavior {
public:
    enum class PopupAnimationType {
        WindowFullscreen = 0,
        WindowAlter = 1,
        WindowSmall = 2,
        WindowFullscreenCenter = 3,
        WindowFade = 4,
    };

    engine::Ref<::PopupGUI> popupGUI;  // the host that opened the window, set before Show
    PopupAnimationType popupAnimationType = PopupAnimationType::WindowFullscreen;

    // Rewinds the window's animator and plays the show state of its animation type.
    void Show();
    // Removes the window in one second and plays the hide state.
    void Hide();
    // The same as Hide, for controls bound in window templates.
    void HideTutorial();
    // Removes the window and its subtree at once.
    void SelfDestruct();

    // The states an animation type plays; a value outside 1..4 plays the fullscreen pair.
    static std::string ShowState(PopupAnimationType type);
    static std::string HideState(PopupAnimationType type);

    // Seconds from Hide to the window's removal.
    static constexpr float kRemovalDelay = 1.0f;

private:
    engine::Animator* WindowAnimator() const;
};
