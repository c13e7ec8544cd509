// The roadwatch executable: command line, then the game in a window or the headless run with
// the automation console.
#include <fstream>
#include <iostream>

#include "app/autoplay_run.h"
#include "app/game_runner.h"
#include "app/options.h"
#include "app/startup_clock.h"
#include "app/windowed_run.h"
#include "platform/device.h"

// Exit status 2 stands for a bad command line, script path or scene name, and 1 for a start-up
// that failed. Other values can come from the bot or the windowed run.
int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "roadwatch: " << e.message << "\n" << UsageText();
        return 2;
    }
    // Help and version are answered before anything of the game is configured, so they open no log
    // and need no content.
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "roadwatch " << engine::Device::ApplicationVersion() << "\n";
        return 0;
    }
    if (options.headless && !options.screenshot.empty()) {
        std::cerr << "roadwatch: --screenshot needs the window; leave out --headless (under Xvfb if there is no display)\n";
        return 2;
    }
    if (!options.headless) return RunWindowed(options);

    std::ifstream file;
    // Opened before Configure, so an unreadable script ends the run before the log file is
    // created.
    if (!GameRunner::OpenScript(options.script, file)) return 2;
    try {
        GameRunner::Configure(options);
    } catch (const std::exception& e) {
        std::cerr << "roadwatch: start-up failed: " << e.what() << "\n";
        return 1;
    }
    // Any nonzero code has already been explained on standard error by the call itself.
    if (int failed = GameRunner::StartUpWithScene(options.scene)) return failed;
    StartupClock::Report("ready for commands");
    if (options.autoplay) {
        // Begin needs the first screen, which the successful start-up above has provided.
        // ParseOptions refuses --autoplay together with --script, so returning here skips no
        // commands.
        return AutoplayRun::RunHeadless(AutoplayRun::Begin(options), options);
    }
    if (options.script == "-")
        GameRunner::RunScript(std::cin, std::cout);
    else if (!options.script.empty())
        GameRunner::RunScript(file, std::cout);
    // With neither a bot nor a script, a headless run only starts the game and ends.
    return 0;
}
