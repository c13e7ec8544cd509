// The crossroad bot's predictions: a tapped car's way and pace, the riding bikes' circles, and the
// checks that a car's way stays clear of the others, the bikes and the lights' red phase.
#include "bot/CrossroadPlan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bot {

using engine::Vec3;

namespace {

constexpr float kCrossroadPlanFrame = 1.0f / 60;
constexpr float kCrossroadPlanDegrees = 180.0f / std::numbers::pi_v<float>;

float CrossroadPlanYaw(Vec3 heading) {
    return std::atan2(heading.x, heading.z) * kCrossroadPlanDegrees;
}

Vec3 CrossroadPlanHeading(float yawDegrees) {
    const float r = yawDegrees / kCrossroadPlanDegrees;
    return {std::sin(r), 0, std::cos(r)};
}

// The axis direction nearest to `d` (the crossroad's streets run along x and z).
Vec3 CrossroadPlanAxis(Vec3 d) {
    if (std::fabs(d.x) > std::fabs(d.z)) return {d.x > 0 ? 1.0f : -1.0f, 0, 0};
    return {0, 0, d.z > 0 ? 1.0f : -1.0f};
}

// One piece of a car's way: a straight stretch, or a quarter circle round a corner.
struct CrossroadPlanPiece {
    bool arc = false;
    Vec3 from{}, heading{};        // straight: start and direction
    Vec3 centre{}, in{}, out{};    // arc: its centre and the headings before and after
    float radius = 0;
    float length = 0;
    float slowFrom = -1;  // where along the way the car starts slowing for this arc (arcs only)

    CrossroadPose At(float along) const {
        if (!arc) {
            const Vec3 p = from + heading * along;
            return {p.x, p.z, CrossroadPlanYaw(heading)};
        }
        const float phi = along / radius;
        const Vec3 p = centre + (out * -std::cos(phi) + in * std::sin(phi)) * radius;
        const Vec3 h = out * std::sin(phi) + in * std::cos(phi);
        return {p.x, p.z, CrossroadPlanYaw(h)};
    }
};

const crossroad::Entry* CrossroadPlanEntryOf(const crossroad::Geometry& g, Vec3 at, Vec3 heading) {
    const crossroad::Entry* best = nullptr;
    float bestAcross = 1.0f;
    for (const crossroad::Entry& e : g.entries()) {
        const Vec3 h = e.lane.heading;
        if (engine::Dot(h, heading) < 0.9f) continue;
        const Vec3 d = at - e.Slot(0);
        const float across = std::fabs(d.x * h.z - d.z * h.x);
        if (across < bestAcross && engine::Dot(d, h) <= 0.5f) {
            best = &e;
            bestAcross = across;
        }
    }
    return best;
}

// The distance from a point to a car body (grown by `gap`); 0 inside it.
float CrossroadPlanDistanceToBody(const CrossroadPose& body, float halfLength, float halfWidth, float gap, float x,
                                  float z) {
    const Vec3 f = CrossroadPlanHeading(body.yaw);
    const float dx = x - body.x, dz = z - body.z;
    const float along = std::fabs(dx * f.x + dz * f.z) - (halfLength + gap);
    const float across = std::fabs(dx * f.z - dz * f.x) - (halfWidth + gap);
    const float a = std::max(along, 0.0f), c = std::max(across, 0.0f);
    return std::sqrt(a * a + c * c);
}

}  // namespace

