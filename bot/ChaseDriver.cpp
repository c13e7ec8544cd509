// The chase driver's decisions: lanes, the time to the nearest thing in the way, steering,
// throttle and brake, and the shot.
#include "bot/ChaseDriver.h"

#include <algorithm>
#include <cmath>

namespace bot {

namespace {

constexpr double kChaseNoHazard = 1e9;
// Score of a lane: its safe seconds (capped), less a little for every lane to cross, more for
// the fleeing car's lane.
constexpr double kChaseScoreCap = 10;
constexpr double kChaseLaneCrossCost = 0.25;
constexpr double kChaseViolatorLaneBonus = 2;
// A better lane must win by this much before the patrol car changes its mind.
constexpr double kChaseHysteresis = 0.5;
// Close enough to a lane centre to stop steering; close enough to the fleeing car's line to shoot.
constexpr double kChaseOnLane = 0.35;
constexpr double kChaseAimed = 1.0;
// The patrol car turns its nose while it steers; a shot waits until it has straightened.
constexpr double kChaseStraightBeforeShot = 0.35;
// The speed gain (world units per second) a lane is weighed with.
constexpr double kChaseGainWeighed = 8;

int ChaseNearestLane(const std::vector<double>& lanes, double x) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(lanes.size()); ++i)
        if (std::fabs(lanes[i] - x) < std::fabs(lanes[best] - x)) best = i;
    return best;
}

}  // namespace

std::vector<double> ChaseDriver::Lanes(double xMin, double xMax) {
    std::vector<double> lanes;
    for (double x = xMin + 1; x <= xMax - 1 + 1e-6; x += kLaneWidth) lanes.push_back(x);
    if (lanes.empty()) lanes.push_back((xMin + xMax) / 2);
    return lanes;
}

double ChaseDriver::SecondsToSpare(const ChaseView& view, double laneX, double faster) {
    double best = kChaseNoHazard;
    for (const ChaseHazard& h : view.hazards) {
        if (std::fabs(h.x - laneX) >= kSideClearance) continue;
        const double ahead = h.z - view.patrolZ;
        const double beside = kBeside + h.longer;
        if (ahead < -beside) continue;                  // passed
        if (ahead <= beside) return kBesideSeconds;     // beside the patrol car, or already touching it
        const double closing = h.closing + faster;
        if (closing <= 0.1) continue;                   // pulling away
        const double room = ahead - beside - closing * closing / (2 * kBrakeDecel);
        best = std::min(best, room / closing);
    }
    return best;
}

