// The chase driver's decisions: plans played ahead, steering, throttle and brake, and the shot.
#include "bot/ChaseDriver.h"

#include <algorithm>
#include <cmath>

namespace bot {

namespace {

// A plan's worth: seconds clear count most, up to a comfortable margin (beyond it a plan is as
// safe as any); then the speed, the fleeing car's lane, staying on course (the lane already
// chosen), few lanes crossed and little waiting.
constexpr double kChasePerSecondClear = 10;
constexpr double kChaseComfortSeconds = 2.5;
constexpr double kChaseThrottleWorth = 3;
constexpr double kChaseCoastWorth = 1;
constexpr double kChaseViolatorLaneWorth = 3;
constexpr double kChaseOnCourseWorth = 0.5;
constexpr double kChasePerLaneCrossed = 0.4;
constexpr double kChasePerSecondWaited = 0.3;
// How long a plan may keep to its lane before it changes.
constexpr double kChaseWaits[] = {0, 0.5, 1, 1.5};
// Close enough to a lane centre to stop steering; close enough to the fleeing car's line to shoot.
constexpr double kChaseOnLane = 0.35;
constexpr double kChaseAimed = 1.0;
// The patrol car turns its nose while it steers; a shot waits until it has straightened.
constexpr double kChaseStraightBeforeShot = 0.35;

int ChaseNearestLane(const std::vector<double>& lanes, double x) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(lanes.size()); ++i)
        if (std::fabs(lanes[i] - x) < std::fabs(lanes[best] - x)) best = i;
    return best;
}

double ChaseMoveTowards(double from, double to, double by) {
    return std::fabs(to - from) <= by ? to : from + std::copysign(by, to - from);
}

}  // namespace

std::vector<double> ChaseDriver::Lanes(double xMin, double xMax) {
    std::vector<double> lanes;
    for (double x = xMin + 1; x <= xMax - 1 + 1e-6; x += kLaneWidth) lanes.push_back(x);
    if (lanes.empty()) lanes.push_back((xMin + xMax) / 2);
    return lanes;
}

double ChaseDriver::SecondsClear(const ChaseView& view, const Plan& plan) {
    const std::vector<double> lanes = Lanes(view.xMin, view.xMax);
    const double home = lanes[ChaseNearestLane(lanes, view.patrolX)];
    const double speed = view.kmh / 6, top = view.maxKmh / 6, bottom = view.minKmh / 6;
    double x = view.patrolX, gained = 0, extra = 0;  // extra: road covered beyond the present speed
    for (double t = kStep; t <= kHorizon + 1e-9; t += kStep) {
        x = ChaseMoveTowards(x, t <= plan.wait ? home : plan.lane, kSteerSpeed * kStep);
        if (plan.speed > 0) gained = std::min(gained + kThrottleGain * kStep, top - speed);
        if (plan.speed < 0) gained = std::max(gained - kBrakeDecel * kStep, std::min(0.0, bottom - speed));
        extra += gained * kStep;
        for (const ChaseHazard& h : view.hazards) {
            if (std::fabs(h.x - x) >= kTouchX) continue;
            const double z = h.z - h.closing * t - extra - view.patrolZ;
            if (std::fabs(z) < kTouchZ + h.longer) return t - kStep;
        }
    }
    return kHorizon;
}

ChaseControls ChaseDriver::Decide(const ChaseView& view) {
    ChaseControls controls;
    const std::vector<double> lanes = Lanes(view.xMin, view.xMax);
    const int current = ChaseNearestLane(lanes, view.patrolX);
    const bool violatorAhead = view.inSight && view.violatorZ > view.patrolZ;
    double bestWorth = -1e18;
    Plan best{lanes[current], 0, 1};
    for (int lane = 0; lane < static_cast<int>(lanes.size()); ++lane)
        for (double wait : kChaseWaits) {
            if (lane == current && wait > 0) continue;  // the same as no wait
            for (int speed : {1, 0, -1}) {
                const Plan plan{lanes[lane], wait, speed};
                const double clear = SecondsClear(view, plan);
                double worth = kChasePerSecondClear * std::min(clear, kChaseComfortSeconds);
                worth += speed > 0 ? kChaseThrottleWorth : speed == 0 ? kChaseCoastWorth : 0;
                // The fleeing car's lane is worth it only at full speed and with room to spare.
                const bool comfortable = clear >= kChaseComfortSeconds;
                if (comfortable && speed > 0 && violatorAhead && std::fabs(lanes[lane] - view.violatorX) < kTouchX)
                    worth += kChaseViolatorLaneWorth;
                if (comfortable && target_ && std::fabs(*target_ - lanes[lane]) < 0.5) worth += kChaseOnCourseWorth;
                worth -= kChasePerLaneCrossed * std::abs(lane - current) + kChasePerSecondWaited * wait;
                if (worth > bestWorth) {
                    bestWorth = worth;
                    best = plan;
                    controls.clearSeconds = clear;
                }
            }
        }
    target_ = best.lane;
    controls.targetLane = best.lane;
    controls.speed = best.speed;
    const double heading = best.wait > 0 ? lanes[current] : best.lane;
    const double dx = heading - view.patrolX;
    controls.steer = std::fabs(dx) > kChaseOnLane ? (dx > 0 ? 1 : -1) : 0;
    if (controls.steer != 0) lastSteered_ = view.now;

    if (!view.canFire) return controls;
    const bool straight = controls.steer == 0 && view.now - lastSteered_ >= kChaseStraightBeforeShot;
    if (!straight) return controls;
    // The shot must reach the fleeing car before it burns out, with no car in between.
    const double shotCloses = kShotSpeed + view.violatorClosing;
    const bool inReach = shotCloses > 0 && (view.violatorZ - view.patrolZ) / shotCloses < kShotReachSeconds;
    if (violatorAhead && inReach && std::fabs(view.violatorX - view.patrolX) < kChaseAimed) {
        bool clear = true;
        for (const ChaseHazard& h : view.hazards)
            if (h.car && std::fabs(h.x - view.patrolX) < kTouchX && h.z > view.patrolZ && h.z < view.violatorZ)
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
    if (controls.clearSeconds < kShootSeconds) {
        const ChaseHazard* nearest = nullptr;
        for (const ChaseHazard& h : view.hazards)
            if (std::fabs(h.x - view.patrolX) < kTouchX && h.z - view.patrolZ > kTouchZ + h.longer &&
                (!nearest || h.z < nearest->z))
                nearest = &h;
        if (nearest && nearest->car && nearest->z - view.patrolZ < kShotSpeed * kShotReachSeconds) {
            controls.fire = true;
            controls.fireAt = nearest->id;
            controls.fireDistance = nearest->z - view.patrolZ;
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