std::optional<CrossroadTrip> PredictCrossroadTrip(const crossroad::Geometry& geometry, float x, float z, float yaw,
                                                  crossroad::Turn turn, float length, float width,
                                                  const CrossroadDriving& driving, std::string* why) {
    const Vec3 start{x, 0, z};
    const Vec3 heading = CrossroadPlanAxis(CrossroadPlanHeading(yaw));
    const crossroad::Entry* entry = CrossroadPlanEntryOf(geometry, start, heading);
    if (!entry) {
        if (why) *why = "no entry lane holds a car there";
        return std::nullopt;
    }
    const crossroad::Route route = geometry.Trace(*entry, turn, length);
    if (!route.valid) {
        if (why) *why = route.fault;
        return std::nullopt;
    }
    // The pieces: straight up to each corner's quarter circle, round it, and on to the money line,
    // where the car is gone once its front reaches the line.
    const float w = geometry.turnRadius();
    std::vector<CrossroadPlanPiece> pieces;
    Vec3 at = start, h = heading;
    float along = 0;
    for (size_t i = 0; i < route.corners.size(); ++i) {
        const Vec3 corner{route.corners[i].x, 0, route.corners[i].z};
        const Vec3 next = i + 1 < route.corners.size() ? route.corners[i + 1] : route.end;
        const Vec3 out = CrossroadPlanAxis(Vec3{next.x, 0, next.z} - corner);
        CrossroadPlanPiece straight;
        straight.from = at;
        straight.heading = h;
        straight.length = std::max(0.0f, engine::Dot(corner - h * w - at, h));
        pieces.push_back(straight);
        along += straight.length;
        CrossroadPlanPiece arc;
        arc.arc = true;
        arc.in = h;
        arc.out = out;
        arc.radius = w;
        arc.centre = corner - h * w + out * w;
        arc.length = w * std::numbers::pi_v<float> / 2;
        // It slows once its body reaches the corner's turn trigger (a box as wide as the turn).
        arc.slowFrom = std::max(0.0f, along - (length / 2 - w / 2));
        pieces.push_back(arc);
        along += arc.length;
        at = corner + out * w;
        h = out;
    }
    CrossroadPlanPiece last;
    last.from = at;
    last.heading = h;
    last.length = std::max(0.0f, engine::Dot(Vec3{route.end.x, 0, route.end.z} - at, h) - length / 2);
    pieces.push_back(last);
    along += last.length;
    const float total = along;

    auto poseAt = [&](float s) {
        for (const CrossroadPlanPiece& p : pieces) {
            if (s <= p.length) return p.At(s);
            s -= p.length;
        }
        return pieces.back().At(pieces.back().length);
    };

    // Frame by frame as the car drives: it gathers speed over `change` seconds from standing,
    // slows towards the turn speed from a trigger on, and speeds up again after each corner.
    CrossroadTrip trip;
    trip.halfLength = length / 2;
    trip.halfWidth = width / 2;
    trip.exitArm = route.exitArm;
    float s = 0, v = 0, target = driving.cruise;
    float rate = driving.cruise / std::max(driving.change, 0.01f);
    size_t nextArc = 0;
    float arcStart = 0;
    auto arcAt = [&](size_t piece) {
        float d = 0;
        for (size_t i = 0; i < piece; ++i) d += pieces[i].length;
        return d;
    };
    auto advanceToArc = [&]() {
        while (nextArc < pieces.size() && !pieces[nextArc].arc) ++nextArc;
        if (nextArc < pieces.size()) arcStart = arcAt(nextArc);
    };
    advanceToArc();
    bool slowing = false;
    trip.poses.push_back(poseAt(0));
    const int framesPerPose = static_cast<int>(std::lround(kCrossroadStep / kCrossroadPlanFrame));
    for (int frame = 1; s < total && frame < 60 * 120; ++frame) {
        s += v * kCrossroadPlanFrame;
        if (nextArc < pieces.size()) {
            if (!slowing && s >= pieces[nextArc].slowFrom) {
                slowing = true;
                target = driving.turn;
                rate = (driving.turn - v) / std::max(driving.change, 0.01f);
            }
            if (s >= arcStart + pieces[nextArc].length) {
                slowing = false;
                target = driving.cruise;
                rate = (driving.cruise - v) / std::max(driving.change, 0.01f);
                ++nextArc;
                advanceToArc();
            }
        }
        if ((rate > 0 && v < target) || (rate < 0 && v > target)) {
            v += rate * kCrossroadPlanFrame;
            if ((rate > 0 && v > target) || (rate < 0 && v < target)) v = target;
        }
        if (frame % framesPerPose == 0) trip.poses.push_back(poseAt(std::min(s, total)));
    }
    return trip;
}

