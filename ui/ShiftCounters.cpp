#include "ui/ShiftCounters.h"

#include "platform/log.h"
#include "platform/reflection.h"
#include "ui/GameLinks.h"

namespace {

std::optional<ShiftCounters> FromHubProfile() {
    engine::Component* profile = ui::HubService("PlayerData");
    if (!profile) return std::nullopt;
    try {
        auto number = [profile](const char* field) { return engine::GetField(profile, field).get<int>(); };
        ShiftCounters c;
        c.moneyPatrol = number("moneyPatrol");
        c.stops = number("stops");
        c.fines = number("fines");
        c.finesLimit = number("finesLimit");
        c.karma = number("karma");
        c.totalMissed = number("totalMissed");
        c.trafficLimit = number("trafficLimit");
        c.isTrafficMode = engine::GetField(profile, "isTrafficMode").get<bool>();
        return c;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("shift counters: ") + e.what());
        return std::nullopt;
    }
}

std::function<std::optional<ShiftCounters>()>& Source() {
    static std::function<std::optional<ShiftCounters>()> source = FromHubProfile;
    return source;
}

}  // namespace

std::optional<ShiftCounters> ShiftCounters::Read() {
    return Source()();
}

void ShiftCounters::SetSource(std::function<std::optional<ShiftCounters>()> source) {
    Source() = source ? std::move(source) : FromHubProfile;
}
