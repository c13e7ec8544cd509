// Where an object is: position, rotation and scale relative to its parent, the parent and the
// children, and conversions between local and world space.
#pragma once

#include <string>
#include <vector>

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/render/matrix4x4.h"

namespace engine {

class GameObject;
class World;

class Transform final : public Component {
public:
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    Transform* root();
    // A descendant by a path of names relative to this transform ("Body/Wheel").
    Transform* Find(const std::string& path) const;
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();  // "move to front" in the interface tree
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* ancestor) const;

    Vec3 position() const;
    void set_position(Vec3 world);
    Quat rotation() const;
    void set_rotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void set_eulerAngles(Vec3 degrees) { set_rotation(Quat::Euler(degrees)); }
    Vec3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void set_localEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void set_forward(Vec3 direction) { set_rotation(Quat::LookRotation(direction)); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }
    void Translate(Vec3 delta, bool worldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    // The matrix from this object's space to the world's, through its parents. Kept between
    // calls and worked out again only when the local position, rotation or scale of this
    // transform or of an ancestor, or the parent itself, has changed since (the fields are
    // compared, so a change through any path is seen).
    const Matrix4x4& localToWorldMatrix() const;
    // A number that changes whenever localToWorldMatrix does (never 0): what was worked out
    // from the matrix holds while the stamp stays the same. Stamps are unique across
    // transforms.
    std::uint64_t worldStamp() const;
    // The same, for a caller that asks about many transforms at a moment when none can move
    // (the renderer during a frame's drawing): with the same `check` (a number it takes from
    // NewWorldCheck for that moment) each transform's fields, and its ancestors', are compared
    // only the first time, so the objects under one parent do not compare the parent again.
    std::uint64_t worldStamp(std::uint64_t check) const;
    const Matrix4x4& localToWorldMatrix(std::uint64_t check) const;
    static std::uint64_t NewWorldCheck();

private:
    friend class GameObject;
    friend class World;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // The local fields and parent the world matrix was last worked out from.
    struct WorldCache {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        const Transform* parent = nullptr;
        std::uint64_t parentStamp = 0;
        std::uint64_t stamp = 0;  // 0: never worked out
        std::uint64_t check = 0;  // the last check that compared the fields
        Matrix4x4 world;
    };
    mutable WorldCache worldCache_;
    const WorldCache& RefreshWorldCache(std::uint64_t check) const;
};

}  // namespace engine
