// `--autoplay`: the bot plays shifts from the current profile, headless as fast as the machine
// runs or in the window at the normal pace, and prints its event lines on standard output.
#pragma once

#include "app/options.h"

namespace bot {
class AutoplayBot;
}

class AutoplayRun {
public:
    // Starts the bot once the game is on its first screen.
    static bot::AutoplayBot* Begin(const Options& options);
    // Headless: runs frames until the bot has finished; the process's exit status.
    static int RunHeadless(bot::AutoplayBot* bot, const Options& options);
    // Game seconds after which a run counts as hung even if the bot itself did not notice.
    static double TimeLimit(const Options& options) { return 1800.0 * options.shifts + 600; }
};