ChaseControls ChaseDriver::Decide(const ChaseView& view) {
    ChaseControls controls;
    const std::vector<double> lanes = Lanes(view.xMin, view.xMax);
    const int current = ChaseNearestLane(lanes, view.patrolX);
    // Lanes are weighed by how long the patrol car could keep gaining speed in them; the brake
    // and the throttle by what comes at the speed it has.
    const double faster = std::clamp((view.maxKmh - view.kmh) / 6, 0.0, kChaseGainWeighed);
    std::vector<double> ahead(lanes.size()), now(lanes.size());
    for (size_t i = 0; i < lanes.size(); ++i) {
        ahead[i] = SecondsToSpare(view, lanes[i], faster);
        now[i] = SecondsToSpare(view, lanes[i]);
    }
    const bool violatorAhead = view.inSight && view.violatorZ > view.patrolZ;
    // The way to a lane is as safe as the worst lane on it after the one the patrol car is
    // leaving; between two lanes, where the patrol car is now counts too.
    const double here = SecondsToSpare(view, view.patrolX);
    const bool betweenLanes = std::fabs(view.patrolX - lanes[current]) > 1;
    auto worstOnTheWay = [&](const std::vector<double>& seconds, int lane) {
        double worst = betweenLanes ? here : kChaseNoHazard;
        if (lane == current) return std::min(worst, seconds[lane]);
        const int step = lane > current ? 1 : -1;
        for (int i = current + step; i != lane + step; i += step) worst = std::min(worst, seconds[i]);
        return worst;
    };
    auto pathSeconds = [&](int lane) { return worstOnTheWay(ahead, lane); };
    auto score = [&](int lane) {
        double s = std::min(pathSeconds(lane), kChaseScoreCap) - kChaseLaneCrossCost * std::abs(lane - current);
        if (violatorAhead && std::fabs(lanes[lane] - view.violatorX) < kSideClearance && ahead[lane] > kSafeSeconds)
            s += kChaseViolatorLaneBonus;
        return s;
    };
    int best = current;
    for (int i = 0; i < static_cast<int>(lanes.size()); ++i)
        if (score(i) > score(best)) best = i;
    int target = best;
    if (target_) {
        const int kept = ChaseNearestLane(lanes, *target_);
        if (score(best) <= score(kept) + kChaseHysteresis) target = kept;
    }
    target_ = lanes[target];
    controls.targetLane = lanes[target];

    const double dx = lanes[target] - view.patrolX;
    controls.steer = std::fabs(dx) > kChaseOnLane ? (dx > 0 ? 1 : -1) : 0;
    if (controls.steer != 0) lastSteered_ = view.now;

    const double danger = worstOnTheWay(now, target);
    if (danger < kBrakeSeconds)
        controls.speed = -1;
    else if (danger < kSafeSeconds && !(violatorAhead && std::fabs(view.violatorX - view.patrolX) < kSideClearance))
        controls.speed = 0;  // hold the speed until the way clears
    else
        controls.speed = 1;

    if (!view.canFire) return controls;
    const bool straight = controls.steer == 0 && view.now - lastSteered_ >= kChaseStraightBeforeShot;
    // The shot must reach the fleeing car before it burns out.
    const double shotCloses = kShotSpeed + view.violatorClosing;
    const bool inReach =
        shotCloses > 0 && (view.violatorZ - view.patrolZ) / shotCloses < kShotReachSeconds;
    if (violatorAhead && inReach && straight && std::fabs(view.violatorX - view.patrolX) < kChaseAimed) {
        bool clear = true;
        for (const ChaseHazard& h : view.hazards)
            if (h.car && std::fabs(h.x - view.patrolX) < kSideClearance && h.z > view.patrolZ && h.z < view.violatorZ)
                clear = false;
        if (clear) {
            controls.fire = true;
            controls.fireAt = "violator";
            controls.fireDistance = view.violatorZ - view.patrolZ;
            return controls;
        }
    }
    // Nowhere to go and a car about to be hit: a shot clears it (it costs a little money, a
    // wreck costs far more).
    if (straight && danger < kShootSeconds) {
        const ChaseHazard* nearest = nullptr;
        for (const ChaseHazard& h : view.hazards)
            if (std::fabs(h.x - view.patrolX) < kSideClearance && h.z - view.patrolZ > kBeside + h.longer &&
                (!nearest || h.z < nearest->z))
                nearest = &h;
        if (nearest && nearest->car && nearest->z - view.patrolZ < kShotSpeed * kShotReachSeconds) {
            ChaseView alone = view;
            alone.hazards = {*nearest};
            if (SecondsToSpare(alone, view.patrolX) < kShootSeconds) {
                controls.fire = true;
                controls.fireAt = nearest->id;
                controls.fireDistance = nearest->z - view.patrolZ;
            }
        }
    }
    return controls;
}

double ClosingSpeeds::Update(const std::string& id, double z, double now, double fallback) {
    auto it = seen_.find(id);
    if (it == seen_.end()) {
        seen_[id] = {z, now, fallback};
        return fallback;
    }
    Sighting& s = it->second;
    if (now - s.time > 1e-4) {
        s.closing = (s.z - z) / (now - s.time);
        s.z = z;
        s.time = now;
    }
    return s.closing;
}

void ClosingSpeeds::Forget(double before) {
    for (auto it = seen_.begin(); it != seen_.end();)
        it = it->second.time < before ? seen_.erase(it) : std::next(it);
}

}  // namespace bot
