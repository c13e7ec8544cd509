// Requests per address: a bucket of `burst` requests per address that refills at `perSecond`.
// Buckets that have filled up again are forgotten, so the table stays small.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rwserver {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perSecond <= 0: no limit.
    RateLimiter(double perSecond, double burst);

    // Takes one request from the address's bucket; false when it is empty.
    bool Allow(const std::string& address, Clock::time_point now = Clock::now());

    size_t TrackedAddresses();

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double Refilled(const Bucket& bucket, Clock::time_point now) const;

    double perSecond_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    size_t callsSincePrune_ = 0;
};

}  // namespace rwserver
