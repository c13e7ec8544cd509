// A stand-in for the phone's local notifications: scheduled notifications are kept in
// "notifications.json" in the persistent data folder (so they outlive the program) and, while the
// game runs, each is shown once when it falls due: a log line "NOTIFICATION: title — text", a
// banner over the game (NotificationBanner) and a call of the shown-listeners.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::string customData;
    long long scheduledAt = 0;  // Unix milliseconds
    long long dueAt = 0;        // Unix milliseconds
};

class LocalNotifications {
public:
    using ShownListener = std::function<void(const LocalNotification&)>;
    static constexpr const char* kFileName = "notifications.json";
    // Seconds between attempts to write the file again after the disk refused it.
    static constexpr double kRetrySeconds = 2.0;

    // Main thread. Reads the stored notifications (once per data folder) and starts watching for
    // due ones in the current world. Scheduling and cancelling do this too when needed.
    static void Initialize();
    static void CancelAll();
    // Schedules a notification `delaySeconds` from now and returns its id. The delay must be a
    // finite number; a negative one means now.
    static int Schedule(const std::string& title, const std::string& text, double delaySeconds,
                        const std::string& smallIcon, const std::string& largeIcon,
                        const std::string& customData);

    // Waiting notifications, soonest first.
    static std::vector<LocalNotification> Pending();
    static std::string FilePath();

    static int AddShownListener(ShownListener listener);
    static void RemoveShownListener(int id);

    // Shows the notifications that are due now (the frame does this on its own).
    static void ShowDue();
    // Forgets what is in memory, as a program that ends would; the file stays (tests).
    static void Unload();
};

}  // namespace engine
