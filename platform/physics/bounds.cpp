// Axis-aligned box helpers and the box's field names for scene files and the console.
#include "platform/physics/bounds.h"

#include <cmath>

#include "platform/reflection.h"

namespace engine {

void Bounds::Encapsulate(Vec3 p) {
    // Both corners are read before SetMinMax rewrites the fields they come from. A default Bounds
    // is a point at the origin, so growing one keeps the origin inside: adding (2, 2, 2) gives
    // center (1, 1, 1) and extents (1, 1, 1).
    Vec3 lo = min(), hi = max();
    SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
              {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
}

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
}

bool Bounds::Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    // The comparisons include equality, so boxes that share only a face intersect.
    Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Bounds Bounds::AroundOrientedBox(Vec3 center, Quat rotation, Vec3 h) {
    Vec3 ax = rotation * Vec3{h.x, 0, 0}, ay = rotation * Vec3{0, h.y, 0}, az = rotation * Vec3{0, 0, h.z};
    Bounds b;
    b.center = center;
    // Each world half size adds up how far the three turned half axes reach along that axis. Half
    // extents (2, 1, 1) turned 90 degrees about y give (1, 1, 2).
    b.extents = {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                 std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                 std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return b;
}

}  // namespace engine

RW_STRUCT(engine::Bounds) {
    r.Field("center", &engine::Bounds::center).Field("extents", &engine::Bounds::extents);
}
