// How the bot drives the chase: which lane to take round the traffic and the road obstacles,
// when to hold the throttle or the brake, and when a shot will reach the fleeing car. Pure
// decisions on what the screen shows (the patrol car's place, the cars and obstacles ahead and
// how fast they come closer): a few seconds of the road are played ahead for every plan (a lane
// now or after a wait, with throttle, neither or brake) and the plan that stays clear longest,
// fastest, wins. The bot carries it out on the chase's keys.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bot {

// Something on the road the patrol car must not run into.
struct ChaseHazard {
    std::string id;  // the car's path, or "obstacle"
    double x = 0, z = 0;
    // How fast it comes closer, world units per second (negative: it pulls away).
    double closing = 0;
    bool car = true;    // a traffic car (a shot can clear it); false for a road obstacle
    double longer = 0;  // how much longer than a car it is, front and back (a bus, a truck)
};

struct ChaseView {
    double now = 0;  // game seconds
    double patrolX = 0, patrolZ = 0;
    double xMin = -3, xMax = 3;
    double kmh = 0, maxKmh = 0;
    double minKmh = 0;              // the brake stops here (the second variant's start speed)
    bool inSight = false;           // the fleeing car is on the road
    double violatorX = 0, violatorZ = 0;
    double violatorClosing = 0;     // negative while it pulls away
    bool canFire = false;           // shots left and the fire button ready
    std::vector<ChaseHazard> hazards;
};

struct ChaseControls {
    int steer = 0;  // -1 left, +1 right
    int speed = 1;  // +1 throttle, -1 brake, 0 neither
    bool fire = false;
    std::string fireAt;       // "violator" or the path of the car in the way
    double fireDistance = 0;  // how far ahead what the shot is aimed at is
    double targetLane = 0;
    double clearSeconds = 0;  // how long the chosen plan stays clear (kHorizon: all of it)
};

class ChaseDriver {
public:
    // Lanes lie this far apart.
    static constexpr double kLaneWidth = 4;
    // Centres closer than these touch: sideways, and along the road (a bus or truck adds its `longer`).
    static constexpr double kTouchX = 2.3;
    static constexpr double kTouchZ = 6;
    // The patrol car's sideways speed and how fast throttle and brake change its speed (world
    // units per second, per second squared; cautious figures).
    static constexpr double kSteerSpeed = 16;
    static constexpr double kThrottleGain = 3;
    static constexpr double kBrakeDecel = 9;
    // Seconds of road played ahead for every plan, in steps.
    static constexpr double kHorizon = 4;
    static constexpr double kStep = 1.0 / 30;
    // A plan clear for less than this, with a car in the way, makes the patrol car shoot it.
    static constexpr double kShootSeconds = 1.0;
    // A shot flies this fast (world units per second) for this long.
    static constexpr double kShotSpeed = 30;
    static constexpr double kShotReachSeconds = 2.5;

    // The lane centres between the road's sideways bounds.
    static std::vector<double> Lanes(double xMin, double xMax);

    struct Plan {
        double lane = 0;   // where the patrol car heads
        double wait = 0;   // seconds it keeps to its lane first
        int speed = 1;     // throttle, neither, brake
    };
    // Seconds until the patrol car, following `plan`, touches a hazard (kHorizon when it never does).
    static double SecondsClear(const ChaseView& view, const Plan& plan);

    ChaseControls Decide(const ChaseView& view);

private:
    std::optional<double> target_;  // the lane the patrol car is heading for
    double lastSteered_ = -1e9;
};

// Turns successive sightings of the same objects into how fast each comes closer.
class ClosingSpeeds {
public:
    // `fallback` when the object was not seen on the last look.
    double Update(const std::string& id, double z, double now, double fallback);
    // Forgets objects not seen since `before`.
    void Forget(double before);

private:
    struct Sighting {
        double z, time, closing;
    };
    std::map<std::string, Sighting> seen_;
};

}  // namespace bot
