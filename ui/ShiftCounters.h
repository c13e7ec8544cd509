// The profile's shift counters that the top bar and the main interface show, read from the
// hub's player profile (G.O.PlayerData).
#pragma once

#include <functional>
#include <optional>

struct ShiftCounters {
    int moneyPatrol = 0;
    int stops = 0;
    int fines = 0;
    int finesLimit = 0;
    int karma = 0;
    int totalMissed = 0;
    int trafficLimit = 0;
    bool isTrafficMode = false;

    // The profile's counters now; none while the hub has no profile.
    static std::optional<ShiftCounters> Read();
    // Replaces where Read looks (tests); an empty function restores the hub's profile.
    static void SetSource(std::function<std::optional<ShiftCounters>()> source);
};
