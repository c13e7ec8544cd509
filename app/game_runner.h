// Starting the game: data folder, log, random seed, language, then the scene "Globals".
#pragma once

#include <iosfwd>
#include <string>

#include "app/options.h"

class GameRunner {
public:
    // Applies the options that configure the engine (data folder, log file, seed, language).
    static void Configure(const Options& options);
    // Opens "Globals" and runs frames until the first game scene is active (at most `maxSeconds`).
    static void StartUp(double maxSeconds = 10);
    // StartUp, then the scene the command line names, if any. Prints what went wrong and gives
    // the exit code for it; 0 when the game is ready.
    static int StartUpWithScene(const std::string& scene);
    // Opens the console script the command line names (a file; "-" is the standard input and
    // opens nothing). False, with the reason printed, when the file cannot be read.
    static bool OpenScript(const std::string& path, std::ifstream& file);
    // Reads console commands until the input ends or `quit`; one JSON answer line each.
    static void RunScript(std::istream& in, std::ostream& out);
};
