// The start-up clock, started during static initialisation.
#include "app/startup_clock.h"

#include <chrono>
#include <cstdio>
#include <set>

#include <sys/resource.h>

#include "platform/log.h"

namespace {
// A steady clock is used so that a change of the system time cannot distort the measurement.
// Initialisers in other files may run before or after this one.
const auto kStartupClockZero = std::chrono::steady_clock::now();
}

double StartupClock::Milliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStartupClockZero).count();
}

void StartupClock::Report(const std::string& what) {
    static std::set<std::string> reported;
    // insert reports false for a name already in the set. The windowed loop reports "first frame"
    // on every frame and relies on this to log it once.
    if (!reported.insert(what).second) return;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1f", Milliseconds());
    // The process's peak resident memory so far, beside the time.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char peak[32];
    // Linux gives ru_maxrss in kilobytes, so 204800 is printed as 200.0.
    std::snprintf(peak, sizeof peak, "%.1f", static_cast<double>(usage.ru_maxrss) / 1024.0);
    engine::Log::Write("Start-up: " + what + " after " + ms + " ms, peak memory " + peak + " MB");
}
