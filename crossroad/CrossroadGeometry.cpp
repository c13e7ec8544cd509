// The crossroad's geometry from its streets: lanes, turn triggers, arms and routes.
#include "crossroad/CrossroadGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection.h"

using engine::Vec3;

// Derives lanes, turn triggers, stop lines and money lines from plain street records, then follows
// a car's arrow across them. The constructor fills the lists once, lanes first, because triggers
// are crossings of lanes and the arms sort the same lanes into entering and leaving ones;
// afterwards the lists are only read. Trace starts at a waiting place, hops from trigger to
// trigger while turns remain, then looks for a money line straight ahead, and reports a dead end
// as a fault text in the route.
RW_STRUCT(CrossroadStreet) {
    r.Field("axis", &CrossroadStreet::axis)
        .Field("at", &CrossroadStreet::at)
        .Field("from", &CrossroadStreet::from)
        .Field("to", &CrossroadStreet::to)
        .Field("forwardLanes", &CrossroadStreet::forwardLanes)
        .Field("backwardLanes", &CrossroadStreet::backwardLanes)
        .Field("median", &CrossroadStreet::median)
        .Field("fromArm", &CrossroadStreet::fromArm)
        .Field("toArm", &CrossroadStreet::toArm)
        .Field("tram", &CrossroadStreet::tram)
        .Field("bikeLane", &CrossroadStreet::bikeLane);
}

