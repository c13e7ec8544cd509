// The box collider's world bounds and its fields for scene files.
#include "platform/physics/box_collider.h"

#include <cmath>

#include "platform/reflection.h"

namespace engine {

Bounds BoxCollider::bounds() const {
    const Transform* t = transform();
    Vec3 s = Scale(size, t->lossyScale());
    Vec3 half{std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f};
    return Bounds::AroundOrientedBox(t->TransformPoint(center), t->rotation(), half);
}

}  // namespace engine

using engine::BoxCollider;
RW_COMPONENT(BoxCollider) {
    r.Base<engine::Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}
