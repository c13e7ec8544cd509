// What the bot prints: one JSON line per event on standard output ("event" first, then the
// shift number and the game time), and the closing summary line with the run's totals.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/json.h"

namespace bot {

class BotReport {
public:
    explicit BotReport(std::ostream& out);

    // Prints {"event":NAME,"shift":N,"t":SECONDS, ...fields}.
    void Event(const std::string& name, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    // A fault the bot met (a hang, a console refusal, a number that does not add up); the run
    // then ends with a non-zero status.
    void Problem(const std::string& kind, const std::string& detail);
    // A part of the game the bot could not play because the game does not offer it yet.
    void Unavailable(const std::string& leg, const std::string& why);

    void set_shift(int shift) { shift_ = shift; }
    int shift() const { return shift_; }
    nlohmann::ordered_json& totals() { return totals_; }
    void Add(const std::string& counter, long long amount = 1);
    bool ok() const { return problems_.empty(); }

    // The closing line: {"event":"summary","ok":..,"shifts":..,...totals,"problems":[..],"unavailable":[..]}.
    void Summary(int shiftsPlayed, int shiftsAsked);

private:
    std::ostream& out_;
    int shift_ = 0;
    nlohmann::ordered_json totals_ = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json> problems_;
    std::vector<std::string> unavailable_;
};

}  // namespace bot
