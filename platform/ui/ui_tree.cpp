// Walking the interface trees.
#include "platform/ui/ui_tree.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// Finds the first live, enabled component that is a T or derives from it, or null.
template <class T>
T* Enabled(const GameObject* o) {
    for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive() && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// Lays out what lies below an element that is placed already: each child measures itself in
// the size handed down instead of measuring every ancestor again (a deep tree is then laid out
// in one walk, not in a walk per element).
void LayoutChildren(Transform* t, const RectTransform* parent, Vec2 parentSize) {
    // The loop goes by index and reads the size anew at each step, so a child list that changes
    // during layout leaves no dangling iterator.
    for (size_t i = 0; i < t->children().size(); ++i) {
        Transform* child = t->children()[i];
        GameObject* o = child->gameObject();
        if (!o->activeSelf()) continue;  // the parent is active: the child's own flag decides
        RectTransform* rt = RectOf(o);
        Vec2 size{};
        // Below a placed rectangle the child's size follows from the size handed down. A rectangle
        // whose parent object has none cannot do that and synchronizes by itself.
        if (rt && parent) {
            rt->SyncIn(*parent, parentSize);
            size = rt->SizeIn(parentSize);
        } else if (rt) {
            rt->Sync();
            size = rt->size();
        }
        // A group on an object outside the interface tree has no rectangle to lay out in.
        if (rt)
            if (auto* group = rt->parts().layoutGroup.Enabled(o)) group->SetLayout();
        // The descent follows the group's SetLayout, so the children are measured after the group
        // has arranged them. An object without a rectangle passes null on, which sends its
        // children to the branch that synchronizes by itself.
        LayoutChildren(child, rt, size);
    }
}

void LayoutSubtree(Transform* t) {
    GameObject* o = t->gameObject();
    // The whole chain of ancestors is checked once here; further down each child's own flag is
    // enough.
    if (!o->activeInHierarchy()) return;
    RectTransform* rt = RectOf(o);
    if (!rt) {
        LayoutChildren(t, nullptr, Vec2{});
        return;
    }
    rt->Sync();
    if (auto* group = rt->parts().layoutGroup.Enabled(o)) group->SetLayout();
    LayoutChildren(t, rt, rt->size());
}

// What an element inherits from those above it. It is passed by value, so nothing one branch
// changes reaches its siblings. `clip` has meaning only while `clipped` is true, and `masks` lists
// the mask rectangles from the outermost inwards.
struct WalkState {
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
    std::vector<const RectTransform*> masks;
    bool clipped = false;
    Rect clip;
    int depth = 0;
};

// Appends the active elements below `t`, each before its children and siblings in child order. An
// object without a rectangle adds no node, but its canvas group still counts and its children are
// still visited.
void Walk(Transform* t, Canvas* root, WalkState st, std::vector<UiNode>& out) {
    GameObject* o = t->gameObject();
    if (!o->activeSelf()) return;
    RectTransform* rt = RectOf(o);
    const RectTransform::Parts* parts = rt ? &rt->parts() : nullptr;
    // A nested canvas switched off hides what it holds.
    if (auto* c = parts ? parts->canvas : o->GetComponent<Canvas>(); c && c != root && !c->enabled()) return;
    if (auto* g = parts ? parts->canvasGroup.Enabled(o) : Enabled<CanvasGroup>(o)) {
        // A group normally combines with those above it: alpha 0.5 inside alpha 0.5 gives 0.25.
        // One that ignores its parents starts afresh from its own values, so the same group gives
        // 0.5 and can take input inside a blocked parent.
        if (g->ignoreParentGroups) {
            st.alpha = g->alpha;
            st.blocks = g->blocksRaycasts;
            st.interactable = g->interactable;
        } else {
            st.alpha *= g->alpha;
            st.blocks = st.blocks && g->blocksRaycasts;
            st.interactable = st.interactable && g->interactable;
        }
    }
    // The copy separates what applies to the children from what applies to this element: a mask
    // found below cuts its children and not itself.
    WalkState below = st;
    if (rt) {
        UiNode n;
        n.object = o;
        n.rect = rt;
        n.canvas = root;
        n.graphic = parts->graphic.Enabled(o);
        // Only the node's value is clamped; the children go on multiplying the raw product.
        n.alpha = Clamp01(st.alpha);
        n.blocksRaycasts = st.blocks;
        n.interactable = st.interactable;
        n.masks = st.masks;
        n.clipped = st.clipped;
        n.clip = st.clip;
        n.depth = st.depth;
        if (auto* m = parts->mask.Enabled(o)) {
            n.drawGraphic = m->showMaskGraphic;
            // The mask joins the list even when it has no screen rectangle, so HitTest still
            // checks it. The clip box is narrowed only when there is one.
            below.masks.push_back(rt);
            Rect r;
            if (rt->GetScreenRect(r)) {
                below.clip = below.clipped ? below.clip.Intersect(r) : r;
                below.clipped = true;
            }
        }
        out.push_back(std::move(n));
    }
    below.depth = st.depth + 1;
    for (size_t i = 0; i < t->children().size(); ++i) Walk(t->children()[i], root, below, out);
}

}  // namespace

