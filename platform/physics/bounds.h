// An axis-aligned box in world space: collider and renderer bounds.
#pragma once

#include "platform/math.h"

namespace engine {

struct Bounds {
    Vec3 center{};
    Vec3 extents{};  // half the size

    Bounds() = default;
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(Vec3 lo, Vec3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount) { extents += Vec3::One() * (amount * 0.5f); }
    bool Contains(Vec3 point) const;
    bool Intersects(const Bounds& other) const;
    bool operator==(const Bounds&) const = default;

    // The box around a box of `halfExtents` turned by `rotation` about `center`.
    static Bounds AroundOrientedBox(Vec3 center, Quat rotation, Vec3 halfExtents);
};

}  // namespace engine
