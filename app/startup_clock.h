// How long start-up took: milliseconds since the program's static initialisation, which runs
// before main(), for the log line that the start-up timing script reads.
#pragma once

#include <string>

class StartupClock {
public:
    static double Milliseconds();
    // Writes "Start-up: WHAT after N ms, peak memory M MB" to the log (the first time for each
    // WHAT only).
    static void Report(const std::string& what);
};