std::vector<Canvas*> UiTree::RootCanvases() {
    std::vector<Canvas*> roots;
    RootCanvases(roots);
    return roots;
}

void UiTree::RootCanvases(std::vector<Canvas*>& roots) {
    roots.clear();
    for (Canvas* c : World::Current().Live<Canvas>())
        if (c->isRootCanvas()) roots.push_back(c);
    // World-space canvases come first, then lower sorting orders. The creation serial settles
    // ties, since std::sort alone may leave equal canvases in a different order each time.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        bool aw = a->renderMode == Canvas::RenderMode::WorldSpace,
             bw = b->renderMode == Canvas::RenderMode::WorldSpace;
        if (aw != bw) return aw;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationSerial() < b->creationSerial();
    });
}

void UiTree::UpdateLayout() {
    // The list's room is kept between frames; a nested call makes its own.
    static std::vector<Canvas*> kept;
    std::vector<Canvas*> roots;
    // Taking the list out of `kept` protects this loop: a layout that calls UpdateLayout again
    // finds `kept` empty and fills its own list instead of clearing the one being walked.
    roots.swap(kept);
    RootCanvases(roots);
    for (Canvas* c : roots) UpdateLayout(c);
    roots.clear();
    // Clearing keeps the capacity, which goes back for the next frame unless a nested call has
    // already left a list at least as large.
    if (kept.capacity() < roots.capacity()) kept.swap(roots);
}

void UiTree::UpdateLayout(Canvas* root) {
    if (root) LayoutSubtree(root->transform());
}

std::vector<UiNode> UiTree::Collect(Canvas* root) {
    std::vector<UiNode> out;
    Collect(root, out);
    return out;
}

void UiTree::Collect(Canvas* root, std::vector<UiNode>& out) {
    // Earlier contents are dropped even when the root is null or inactive, so the caller then gets
    // an empty list and not a stale one.
    out.clear();
    if (root && root->gameObject()->activeInHierarchy()) Walk(root->transform(), root, WalkState{}, out);
}

bool UiTree::ScreenToWorld(const RectTransform& rect, Vec2 screen, Vec3& world, float& distance) {
    Canvas* root = rect.rootCanvas();
    if (!root) return false;
    Vec3 origin, dir;
    if (!root->ScreenRay(screen, origin, dir)) return false;
    rect.SyncChain();
    const Transform* t = rect.transform();
    // The rectangle lies in the plane through its position, across its forward axis.
    Vec3 normal = t->rotation() * Vec3::Forward();
    float denom = Dot(dir, normal);
    // A ray parallel to the plane has no single meeting point, and the division below would blow
    // up.
    if (std::fabs(denom) < 1e-6f) return false;
    // Solves for the point origin + dir * s on the plane: if the plane is 10 away along the normal
    // and dir covers 2 of that per unit, s is 5. As dir need not have length 1, the distance is s
    // times its length.
    float s = Dot(t->position() - origin, normal) / denom;
    if (!root->isScreenSpace() && s < 0) return false;  // behind the camera
    world = origin + dir * s;
    distance = s * dir.Length();
    return true;
}

bool UiTree::ScreenToLocal(const RectTransform& rect, Vec2 screen, Vec2& local) {
    Vec3 world;
    float distance = 0;
    if (!ScreenToWorld(rect, screen, world, distance)) return false;
    // A rectangle scaled to nothing (a window animating in from zero) covers no point.
    Vec3 scale = rect.transform()->lossyScale();
    // The inverse transform would divide by this scale. `local` is written only on success, so
    // callers must check the result before they use it.
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    Vec3 p = rect.transform()->InverseTransformPoint(world);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = {p.x, p.y};
    return true;
}

bool UiTree::ContainsScreenPoint(const RectTransform& rect, Vec2 screen) {
    Vec2 local;
    return ScreenToLocal(rect, screen, local) && rect.rect().Contains(local);
}

bool UiTree::HitTest(const UiNode& node, Vec2 screen) {
    if (!node.rect || !ContainsScreenPoint(*node.rect, screen)) return false;
    // The point is tested in each mask's own local space, so a rotated mask cuts along its real
    // edges, which the upright clip box cannot do.
    for (const RectTransform* m : node.masks)
        if (!ContainsScreenPoint(*m, screen)) return false;
    return true;
}

}  // namespace engine
