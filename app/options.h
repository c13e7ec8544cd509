// The command line of the roadwatch executable.
#pragma once

#include <optional>
#include <string>

struct Options {
    bool headless = false;
    std::string script;  // "-" for standard input
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string lang;
    std::string server;
    std::string screenshot;
    std::string scene;  // opened after start-up instead of the first screen
    double screenshotAfter = 1.0;
    int windowWidth = 0;  // --window WIDTHxHEIGHT in screen points; 0: fit the display
    int windowHeight = 0;
    bool fullscreen = false;
    bool autoplay = false;  // a bot plays shifts and prints what happened
    int shifts = 3;         // shifts the bot plays
    bool shiftsGiven = false;
    bool help = false;
    bool version = false;
};

// Thrown for an unknown option or a bad value; the program prints it and exits with status 2.
struct UsageError {
    std::string message;
};

Options ParseOptions(int argc, char** argv);
std::string UsageText();
