// The link between a curve's target and the live object or component it animates.
#pragma once

#include <optional>
#include <string>

#include "platform/animation/animation_clip.h"
#include "platform/object.h"

namespace engine {

class AnimationBinding {
public:
    AnimationBinding(CurveTarget target, ValueKind kind) : target_(std::move(target)), kind_(kind) {}

    // Finds the target under `root` (again when it was destroyed). False when it is missing;
    // the first miss is logged.
    bool Resolve(GameObject* root, const std::string& clip);
    std::optional<AnimValue> Read();
    void Write(const AnimValue& value);
    // Writes the blend of two values; rotations are blended as rotations, not as angles.
    void WriteBlend(const AnimValue& from, const AnimValue& to, float weight);

    const CurveTarget& target() const { return target_; }
    ValueKind kind() const { return kind_; }

    // The value before any clip touched it, captured on the first resolve.
    bool hasDefault = false;
    AnimValue defaultValue;

private:
    void Fail(const std::string& message);
    CurveTarget target_;
    ValueKind kind_;
    Ref<GameObject> object_;
    Ref<Component> component_;
    bool warned_ = false;
    bool broken_ = false;  // the field does not take this kind of value
};

}  // namespace engine
