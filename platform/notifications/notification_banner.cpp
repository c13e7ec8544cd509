/*
 * Shows notifications one at a time on a card, in the order they arrive. Show creates the banner
 * if there is none and appends to its queue, whose front is the one on screen. Present copies the
 * front into the labels; Dismiss drops it and presents the next, or destroys the object when none
 * is left. Build has to run before Present, because it makes the labels.
 */
#include "platform/notifications/notification_banner.h"

#include "platform/ui/screen_overlay.h"
#include "platform/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine {
namespace {
Ref<NotificationBanner>& Banner() {
    static Ref<NotificationBanner> banner;
    return banner;
}
}  // namespace

void NotificationBanner::Show(const LocalNotification& notification) {
    NotificationBanner* banner = Current();
    if (!banner) {
        GameObject* root = overlay::Canvas(kName, kSortingOrder);
        banner = root->AddComponent<NotificationBanner>();
        banner->Build();
        Banner() = banner;
    }
    banner->queue_.push_back(notification);
    // A size of 1 means nothing was on screen before. Otherwise the new one waits until Dismiss
    // reaches it.
    if (banner->queue_.size() == 1) banner->Present();
}

NotificationBanner* NotificationBanner::Current() {
    return Banner().Get();
}

void NotificationBanner::Build() {
    RectTransform* card = overlay::Element("Card", gameObject(), {0, 1}, {1, 1}, {30, -330}, {-30, -30});
    card->gameObject()->AddComponent<Image>()->color = {0.96f, 0.96f, 0.98f, 0.97f};
    // A click ends the display early, through the same path as the timeout in Update.
    card->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { Dismiss(); });
    title_ =
        overlay::Label(overlay::Element("Title", card->gameObject(), {0, 1}, {1, 1}, {40, -120}, {-40, -20}),
                       "", 42, TextAnchor::MiddleLeft);
    title_->fontStyle = Text::FontStyle::Bold;
    title_->color = {0.1f, 0.1f, 0.15f, 1};
    text_ =
        overlay::Label(overlay::Element("Text", card->gameObject(), {0, 0}, {1, 1}, {40, 20}, {-40, -120}),
                       "", 36, TextAnchor::UpperLeft);
    text_->color = {0.2f, 0.2f, 0.25f, 1};
}

void NotificationBanner::Present() {
    // Restarted here so that each queued notification gets its full time.
    shownFor_ = 0;
    title_->text = queue_.front().title;
    text_->text = queue_.front().text;
}

void NotificationBanner::Update() {
    if (queue_.empty()) return;
    // Unscaled time keeps the banner running out while the game is paused or slowed.
    shownFor_ += Time::unscaledDeltaTime;
    if (shownFor_ >= kShowSeconds) Dismiss();
}

void NotificationBanner::Dismiss() {
    // The object can outlive its last notification for a moment, so a late click may find the
    // queue empty.
    if (queue_.empty()) return;
    queue_.pop_front();
    if (queue_.empty()) {
        Banner().Reset();  // a notification due before the banner is gone opens a new one
        Destroy(gameObject());
    } else {
        Present();
    }
}

}  // namespace engine