int CrossroadProgress(const CrossroadTrip& trip, int from, float x, float z, float tolerance, int window) {
    int best = -1;
    float bestDistance = tolerance;
    const size_t first = static_cast<size_t>(std::max(from, 0));
    const size_t end = std::min(trip.poses.size(), first + static_cast<size_t>(std::max(window, 1)));
    for (size_t i = first; i < end; ++i) {
        const float d = std::hypot(trip.poses[i].x - x, trip.poses[i].z - z);
        if (d <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

bool CrossroadBodiesMeet(const CrossroadPose& a, float aHalfLength, float aHalfWidth, const CrossroadPose& b,
                         float bHalfLength, float bHalfWidth, float gap, float ahead) {
    const Vec3 af = CrossroadPlanHeading(a.yaw), bf = CrossroadPlanHeading(b.yaw);
    const Vec3 ar{af.z, 0, -af.x}, br{bf.z, 0, -bf.x};
    // Each body's centre moves forward by half its lengthening.
    const Vec3 ac = Vec3{a.x, 0, a.z} + af * (ahead / 2), bc = Vec3{b.x, 0, b.z} + bf * (ahead / 2);
    const float aL = aHalfLength + gap + ahead / 2, aW = aHalfWidth + gap;
    const float bL = bHalfLength + gap + ahead / 2, bW = bHalfWidth + gap;
    const Vec3 d = bc - ac;
    if (engine::Dot(d, d) > (aL + aW + bL + bW) * (aL + aW + bL + bW)) return false;
    for (Vec3 axis : {af, ar, bf, br}) {
        const float ra = aL * std::fabs(engine::Dot(af, axis)) + aW * std::fabs(engine::Dot(ar, axis));
        const float rb = bL * std::fabs(engine::Dot(bf, axis)) + bW * std::fabs(engine::Dot(br, axis));
        if (std::fabs(engine::Dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

bool CrossroadClearOfCars(const CrossroadTrip& trip, const std::vector<CrossroadGoing>& going, float delay,
                          float slack) {
    constexpr float kGap = 0.6f;
    constexpr float kAhead = 2.6f;  // a crossroad car feels the car ahead this far past its front
    const int shift = static_cast<int>(std::lround(delay / kCrossroadStep));
    const int spread = static_cast<int>(std::lround(slack / kCrossroadStep));
    for (const CrossroadGoing& g : going) {
        if (!g.trip) continue;
        const int count = static_cast<int>(g.trip->poses.size());
        for (size_t k = 0; k < trip.poses.size(); ++k) {
            const int at = g.index + shift + static_cast<int>(k);
            if (at - spread >= count) break;  // the other car is gone by then
            for (int j = std::max(0, at - spread); j <= std::min(count - 1, at + spread); ++j)
                if (CrossroadBodiesMeet(trip.poses[k], trip.halfLength, trip.halfWidth, g.trip->poses[static_cast<size_t>(j)],
                                        g.trip->halfLength, g.trip->halfWidth, kGap, kAhead))
                    return false;
        }
    }
    return true;
}

void CrossroadBikeWatch::See(double t, float x, float z) {
    if (!seen_.empty() && t <= seen_.back().t) return;
    seen_.push_back({t, x, z});
    while (seen_.size() > 2 && seen_.back().t - seen_.front().t > 4.0) seen_.pop_front();
    Fit();
}

void CrossroadBikeWatch::Fit() {
    known_ = false;
    const size_t n = seen_.size();
    if (n < 5 || seen_.back().t - seen_.front().t < 1.0) return;
    // The circle through the sightings (least squares on x² + z² + Dx + Ez + F = 0), about their mean.
    double mx = 0, mz = 0;
    for (const Sighting& s : seen_) mx += s.x, mz += s.z;
    mx /= static_cast<double>(n), mz /= static_cast<double>(n);
    double sxx = 0, sxz = 0, szz = 0, sx = 0, sz = 0, bx = 0, bz = 0, b1 = 0;
    for (const Sighting& s : seen_) {
        const double x = s.x - mx, z = s.z - mz, q = x * x + z * z;
        sxx += x * x, sxz += x * z, szz += z * z, sx += x, sz += z;
        bx -= x * q, bz -= z * q, b1 -= q;
    }
    // Cramer's rule on [[sxx sxz sx][sxz szz sz][sx sz n]] (D E F) = (bx bz b1).
    const double nn = static_cast<double>(n);
    auto det3 = [](double a, double b, double c, double d, double e, double f, double g, double h, double i) {
        return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    };
    const double det = det3(sxx, sxz, sx, sxz, szz, sz, sx, sz, nn);
    if (std::fabs(det) < 1e-9) return;
    const double D = det3(bx, sxz, sx, bz, szz, sz, b1, sz, nn) / det;
    const double E = det3(sxx, bx, sx, sxz, bz, sz, sx, b1, nn) / det;
    const double F = det3(sxx, sxz, bx, sxz, szz, bz, sx, sz, b1) / det;
    const double cx = -D / 2, cz = -E / 2, r2 = cx * cx + cz * cz - F;
    if (r2 <= 0) return;
    const double r = std::sqrt(r2);
    if (r < 0.5 || r > 20) return;
    // Its pace: the angle round the centre, unwrapped from sighting to sighting, against time.
    std::vector<double> angles;
    double st = 0, sa = 0, stt = 0, sta = 0, worst = 0;
    for (const Sighting& s : seen_) {
        const double x = s.x - mx - cx, z = s.z - mz - cz;
        worst = std::max(worst, std::fabs(std::hypot(x, z) - r));
        double a = std::atan2(z, x);
        if (!angles.empty()) {
            while (a - angles.back() > std::numbers::pi) a -= 2 * std::numbers::pi;
            while (a - angles.back() < -std::numbers::pi) a += 2 * std::numbers::pi;
        }
        angles.push_back(a);
    }
    if (worst > 0.3 || std::fabs(angles.back() - angles.front()) < 0.6) return;
    const double t0 = seen_.front().t;
    for (size_t i = 0; i < n; ++i) {
        const double t = seen_[i].t - t0;
        st += t, sa += angles[i], stt += t * t, sta += t * angles[i];
    }
    const double slope = (nn * sta - st * sa) / (nn * stt - st * st);
    const double intercept = (sa - slope * st) / nn;
    cx_ = static_cast<float>(cx + mx);
    cz_ = static_cast<float>(cz + mz);
    radius_ = static_cast<float>(r);
    pace_ = static_cast<float>(slope);
    angleAtFirst_ = intercept;
    firstT_ = t0;
    known_ = true;
}

CrossroadPose CrossroadBikeWatch::At(double t) const {
    const double a = angleAtFirst_ + pace_ * (t - firstT_);
    const float x = cx_ + radius_ * static_cast<float>(std::cos(a));
    const float z = cz_ + radius_ * static_cast<float>(std::sin(a));
    // Heading along the circle the way it turns.
    const float sign = pace_ >= 0 ? 1.0f : -1.0f;
    const Vec3 h{-static_cast<float>(std::sin(a)) * sign, 0, static_cast<float>(std::cos(a)) * sign};
    return {x, z, CrossroadPlanYaw(h)};
}

bool CrossroadClearOfBikes(const CrossroadTrip& trip, const std::vector<CrossroadBikeWatch>& bikes, double now,
                           float delay, float slack, float gap) {
    constexpr float kSlackStep = 0.1f;
    const int spread = static_cast<int>(std::ceil(slack / kSlackStep));
    for (const CrossroadBikeWatch& bike : bikes) {
        if (!bike.Known()) return false;
        // Only the stretch of the trip that comes near the bike's circle needs a closer look.
        const float near = bike.radius() + kCrossroadBikeReach + gap + trip.halfLength + trip.halfWidth;
        for (size_t k = 0; k < trip.poses.size(); ++k) {
            const CrossroadPose& p = trip.poses[k];
            if (std::hypot(p.x - bike.centreX(), p.z - bike.centreZ()) > near) continue;
            const double t = now + delay + static_cast<double>(k) * kCrossroadStep;
            for (int j = -spread; j <= spread; ++j) {
                const CrossroadPose b = bike.At(t + j * kSlackStep);
                if (CrossroadPlanDistanceToBody(p, trip.halfLength, trip.halfWidth, gap, b.x, b.z) < kCrossroadBikeReach)
                    return false;
            }
        }
    }
    return true;
}

bool CrossroadStreetLifeLetsGo(const CrossroadStreetLifeSeen& seen, float seconds, float margin) {
    if (!seen.lights) return !seen.zebraTaken;
    if (!seen.green || seen.zebraTaken) return false;
    if (seen.greenFor > seconds + margin) return true;
    return seen.waiting + seen.coming <= kCrossroadCrowd;
}

}  // namespace bot
