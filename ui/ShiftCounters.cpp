// Reading the shift's counters for the top bar.
#include "ui/ShiftCounters.h"

#include "career/PlayerData.h"
#include "foundation/Global.h"

namespace {

// Supplies the shift counters through a replaceable source. Read calls the function that Source
// holds, at first FromHubProfile, which copies the profile into a new struct, so a result does not
// follow later changes. An empty result means there is no hub or profile, which differs from
// counters that are all zero.
std::optional<ShiftCounters> FromHubProfile() {
    const PlayerData* profile = G::O ? G::O->PlayerData.Get() : nullptr;
    if (!profile) return std::nullopt;
    ShiftCounters c;
    c.moneyPatrol = profile->moneyPatrol;
    c.stops = profile->stops;
    c.fines = profile->fines;
    c.finesLimit = profile->finesLimit;
    c.karma = profile->karma;
    c.totalMissed = profile->totalMissed();
    c.trafficLimit = profile->trafficLimit;
    c.isTrafficMode = profile->isTrafficMode;
    return c;
}

// Returns a reference to one shared static, so what SetSource assigns is what the next Read calls.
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
