// Fuzzes the file of pending local notifications: the input is the file found at start; it is
// read (or moved aside as damaged), then one notification is scheduled and the due ones shown.
#include <cstdint>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "platform/device.h"
#include "platform/notifications/local_notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        engine::Device::SetPersistentDataPath(fuzzsupport::ScratchFolder());
        return fuzzsupport::ScratchFolder();
    }();
    fuzzsupport::Empty(folder);
    {
        std::ofstream out(folder + "/" + engine::LocalNotifications::kFileName,
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::LocalNotifications::Unload();
    (void)engine::LocalNotifications::Pending();
    engine::LocalNotifications::Schedule("title", "text", 0, "icon_1", "icon_0", "");
    engine::LocalNotifications::ShowDue();
    engine::LocalNotifications::Unload();
    return 0;
}
