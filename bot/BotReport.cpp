/*
 * Prints the run as JSON lines while collecting problems, unavailable legs and totals for the
 * closing one. Problem, Unavailable and Summary all print through Event, so their lines also carry
 * the shift and game time.
 */
#include "bot/BotReport.h"

#include <algorithm>
#include <ostream>

#include "platform/clock.h"
#include "platform/log.h"

namespace bot {

BotReport::BotReport(std::ostream& out) : out_(out) {}

void BotReport::Event(const std::string& name, nlohmann::ordered_json fields) {
    // The time is cut, not rounded, to hundredths: 12.349 becomes 1234, then 12.34.
    nlohmann::ordered_json line = {
        {"event", name},
        {"shift", shift_},
        {"t", static_cast<double>(static_cast<long long>(engine::Time::time * 100)) / 100}};
    // A field with the same key as one above replaces it.
    for (auto& [key, value] : fields.items()) line[key] = value;
    // Invalid UTF-8 is replaced here; the default handler would throw.
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    out_.flush();
}

void BotReport::Problem(const std::string& kind, const std::string& detail) {
    problems_.push_back({{"kind", kind}, {"detail", detail}});
    engine::Log::Write("Autoplay: " + kind + ": " + detail);
    Event("problem", {{"kind", kind}, {"detail", detail}});
}

void BotReport::Unavailable(const std::string& leg, const std::string& why) {
    // A leg is reported once; later reasons for it are dropped.
    if (std::find(unavailable_.begin(), unavailable_.end(), leg) != unavailable_.end()) return;
    unavailable_.push_back(leg);
    Event("unavailable", {{"leg", leg}, {"why", why}});
}

void BotReport::Add(const std::string& counter, long long amount) {
    totals_[counter] = totals_.value(counter, 0LL) + amount;
}

void BotReport::Summary(int shiftsPlayed, int shiftsAsked) {
    nlohmann::ordered_json fields = {
        {"ok", ok()}, {"shiftsPlayed", shiftsPlayed}, {"shiftsAsked", shiftsAsked}};
    for (auto& [key, value] : totals_.items()) fields[key] = value;
    // Set after the totals, so a counter of this name cannot hide the list.
    fields["problems"] = problems_;
    fields["unavailable"] = unavailable_;
    Event("summary", fields);
}

}  // namespace bot
