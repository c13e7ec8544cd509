// Starting the game: data folder, log, random seed, language, then the scene "Globals".
#pragma once

#include <iosfwd>

#include "app/options.h"

class GameRunner {
public:
    // Applies the options that configure the engine (data folder, log file, seed, language).
    static void Configure(const Options& options);
    // Opens "Globals" and runs frames until the first game scene is active (at most `maxSeconds`).
    static void StartUp(double maxSeconds = 10);
    // Reads console commands until the input ends or `quit`; one JSON answer line each.
    static void RunScript(std::istream& in, std::ostream& out);
};
