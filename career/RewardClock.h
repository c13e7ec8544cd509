// The clock of the hourly free coins: Unix seconds now, and the moment the coins were last
// taken. That moment is kept exactly as decimal text in "rewarded_os_time" (the variable's
// 32-bit number only holds a Unix time to within 128 seconds, which would move the reward by
// minutes across a restart); the number is still written for older readers and is the fallback
// when the text is missing or damaged.
#pragma once

class DataManager;

namespace RewardClock {

// Whole seconds since 1970-01-01 UTC (the device clock, which tests may pin).
long long UnixNow();

// When the free coins were last taken; 0 when never.
long long LastTaken(DataManager& metrics);
void StoreTaken(DataManager& metrics, long long unixSeconds);

// Seconds until the coins are ready again (negative or zero once they are).
long long SecondsLeft(DataManager& metrics, long long now, long long lockSeconds = 3600);

}  // namespace RewardClock
