// The window base: its show and hide animations and its removal.
#include "ui/PopupController.h"

#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "ui/PopupGUI.h"

using Type = PopupController::PopupAnimationType;

namespace {
// Maps a window's animation type to a pair of animator states, one played by Show and the other by
// Hide. Hide also schedules the removal of the object, so a hidden window is on its way out and is
// not kept for reuse. SelfDestruct removes it without the animation or the delay.
struct StatePair {
    const char* show;
    const char* hide;
};

StatePair PairOf(Type type) {
    switch (type) {
        case Type::WindowAlter:
            return {"WindowAlterShow", "WindowAlterHide"};
        case Type::WindowSmall:
            return {"WindowSmallShow", "WindowSmallHide"};
        case Type::WindowFullscreenCenter:
            return {"WindowFullscreenShowCenter", "WindowFullscreenHideCenter"};
        case Type::WindowFade:
            return {"WindowFadeIn", "WindowFadeOut"};
        // A type without a case of its own gets the fullscreen pair, so the lookup always yields
        // two valid names.
        default:
            return {"WindowFullscreenShow", "WindowFullscreenHide"};
    }
}
}  // namespace

std::string PopupController::ShowState(Type type) {
    return PairOf(type).show;
}
std::string PopupController::HideState(Type type) {
    return PairOf(type).hide;
}

// Looked up at each call and not cached; null means a window without an animator, which Show and
// Hide both accept.
engine::Animator* PopupController::WindowAnimator() const {
    return GetComponent<engine::Animator>();
}

void PopupController::Show() {
    if (engine::Animator* animator = WindowAnimator()) {
        // The reset comes before Play, so that the show animation starts afresh whatever state the
        // animator was in.
        animator->Rebind();
        animator->Play(ShowState(popupAnimationType));
    }
}

void PopupController::Hide() {
    // Scheduled outside the animator check, so a window without an animator is removed as well.
    // The delay leaves the object alive for the hide animation started below.
    engine::Destroy(gameObject(), kRemovalDelay);
    if (engine::Animator* animator = WindowAnimator()) animator->Play(HideState(popupAnimationType));
}

void PopupController::HideTutorial() {
    Hide();
}

void PopupController::SelfDestruct() {
    engine::Destroy(gameObject());
}

RW_COMPONENT(PopupController) {
    r.Base<MegaBehavior>()
        .Field("popupGUI", &PopupController::popupGUI)
        .Field("popupAnimationType", &PopupController::popupAnimationType)
        .Operation("Show", &PopupController::Show)
        .Operation("Hide", &PopupController::Hide)
        .Operation("HideTutorial", &PopupController::HideTutorial)
        .Operation("SelfDestruct", &PopupController::SelfDestruct);
}
