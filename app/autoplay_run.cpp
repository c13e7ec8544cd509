/*
 * Launches the bot with the command line's settings and, in a headless run, steps the game until
 * the bot is done. The pointer that Begin returns is what RunHeadless watches and turns into an
 * exit status.
 */
#include "app/autoplay_run.h"

#include <iostream>
#include <random>

#include "app/headless_loop.h"
#include "bot/AutoplayBot.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/ref.h"

bot::AutoplayBot* AutoplayRun::Begin(const Options& options) {
    bot::AutoplayBot::Config config;
    config.shifts = options.shifts;
    // Without --seed one is drawn here; the log line below records the seed in both cases.
    config.seed = options.seed ? *options.seed : std::random_device{}();
    engine::Log::Write("Autoplay: " + std::to_string(config.shifts) + " shifts, seed " +
                       std::to_string(config.seed));
    return bot::AutoplayBot::Launch(config, std::cout);
}

int AutoplayRun::RunHeadless(bot::AutoplayBot* started, const Options& options) {
    engine::Ref<bot::AutoplayBot> bot(started);
    // The limit counts from the current game time, since start-up has already advanced the clock.
    // Three shifts allow 1800 * 3 + 600 = 6000 s.
    const double limit = engine::Time::time + TimeLimit(options);
    while (bot && !bot->finished() && !engine::Application::quitRequested && engine::Time::time < limit)
        HeadlessLoop::RunFrames(1);
    // The reference tests false once the bot's object is gone, so this must come before the calls
    // on it below.
    if (!bot) return 1;
    if (!bot->finished()) {
        std::cerr << "roadwatch: the bot did not finish within " << TimeLimit(options) << " s of game time\n";
        return 1;
    }
    return bot->exitCode();
}
