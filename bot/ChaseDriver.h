// How the bot drives the chase: which lane to take round the traffic and the road obstacles,
// when to hold the throttle or the brake, and when a shot will reach the fleeing car. Pure
// decisions on what the screen shows (the patrol car's place, the cars and obstacles ahead and
// how fast they come closer); the bot carries them out on the chase's keys.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bot {

// Something on the road the patrol car must not run into.
struct ChaseHazard {
    std::string id;  // the car's path, or "obstacle" and its place
    double x = 0, z = 0;
    // How fast it comes closer, world units per second (negative: it pulls away).
    double closing = 0;
    bool car = true;  // a traffic car (a shot can clear it); false for a road obstacle
    double longer = 0;  // how much longer than a car it is, front and back (a bus, a truck)
};

struct ChaseView {
    double now = 0;  // game seconds
    double patrolX = 0, patrolZ = 0;
    double xMin = -3, xMax = 3;
    double kmh = 0, maxKmh = 0;
    bool inSight = false;           // the fleeing car is on the road
    double violatorX = 0, violatorZ = 0;
    double violatorClosing = 0;     // negative while it pulls away
    bool canFire = false;           // shots left and the fire button ready
    std::vector<ChaseHazard> hazards;
};

struct ChaseControls {
    int steer = 0;     // -1 left, +1 right
    int speed = 1;     // +1 throttle, -1 brake, 0 neither
    bool fire = false;
    std::string fireAt;  // "violator" or the path of the car in the way
    double fireDistance = 0;  // how far ahead what the shot is aimed at is
    double targetLane = 0;
};

class ChaseDriver {
public:
    // Lanes lie this far apart; a car this close sideways is in the way.
    static constexpr double kLaneWidth = 4;
    static constexpr double kSideClearance = 2.6;
    // Bumper to bumper: a car whose centre is this close ahead or behind is beside the patrol car.
    static constexpr double kBeside = 6.5;
    // How hard the brake slows the patrol car (world units per second per second, a cautious
    // figure: it brakes harder at low speed).
    static constexpr double kBrakeDecel = 9;
    // Seconds to spare before the patrol car could no longer stop short of what is ahead in its
    // lane: below kBrakeSeconds it brakes, below kSafeSeconds it holds its speed, and below
    // kShootSeconds, with no lane to go to, it shoots the car in the way.
    static constexpr double kSafeSeconds = 1.2;
    static constexpr double kBrakeSeconds = 0.4;
    static constexpr double kShootSeconds = 0.2;
    // A shot flies this fast (world units per second) for this long.
    static constexpr double kShotSpeed = 30;
    static constexpr double kShotReachSeconds = 2.5;

    // The lane centres between the road's sideways bounds.
    static std::vector<double> Lanes(double xMin, double xMax);
    // Seconds the patrol car, in the lane at `laneX`, has to spare before it must brake to stop
    // short of the nearest hazard there: negative when it can no longer stop, kBesideSeconds when
    // one is beside it, a large number when none comes closer.
    // `faster`: as if the patrol car went this much faster (world units per second).
    static double SecondsToSpare(const ChaseView& view, double laneX, double faster = 0);
    static constexpr double kBesideSeconds = -10;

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
