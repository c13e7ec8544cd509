// A box collider: `center` and `size` in the object's local space, scaled by its transform.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 center{};
    Vec3 size{1, 1, 1};

    ColliderShape Shape() const override { return {ColliderShape::Kind::Box, center, size}; }
    Bounds bounds() const override;
};

}  // namespace engine
