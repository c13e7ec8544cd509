// Token buckets per address.
#include "server/RateLimiter.h"

#include <algorithm>

namespace rwserver {

// Keeps a token bucket for each address and works out its refill only when it is looked at, from
// the time passed since its last use. Allow spends one token per request under a mutex and now and
// then sweeps the table. A burst below 1 is raised to 1, since otherwise no bucket could ever hold
// a whole token.
RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)) {}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
    double seconds = std::chrono::duration<double>(now - bucket.at).count();
    // With 2 tokens, 20 per second and half a second gone, this gives 12, capped at the burst.
    return std::min(burst_, bucket.tokens + std::max(0.0, seconds) * perSecond_);
}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    // A full bucket acts just like a new one, so erasing it changes no answer.
    if (++callsSincePrune_ >= 4096) {
        callsSincePrune_ = 0;
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = Refilled(it->second, now) >= burst_ ? buckets_.erase(it) : std::next(it);
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = it->second;
    if (!fresh) {
        bucket.tokens = Refilled(bucket, now);
        bucket.at = now;
    }
    if (bucket.tokens < 1) return false;
    bucket.tokens -= 1;
    return true;
}

size_t RateLimiter::TrackedAddresses() {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace rwserver
