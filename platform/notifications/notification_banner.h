// How a local notification that falls due while the game runs is shown: a banner across the
// top of the screen with its title and text, one notification after another, each for a few
// seconds or until it is tapped.
#pragma once

#include <deque>

#include "platform/notifications/local_notifications.h"
#include "platform/object.h"

namespace engine {
class Text;

class NotificationBanner final : public Behaviour {
public:
    static constexpr const char* kName = "NotificationBanner";
    static constexpr int kSortingOrder = 30100;  // above the advertising video too
    static constexpr float kShowSeconds = 4;

    // Queues the notification on the banner, opening the banner when none is up.
    static void Show(const LocalNotification& notification);
    // The banner on the screen, or null.
    static NotificationBanner* Current();

    void Update() override;
    // Drops the notification shown now and moves on to the next (a tap on the banner).
    void Dismiss();
    const LocalNotification& showing() const { return queue_.front(); }
    size_t waiting() const { return queue_.size() - 1; }

private:
    void Build();
    void Present();
    std::deque<LocalNotification> queue_;
    float shownFor_ = 0;
    Text* title_ = nullptr;
    Text* text_ = nullptr;
};

}  // namespace engine
