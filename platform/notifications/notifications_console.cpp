// The console command that lists the scheduled local notifications.
#include "platform/console.h"
#include "platform/device.h"
#include "platform/notifications/local_notifications.h"

namespace engine {
namespace {

// Initialising this constant runs the lambda once, which is what registers the command; nothing
// has to call it, and the bool exists only to be initialised.
const bool notificationCommandsRegistered = [] {
    Console::Register("notifications", "notifications", [](const std::vector<std::string>& a) -> json {
        if (!a.empty()) throw ConsoleError("usage: notifications");
        // Taken in milliseconds because it is subtracted from dueAt: a notification 1500 ms ahead
        // lists a dueIn of 1.5 seconds, and one already past its time gives a negative number.
        long long now =
            std::chrono::duration_cast<std::chrono::milliseconds>(Device::Now().time_since_epoch()).count();
        json list = json::array();
        for (auto& n : LocalNotifications::Pending())
            list.push_back({{"id", n.id},
                            {"title", n.title},
                            {"text", n.text},
                            {"dueIn", static_cast<double>(n.dueAt - now) / 1000.0},
                            {"dueAt", n.dueAt},
                            {"smallIcon", n.smallIcon},
                            {"largeIcon", n.largeIcon},
                            {"customData", n.customData}});
        return {{"file", LocalNotifications::FilePath()}, {"pending", list}};
    });
    return true;
}();

}  // namespace
}  // namespace engine
