// The geometry of a crossroad, worked out from its streets alone (no scene objects): where each
// lane runs, where the turn triggers, money lines and waiting places lie, and which way a car
// with a given arrow will go through the junctions. The layout builds its objects from this, the
// car-set generator and the roulette picture use it, and tests check routes with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

// One straight street of the crossroad. Streets along z run south to north, streets along x west
// to east; traffic keeps to the right, so seen from a car its lane 1 lies next to the centre line.
struct CrossroadStreet {
    std::string axis = "z";  // "z" or "x": the direction the street runs in
    float at = 0;            // x of its centre line (axis z) or z (axis x)
    float from = -40, to = 40;  // its extent along its axis
    int forwardLanes = 1;       // lanes heading towards +axis
    int backwardLanes = 1;      // lanes heading towards -axis
    float median = 0;           // a strip between the two directions
    std::string fromArm, toArm;  // arm names at its ends ("" where the street ends in a junction)
    bool tram = false;           // tram rails along the median
    bool bikeLane = false;       // a bike lane along both kerbs
};

namespace crossroad {

inline constexpr float kLaneWidth = 4.0f;
inline constexpr float kStopGap = 4.0f;       // junction edge to the stop line (the zebra lies between)
inline constexpr float kQueueSpacing = 8.5f;  // waiting cars of one lane, centre to centre
inline constexpr float kFirstCarBehindStop = 2.9f;
inline constexpr float kMoneyLineInset = 3.0f;  // from the street's end

enum class Turn { straight = 0, left = 1, right = 2, doubleLeft = 3, doubleRight = 4 };
// "straight", "left", "right", "doubleLeft", "doubleRight"; nullopt for another word.
std::optional<Turn> TurnFromName(const std::string& name);
const char* TurnName(Turn turn);
int TurnsOf(Turn turn);  // -1, +1, -2, +2 or 0, as the car counts them

// One lane of a street in one direction.
struct Lane {
    int street = 0;
    int sign = 1;   // +1: heading +axis, -1: heading -axis
    int number = 1;  // 1 next to the centre line
    engine::Vec3 heading{};
    engine::Vec3 right{};
    float offset = 0;  // its line's x (axis z) or z (axis x)
};

struct TurnTrigger {
    engine::Vec3 centre{};  // on the ground
    std::string name;       // "LeftTurn" or "RightTurn"
    float size = 2;         // x and z size of its box: the turn's radius
};

struct MoneyLine {
    std::string arm;
    engine::Vec3 centre{};
    engine::Vec3 size{};
};

// Where the cars entering through one lane of an arm wait.
struct Entry {
    std::string arm;
    Lane lane;
    float stopLine = 0;  // coordinate along the street's axis
    engine::Vec3 Slot(int queueIndex) const;
    float Yaw() const;
};

// A car's way through the crossroad: the corners it turns at and where it leaves.
struct Route {
    bool valid = false;
    std::string exitArm;
    std::vector<engine::Vec3> corners;  // turn points in order
    engine::Vec3 start{}, end{};        // its waiting place and its money line
    std::string fault;                  // why it is not valid
};

class Geometry {
public:
    Geometry(std::vector<CrossroadStreet> streets, float turnRadius);

    const std::vector<CrossroadStreet>& streets() const { return streets_; }
    const std::vector<Lane>& lanes() const { return lanes_; }
    const std::vector<TurnTrigger>& triggers() const { return triggers_; }
    const std::vector<MoneyLine>& moneyLines() const { return moneyLines_; }
    const std::vector<Entry>& entries() const { return entries_; }
    float turnRadius() const { return turnRadius_; }

    // The entry of an arm's lane; null when the arm has no such entry lane.
    const Entry* FindEntry(const std::string& arm, int lane) const;
    // Lanes of the arm's entry, 1 first.
    std::vector<const Entry*> EntriesOf(const std::string& arm) const;
    // How a car waiting at `entry` with `turn` goes: the turn triggers it accepts, in order, and
    // the money line it crosses. `carLength` checks that each later turn's trigger lies far
    // enough beyond the end of the turn before it for the car to enter it.
    Route Trace(const Entry& entry, Turn turn, float carLength = 5.0f) const;

    // The street's half-widths on its low and high side (x or z smaller / larger than `at`).
    static float HalfLow(const CrossroadStreet& s);
    static float HalfHigh(const CrossroadStreet& s);
    // Where the street crosses other streets: intervals along its own axis (junction areas).
    std::vector<std::pair<float, float>> JunctionSpans(int street) const;
    // The bounds of everything on the ground: min and max x and z.
    void Extent(float& minX, float& maxX, float& minZ, float& maxZ) const;

private:
    void BuildLanes();
    void BuildTriggers();
    void BuildArms();

    std::vector<CrossroadStreet> streets_;
    float turnRadius_;
    std::vector<Lane> lanes_;
    std::vector<TurnTrigger> triggers_;
    std::vector<MoneyLine> moneyLines_;
    std::vector<Entry> entries_;
};

}  // namespace crossroad