namespace crossroad {

namespace {

// Anything but "x" counts as z, an empty or misspelt axis too. The layout has its own copy of this
// test, and the two must agree.
bool GeometryAlongZ(const CrossroadStreet& s) {
    return s.axis != "x";
}

Vec3 GeometryForward(const CrossroadStreet& s) {
    return GeometryAlongZ(s) ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
}

// A quarter turn clockwise seen from above: (0,0,1) becomes (1,0,0), and (1,0,0) becomes (0,0,-1).
// Trace swings a car's heading with it and negates the result for a left turn.
Vec3 GeometryRightOf(Vec3 heading) {
    return {heading.z, 0, -heading.x};
}

// A point of a street from its coordinate along the axis and across it.
Vec3 GeometryPoint(bool alongZ, float along, float across) {
    return alongZ ? Vec3{across, 0, along} : Vec3{along, 0, across};
}

}  // namespace

// The words are compared with TurnName's own, so spellings live in one place. A new Turn value
// must join this list too, or its name will not be found.
std::optional<Turn> TurnFromName(const std::string& name) {
    for (Turn t : {Turn::straight, Turn::left, Turn::right, Turn::doubleLeft, Turn::doubleRight})
        if (name == TurnName(t)) return t;
    return std::nullopt;
}

const char* TurnName(Turn turn) {
    switch (turn) {
        case Turn::left:
            return "left";
        case Turn::right:
            return "right";
        case Turn::doubleLeft:
            return "doubleLeft";
        case Turn::doubleRight:
            return "doubleRight";
        default:
            return "straight";
    }
}

// The sign is the side and the size is the number of corners, so Trace can count towards zero.
int TurnsOf(Turn turn) {
    switch (turn) {
        case Turn::left:
            return -1;
        case Turn::right:
            return 1;
        case Turn::doubleLeft:
            return -2;
        case Turn::doubleRight:
            return 2;
        default:
            return 0;
    }
}

// The queue grows away from the junction, against the lane's direction: with a stop line at -8 and
// sign 1, place 0 is at -10.9 and place 1 at -19.4.
Vec3 Entry::Slot(int queueIndex) const {
    const bool alongZ = std::fabs(lane.heading.z) > 0.5f;
    const float along = stopLine - static_cast<float>(lane.sign) *
                                       (kFirstCarBehindStop + static_cast<float>(queueIndex) * kQueueSpacing);
    return GeometryPoint(alongZ, along, lane.offset);
}

// Degrees clockwise from +z. Headings lie along an axis, so a threshold of 0.5 tells them apart
// without comparing floats exactly.
float Entry::Yaw() const {
    if (lane.heading.z > 0.5f) return 0;
    if (lane.heading.x > 0.5f) return 90;
    if (lane.heading.z < -0.5f) return 180;
    return 270;
}

Geometry::Geometry(std::vector<CrossroadStreet> streets, float turnRadius)
    : streets_(std::move(streets)), turnRadius_(turnRadius) {
    BuildLanes();
    BuildTriggers();
    BuildArms();
}

// Forward lanes lie right of the axis direction, which is +x for a street along z but -z for one
// along x. The low side therefore holds the backward lanes in the first case and the forward lanes
// in the second. Two lanes and a median of 2 give 1 + 8 = 9.
float Geometry::HalfLow(const CrossroadStreet& s) {
    const int lanes = GeometryAlongZ(s) ? s.backwardLanes : s.forwardLanes;
    return s.median / 2 + static_cast<float>(lanes) * kLaneWidth;
}

float Geometry::HalfHigh(const CrossroadStreet& s) {
    const int lanes = GeometryAlongZ(s) ? s.forwardLanes : s.backwardLanes;
    return s.median / 2 + static_cast<float>(lanes) * kLaneWidth;
}

void Geometry::BuildLanes() {
    for (size_t i = 0; i < streets_.size(); ++i) {
        const CrossroadStreet& s = streets_[i];
        const Vec3 forward = GeometryForward(s);
        const float lateralSign = GeometryAlongZ(s) ? 1.0f : -1.0f;  // the right side's sign across the axis
        for (int sign : {1, -1}) {
            const int count = sign > 0 ? s.forwardLanes : s.backwardLanes;
            for (int k = 1; k <= count; ++k) {
                Lane lane;
                lane.street = static_cast<int>(i);
                lane.sign = sign;
                lane.number = k;
                lane.heading = forward * static_cast<float>(sign);
                lane.right = GeometryRightOf(lane.heading);
                // Lane centres sit half a lane in from their edges: without a median, lane 1 is 2
                // from the centre line and lane 2 is 6.
                const float fromCentre = s.median / 2 + (static_cast<float>(k) - 0.5f) * kLaneWidth;
                // On a street along x the side flips, so forward lane 1 lands at `at` - 2 and
                // backward lane 1 at `at` + 2.
                lane.offset = s.at + static_cast<float>(sign) * lateralSign * fromCentre;
                lanes_.push_back(lane);
            }
        }
    }
}

void Geometry::BuildTriggers() {
    for (const Lane& v : lanes_) {
        const CrossroadStreet& vs = streets_[static_cast<size_t>(v.street)];
        if (!GeometryAlongZ(vs)) continue;
        for (const Lane& h : lanes_) {
            const CrossroadStreet& hs = streets_[static_cast<size_t>(h.street)];
            if (GeometryAlongZ(hs)) continue;
            // Both lanes must reach the crossing point. The ends count as reached, so a street may
            // stop exactly on the other's lane line.
            if (h.offset < vs.from || h.offset > vs.to || v.offset < hs.from || v.offset > hs.to) continue;
            TurnTrigger t;
            // The centre lies on both lane lines, so a route that turns here continues exactly
            // along its new lane.
            t.centre = {v.offset, 0, h.offset};
            // A car heading along z turns right into a lane heading the same way along x as it
            // heads along z (north into east, south into west).
            t.name = h.sign == v.sign ? "RightTurn" : "LeftTurn";
            t.size = turnRadius_;
            triggers_.push_back(t);
        }
    }
}

std::vector<std::pair<float, float>> Geometry::JunctionSpans(int street) const {
    const CrossroadStreet& s = streets_[static_cast<size_t>(street)];
    std::vector<std::pair<float, float>> spans;
    for (const CrossroadStreet& p : streets_) {
        if (GeometryAlongZ(p) == GeometryAlongZ(s)) continue;
        if (p.at < s.from || p.at > s.to) continue;
        // A street that stops at this one's edge makes no junction; one that reaches past the edge
        // does, even if it ends halfway across.
        if (p.to <= s.at - HalfLow(s) || p.from >= s.at + HalfHigh(s)) continue;
        spans.emplace_back(p.at - HalfLow(p), p.at + HalfHigh(p));
    }
    // Sorting by start lets one pass join overlapping or touching spans: (-9,-1) and (-1,7) become
    // (-9,7). Callers rely on the result being ordered and disjoint.
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<float, float>> merged;
    for (auto span : spans) {
        if (!merged.empty() && span.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

void Geometry::BuildArms() {
    for (size_t i = 0; i < streets_.size(); ++i) {
        const CrossroadStreet& s = streets_[i];
        const bool alongZ = GeometryAlongZ(s);
        const auto spans = JunctionSpans(static_cast<int>(i));
        for (int end : {-1, 1}) {
            const std::string& arm = end < 0 ? s.fromArm : s.toArm;
            if (arm.empty()) continue;
            // Cars enter from this end heading inwards and leave through the other direction's lanes.
            const int entrySign = end < 0 ? 1 : -1;
            float stopLine = end < 0 ? s.to : s.from;
            // A junction span of (-4,4) puts the stop line at -8 for the low end and at 8 for the
            // high end. Without a junction it stays at the street's far end.
            if (!spans.empty()) stopLine = end < 0 ? spans.front().first - kStopGap : spans.back().second + kStopGap;
            // The range starts inside out, so a street with no leaving lanes can be recognised
            // below and gets no money line.
            float exitLow = 1e9f, exitHigh = -1e9f;
            for (const Lane& lane : lanes_) {
                if (lane.street != static_cast<int>(i)) continue;
                if (lane.sign == entrySign) {
                    entries_.push_back({arm, lane, stopLine});
                } else {
                    exitLow = std::min(exitLow, lane.offset - kLaneWidth / 2);
                    exitHigh = std::max(exitHigh, lane.offset + kLaneWidth / 2);
                }
            }
            if (exitLow > exitHigh) continue;
            const float along = end < 0 ? s.from + kMoneyLineInset : s.to - kMoneyLineInset;
            MoneyLine line;
            line.arm = arm;
            line.centre = GeometryPoint(alongZ, along, (exitLow + exitHigh) / 2);
            const float across = exitHigh - exitLow;
            line.size = alongZ ? Vec3{across, 3, 1} : Vec3{1, 3, across};
            moneyLines_.push_back(line);
        }
    }
}

// The pointer leads into entries_, so it is good only while this Geometry lives.
const Entry* Geometry::FindEntry(const std::string& arm, int lane) const {
    for (const Entry& e : entries_)
        if (e.arm == arm && e.lane.number == lane) return &e;
    return nullptr;
}

std::vector<const Entry*> Geometry::EntriesOf(const std::string& arm) const {
    std::vector<const Entry*> out;
    for (const Entry& e : entries_)
        if (e.arm == arm) out.push_back(&e);
    std::sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) { return a->lane.number < b->lane.number; });
    return out;
}

Route Geometry::Trace(const Entry& entry, Turn turn, float carLength) const {
    Route route;
    Vec3 p = entry.Slot(0);
    route.start = p;
    Vec3 h = entry.lane.heading;
    int turns = TurnsOf(turn);
    // Both helpers need a heading of length one: the first gives the distance to the side, the
    // second the distance ahead, negative when behind.
    auto lateral = [](Vec3 d, Vec3 heading) { return std::fabs(d.x * heading.z - d.z * heading.x); };
    auto along = [](Vec3 d, Vec3 heading) { return d.x * heading.x + d.z * heading.z; };
    // A double turn takes three passes, two corners and the way out, well inside this bound.
    for (int step = 0; step < 8; ++step) {
        if (turns == 0) {
            const MoneyLine* best = nullptr;
            float bestDistance = 1e9f;
            for (const MoneyLine& m : moneyLines_) {
                Vec3 d = m.centre - p;
                float width = std::fabs(h.z) > 0.5f ? m.size.x : m.size.z;
                float a = along(d, h);
                if (a <= 0 || lateral(d, h) > width / 2 || a >= bestDistance) continue;
                best = &m;
                bestDistance = a;
            }
            if (!best) {
                route.fault = "no money line ahead";
                return route;
            }
            route.exitArm = best->arm;
            // The end lies on the car's own lane, not at the middle of the money line, which may
            // span several lanes.
            route.end = p + h * bestDistance;
            route.valid = true;
            return route;
        }
        const bool vertical = std::fabs(h.z) > 0.5f;
        // Trigger names hold for cars along z; for a car along x the hand is reversed. Heading
        // east and turning right leads south, where the lane signs differ, so the trigger to look
        // for is "LeftTurn".
        const std::string wanted = (turns < 0) == vertical ? "LeftTurn" : "RightTurn";
        const TurnTrigger* best = nullptr;
        float bestDistance = 1e9f;
        for (const TurnTrigger& t : triggers_) {
            Vec3 d = t.centre - p;
            float a = along(d, h);
            // The 0.01 skips the corner the car has just turned at, and the 0.5 keeps the search
            // on its own lane, since neighbouring lanes are 4 apart.
            if (t.name != wanted || a <= 0.01f || lateral(d, h) > 0.5f || a >= bestDistance) continue;
            best = &t;
            bestDistance = a;
        }
        if (!best) {
            route.fault = "no turn ahead";
            return route;
        }
        // The first turn is exempt. With a radius of 2 and a car of 5, a second corner 5.5 away or
        // nearer is refused: one radius to finish the curve, half of one for the trigger box, and
        // half the car.
        if (!route.corners.empty() && bestDistance <= 1.5f * turnRadius_ + carLength / 2) {
            route.fault = "turns too close together";
            return route;
        }
        route.corners.push_back(best->centre);
        p = best->centre;
        const Vec3 right = GeometryRightOf(h);
        h = turns < 0 ? right * -1.0f : right;
        turns += turns < 0 ? 1 : -1;
    }
    route.fault = "too many turns";
    return route;
}

// Without streets the bounds stay inside out, with minima of 1e9 and maxima of -1e9.
void Geometry::Extent(float& minX, float& maxX, float& minZ, float& maxZ) const {
    minX = minZ = 1e9f;
    maxX = maxZ = -1e9f;
    for (const CrossroadStreet& s : streets_) {
        float lo = s.at - HalfLow(s), hi = s.at + HalfHigh(s);
        if (GeometryAlongZ(s)) {
            minX = std::min(minX, lo), maxX = std::max(maxX, hi);
            minZ = std::min(minZ, s.from), maxZ = std::max(maxZ, s.to);
        } else {
            minZ = std::min(minZ, lo), maxZ = std::max(maxZ, hi);
            minX = std::min(minX, s.from), maxX = std::max(maxX, s.to);
        }
    }
}

}  // namespace crossroad
