// The free coins' clock, stored exactly.
#include "career/RewardClock.h"

#include <chrono>
#include <string>

#include "career/WholeVariable.h"
#include "platform/device.h"

namespace RewardClock {

namespace {
// Derives the free coins' countdown from one stored moment, which StoreTaken writes and LastTaken
// reads through the same variable name.
constexpr const char* kRewardVariable = "rewarded_os_time";
}

long long UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(engine::Device::Now().time_since_epoch()).count();
}

long long LastTaken(DataManager& metrics) {
    const long long taken = WholeVariable::Read(metrics, kRewardVariable);
    // A negative value counts as never taken.
    return taken >= 0 ? taken : 0;
}

void StoreTaken(DataManager& metrics, long long unixSeconds) {
    WholeVariable::Store(metrics, kRewardVariable, unixSeconds);
}

long long SecondsLeft(DataManager& metrics, long long now, long long lockSeconds) {
    // Taken at 1000 with a 3600 lock, at 2000 this gives 2600.
    return LastTaken(metrics) + lockSeconds - now;
}

}  // namespace RewardClock
