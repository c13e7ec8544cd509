// The free coins' clock, stored exactly.
#include "career/RewardClock.h"

#include <charconv>
#include <chrono>
#include <string>

#include "data/DataManager.h"
#include "platform/device.h"

namespace RewardClock {

namespace {
constexpr const char* kRewardVariable = "rewarded_os_time";
}

long long UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(engine::Device::Now().time_since_epoch()).count();
}

long long LastTaken(DataManager& metrics) {
    DataVariable stored = metrics.GetVariable(kRewardVariable);
    const std::string& text = stored.text;
    long long exact = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exact);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() && exact >= 0) return exact;
    return static_cast<long long>(stored.number);
}

void StoreTaken(DataManager& metrics, long long unixSeconds) {
    DataVariable variable;
    variable.name = kRewardVariable;
    variable.number = static_cast<float>(unixSeconds);
    variable.text = std::to_string(unixSeconds);
    metrics.SetVariable(variable);
}

long long SecondsLeft(DataManager& metrics, long long now, long long lockSeconds) {
    return LastTaken(metrics) + lockSeconds - now;
}

}  // namespace RewardClock
