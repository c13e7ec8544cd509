/*
 * Builds the window for a playing rewarded video and redraws it from the SDK's state. Open creates
 * the canvas and the component, Build lays out the elements and keeps pointers to those that
 * change, and Update copies the current state into them. The buttons just call AdsSdk, so the
 * window keeps no playback state of its own.
 */
#include "platform/ads/video_window.h"

#include <cmath>
#include <string>

#include "platform/ads/ads_sdk.h"
#include "platform/ui/screen_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine::ads {
namespace {

// The picture's colour drifts round the colour wheel, once every few seconds.
Color Hue(float seconds) {
    // h runs from 0 up to 6 in four seconds, one unit for each sixth of the wheel. At 1 second h
    // is 1.5 and x is 0.5, so case 1 gives {0.5, 1, 0}.
    float h = std::fmod(seconds / 4.0f, 1.0f) * 6.0f;
    float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    Color c;
    switch (static_cast<int>(h)) {
        case 0:
            c = {1, x, 0};
            break;
        case 1:
            c = {x, 1, 0};
            break;
        case 2:
            c = {0, 1, x};
            break;
        case 3:
            c = {0, x, 1};
            break;
        case 4:
            c = {x, 0, 1};
            break;
        default:
            c = {1, 0, x};
            break;
    }
    // Mixing in 35% white softens the pure hue: {0.5, 1, 0} becomes {0.675, 1, 0.35}.
    return Lerp(c, Color::White(), 0.35f);
}

}  // namespace

RewardedVideoWindow* RewardedVideoWindow::Open() {
    GameObject* root = overlay::Canvas(kName, kSortingOrder);
    auto* window = root->AddComponent<RewardedVideoWindow>();
    window->Build();
    // Must follow Build, which sets the pointers used here. Updating at once gives the countdown,
    // colour and close button their right state without waiting for a frame.
    window->Update();
    return window;
}

void RewardedVideoWindow::Build() {
    GameObject* root = gameObject();
    // The backdrop takes every tap, so nothing of the game below is touched while it plays.
    auto* backdrop = overlay::Element("Backdrop", root, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
    backdrop->color = {0.05f, 0.05f, 0.08f, 0.96f};

    overlay::Label(overlay::Element("Title", root, {0, 1}, {1, 1}, {60, -170}, {-60, -60}), "Advertisement",
                   44, TextAnchor::MiddleLeft);
    secondsLeft_ =
        overlay::Label(overlay::Element("SecondsLeft", root, {0, 1}, {1, 1}, {60, -170}, {-60, -60}), "", 44,
                       TextAnchor::MiddleRight);

    RectTransform* pictureRect =
        overlay::Element("Picture", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {-450, -450}, {450, 450});
    picture_ = pictureRect->gameObject()->AddComponent<Image>();
    pictureRect->gameObject()->AddComponent<Button>()->onClick.AddListener(
        [] { AdsSdk::ClickRewardedVideo(); });
    overlay::Label(overlay::Element("Caption", pictureRect->gameObject(), {0, 0}, {1, 1}),
                   "Roadwatch\nPatrol Academy", 72, TextAnchor::MiddleCenter)
        ->color = {0.1f, 0.1f, 0.15f, 1};

    auto* track = overlay::Element("Track", root, {0, 0}, {1, 0}, {60, 120}, {-60, 150});
    track->gameObject()->AddComponent<Image>()->color = {1, 1, 1, 0.2f};
    progress_ = overlay::Element("Progress", track->gameObject(), {0, 0}, {1, 1})
                    ->gameObject()
                    ->AddComponent<Image>();
    // The bar grows through fillAmount; its rectangle spans the whole track throughout.
    progress_->type = Image::Type::Filled;
    progress_->fillMethod = Image::FillMethod::Horizontal;
    progress_->raycastTarget = false;

    RectTransform* closeRect = overlay::Element("Close", root, {1, 1}, {1, 1}, {-190, -330}, {-60, -200});
    close_ = closeRect->gameObject();
    close_->AddComponent<Image>()->color = {1, 1, 1, 0.85f};
    close_->AddComponent<Button>()->onClick.AddListener([] { AdsSdk::CloseRewardedVideo(); });
    overlay::Label(overlay::Element("Cross", close_, {0, 0}, {1, 1}), "X", 64, TextAnchor::MiddleCenter)
        ->color = Color::Black();
}

void RewardedVideoWindow::Update() {
    RewardedVideoState v = AdsSdk::Video();
    if (!v.playing) return;
    // Rounded up, so the last second still reads 1: with 4.2 of 5 seconds played, 0.8 is left and
    // shown as 1.
    secondsLeft_->text = std::to_string(static_cast<int>(std::ceil(v.duration - v.elapsed)));
    // A duration of 0 counts as a full bar, which avoids dividing by zero.
    progress_->fillAmount = v.duration > 0 ? v.elapsed / v.duration : 1;
    picture_->color = Hue(v.elapsed);
    close_->SetActive(v.skippable);
}

}  // namespace engine::ads
