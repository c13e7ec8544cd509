// The bot's eye at a crossroad: where a waiting car will drive once it is tapped (its way through
// the junction as its arrow and the streets tell it, pose by pose in time), where the riding
// bikes will be (their circles worked out from what was seen of them), and whether a car may go
// now — clear of the cars already going and of the bikes, nobody on a zebra, and the lights
// bound to stay green until it is gone. Plain data in and out, so tests can feed it small scenes.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "crossroad/CrossroadGeometry.h"

namespace bot {

// Seconds between two poses of a predicted trip.
inline constexpr float kCrossroadStep = 0.05f;

struct CrossroadPose {
    float x = 0, z = 0;
    float yaw = 0;  // degrees, as the scene turns objects: 0 heads +z, 90 heads +x
};

// A car's predicted way from the moment it is tapped until it crosses its money line.
struct CrossroadTrip {
    std::vector<CrossroadPose> poses;  // one every kCrossroadStep seconds; [0] where it waits
    float halfLength = 2, halfWidth = 1;
    std::string exitArm;
    float Seconds() const { return static_cast<float>(poses.size()) * kCrossroadStep; }
};

// How a crossroad car drives: the cruising speed, the speed through a turn, and the seconds
// each change of speed takes (units per second as the scene measures them).
struct CrossroadDriving {
    float cruise = 12.5f;
    float turn = 50.0f / 6;
    float change = 0.5f;
};

// The trip of the car waiting at (x, z) facing `yaw` with the arrow `turn`; nullopt (and `why`)
// when no entry lane of the crossroad holds such a car or its arrow leads nowhere.
std::optional<CrossroadTrip> PredictCrossroadTrip(const crossroad::Geometry& geometry, float x, float z, float yaw,
                                                  crossroad::Turn turn, float length, float width,
                                                  const CrossroadDriving& driving, std::string* why = nullptr);

// Where a going car is along its predicted trip: the index of the pose nearest to what is seen,
// searched over `window` poses from `from` on; -1 when it is further than `tolerance` from each
// of them (the car does not drive the way it was expected to).
int CrossroadProgress(const CrossroadTrip& trip, int from, float x, float z, float tolerance = 1.5f, int window = 80);

// Two car bodies on the ground overlap, each grown by `gap` all round and lengthened forwards by
// `ahead` (a crossroad car feels the car in front of it this far).
bool CrossroadBodiesMeet(const CrossroadPose& a, float aHalfLength, float aHalfWidth, const CrossroadPose& b,
                         float bHalfLength, float bHalfWidth, float gap, float ahead);

// A car already going: its predicted trip and how far along it the car is now.
struct CrossroadGoing {
    const CrossroadTrip* trip = nullptr;
    int index = 0;
};

// Whether a car starting `delay` seconds from now on `trip` keeps clear of every going car, also
// if either runs up to `slack` seconds early or late.
bool CrossroadClearOfCars(const CrossroadTrip& trip, const std::vector<CrossroadGoing>& going, float delay,
                          float slack);

// One bike riding a circle, watched: its circle and pace worked out from where it was seen.
class CrossroadBikeWatch {
public:
    // A sighting at game time `t`.
    void See(double t, float x, float z);
    // Enough has been seen to tell its circle and its pace.
    bool Known() const { return known_; }
    // Where it will be at game time `t` (only when known).
    CrossroadPose At(double t) const;
    float centreX() const { return cx_; }
    float centreZ() const { return cz_; }
    float radius() const { return radius_; }
    // Radians a second, positive turning from +x towards +z.
    float pace() const { return pace_; }

private:
    struct Sighting {
        double t;
        float x, z;
    };
    void Fit();
    std::deque<Sighting> seen_;
    bool known_ = false;
    float cx_ = 0, cz_ = 0, radius_ = 0, pace_ = 0;
    double angleAtFirst_ = 0, firstT_ = 0;  // the fitted angle at the first sighting kept, and its time
};

// The body of a riding bike and its rider, as a disc on the ground.
inline constexpr float kCrossroadBikeReach = 1.5f;

// Whether a car starting `delay` seconds from now on `trip` keeps `gap` clear of every bike, also
// if it runs up to `slack` seconds early or late. A bike not yet known counts as in the way.
bool CrossroadClearOfBikes(const CrossroadTrip& trip, const std::vector<CrossroadBikeWatch>& bikes, double now,
                           float delay, float slack, float gap);

// What the crossroad's lights and pedestrians show.
struct CrossroadStreetLifeSeen {
    bool lights = false;     // the crossroad has lights
    bool green = true;       // every head is green
    float greenFor = 0;      // seconds of the green's countdown left (0: the next crowd turns it red)
    int waiting = 0;         // pedestrians waiting to cross
    int coming = 0;          // pedestrians walking up to a crossing, who may join them
    bool zebraTaken = false;  // someone is on a zebra
};

// The crowd that turns the lights red: more than this many waiting.
inline constexpr int kCrossroadCrowd = 9;

// Whether the lights and the people let a car go on a trip of `seconds`: green, nobody on a
// zebra, and green until the trip is over and `margin` after — its countdown lasts that long,
// or too few people are waiting or coming to make up the crowd that turns it red.
bool CrossroadStreetLifeLetsGo(const CrossroadStreetLifeSeen& seen, float seconds, float margin);

}  // namespace bot
