// Transforms: parent and children, sibling order, and local and world space.
#include "platform/transform.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/world.h"

namespace engine {

// World position, rotation and scale are not stored as fields: getters work them out by recursing
// through the parent links, and setters convert a world value back into the local fields.
// Reparenting and reordering keep three things in step: the parent link, the parent's child list
// and, for objects without a parent, the scene's root list. World matrices are the exception,
// cached per transform and refreshed from the topmost ancestor down, with stamps that tell a child
// when its parent's matrix was rebuilt.
Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Goes down one level per name, taking the first match in sibling order when names repeat. An
// empty path or a trailing slash still looks for a child with an empty name, so neither returns
// the current transform.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as its own child here, which is why SetParent also refuses to parent an
// object to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Tested before anything changes, so the throw leaves the tree intact. A cycle would make
    // root() and the recursive getters run forever.
    if (newParent && newParent->IsChildOf(this))
        throw std::logic_error("cannot parent an object to its own child");
    GameObject* go = gameObject();
    // The active state and world placement must be read while the old parent is still linked,
    // because the getters go through it.
    bool wasActive = go->activeInHierarchy();
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    Scene* scene = go->scene();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (scene) {
        scene->RemoveRoot(go);
    }
    parent_ = newParent;
    ChangeHierarchy();
    if (parent_) {
        parent_->children_.push_back(this);
        go->scene_ = nullptr;
    } else {
        // An object moved to the top keeps the scene it had before detaching, or joins the active
        // one if it had none.
        go->scene_ = scene ? scene : World::Current().ActiveScene();
        if (go->scene_) go->scene_->AddRoot(go);
    }
    if (worldPositionStays) {
        set_position(worldPos);
        set_rotation(worldRot);
        // Divides per axis: world scale 6 under a parent scale of 2 gives local 3. A zero parent
        // axis gives 0 instead of dividing by zero.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    World::Current().OnReparented(go, wasActive);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& s = parent_->children_;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    if (Scene* sc = gameObject()->scene()) {
        sc->Compact();
        return static_cast<int>(gameObject()->rootIndex_);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so the index counts the other siblings: with four items, 10
        // becomes 3, the end, and -1 becomes 0.
        size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), item);
    };
    if (parent_) {
        move(parent_->children_, this);
    } else if (Scene* sc = gameObject()->scene()) {
        sc->Compact();
        move(sc->roots_, gameObject());
        // GetSiblingIndex reads this stored index instead of searching, so it is renumbered after
        // the move.
        for (size_t i = 0; i < sc->roots_.size(); ++i) sc->roots_[i]->rootIndex_ = i;
    }
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 q = localPosition + localRotation * Scale(localScale, p);
    return parent_ ? parent_->TransformPoint(q) : q;
}

// Undoes TransformPoint in reverse, outermost ancestor first. An axis with zero scale cannot be
// inverted and yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 w) const {
    Vec3 q = parent_ ? parent_->InverseTransformPoint(w) : w;
    Vec3 r = localRotation.Inverse() * (q - localPosition);
    return {localScale.x != 0 ? r.x / localScale.x : 0, localScale.y != 0 ? r.y / localScale.y : 0,
            localScale.z != 0 ? r.z / localScale.z : 0};
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::set_position(Vec3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::set_rotation(Quat world) {
    localRotation = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world.Normalized();
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale) : localScale;
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled, so its length stays in world units.
    set_position(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vec3 e, bool worldSpace) {
    Quat q = Quat::Euler(e);
    if (worldSpace)
        set_rotation(q * rotation());
    else
        localRotation = (localRotation * q).Normalized();
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target at the transform's own position gives no direction, so the rotation is kept.
    if (d.SqrLength() > 1e-12f) set_rotation(Quat::LookRotation(d, up));
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    return RefreshWorldCache(0).world;
}

std::uint64_t Transform::worldStamp() const {
    return RefreshWorldCache(0).stamp;
}

const Matrix4x4& Transform::localToWorldMatrix(std::uint64_t check) const {
    return RefreshWorldCache(check).world;
}

std::uint64_t Transform::worldStamp(std::uint64_t check) const {
    return RefreshWorldCache(check).stamp;
}

std::uint64_t Transform::NewWorldCheck() {
    static std::atomic<std::uint64_t> transformWorldChecks{0};
    return transformWorldChecks.fetch_add(1, std::memory_order_relaxed) + 1;
}

// `check` 0 compares always.
const Transform::WorldCache& Transform::RefreshWorldCache(std::uint64_t check) const {
    static std::atomic<std::uint64_t> transformWorldStamps{0};
    WorldCache& c = worldCache_;
    // Skips the ancestors too. A field changed after this check's first visit goes unnoticed until
    // a different check, or 0, is passed.
    if (check != 0 && c.check == check) return c;
    // The parent is refreshed first, so a moved grandparent gives the parent a new stamp, which in
    // turn fails the comparison below.
    const WorldCache* parentCache = parent_ ? &parent_->RefreshWorldCache(check) : nullptr;
    const std::uint64_t parentStamp = parentCache ? parentCache->stamp : 0;
    c.check = check;
    if (c.stamp != 0 && c.parent == parent_ && c.parentStamp == parentStamp && c.position == localPosition &&
        c.rotation == localRotation && c.scale == localScale)
        return c;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    c.world = parentCache ? parentCache->world * local : local;
    c.position = localPosition;
    c.rotation = localRotation;
    c.scale = localScale;
    c.parent = parent_;
    c.parentStamp = parentStamp;
    // Relaxed order is enough, since the counter only has to hand out distinct numbers; adding 1
    // keeps 0 free for "never worked out".
    c.stamp = transformWorldStamps.fetch_add(1, std::memory_order_relaxed) + 1;
    return c;
}

}  // namespace engine
