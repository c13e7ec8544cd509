// The console's `autoplay [SHIFTS] [SEED]`: starts the bot inside a script session, so a test
// can prepare a state (a stop window, a profile) and let the bot play on from it. Its event
// lines go to standard output between the console's answers; `step` or `frames` let it play.
#include <iostream>
#include <string>

#include "bot/AutoplayBot.h"
#include "platform/console.h"

namespace {

int AutoplayConsoleNumber(const std::string& word, const char* what, long long max) {
    bool digits =
        !word.empty() && word.size() <= 19 && word.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoll(word) > max)
        throw engine::ConsoleError(std::string(what) + " must be a whole number from 0 to " +
                                   std::to_string(max) + ", got '" + word + "'");
    return static_cast<int>(std::stoll(word));
}

const bool autoplayCommandRegistered = [] {
    engine::Console::Register(
        "autoplay", "autoplay [SHIFTS] [SEED]", [](const std::vector<std::string>& a) -> engine::json {
            if (a.size() > 2) throw engine::ConsoleError("usage: autoplay [SHIFTS] [SEED]");
            bot::AutoplayBot::Config config;
            if (!a.empty()) config.shifts = AutoplayConsoleNumber(a[0], "SHIFTS", 1000);
            if (a.size() > 1)
                config.seed = static_cast<uint64_t>(AutoplayConsoleNumber(a[1], "SEED", 2000000000));
            for (auto* running : engine::World::Current().FindObjectsOfType<bot::AutoplayBot>())
                if (!running->finished()) throw engine::ConsoleError("the bot is playing already");
            bot::AutoplayBot::Launch(config, std::cout);
            return {{"shifts", config.shifts}, {"seed", config.seed}};
        });
    return true;
}();

}  // namespace
