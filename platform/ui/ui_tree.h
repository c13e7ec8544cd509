// Walking the interface trees: the layout pass, the elements in drawing order with what their
// opacity groups and masks make of them, and screen points in an element's space. The
// painter, the event system and the automation console all read the tree through here.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/ui/rect.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;

struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;    // the root canvas
    Graphic* graphic = nullptr;  // the element's enabled graphic, or null
    float alpha = 1;             // the opacity groups' alphas multiplied
    bool blocksRaycasts = true;  // no group above says otherwise
    bool interactable = true;
    bool drawGraphic = true;                  // false for a mask that hides its own graphic
    std::vector<const RectTransform*> masks;  // masks above the element, outermost first
    bool clipped = false;                     // `clip` holds the masks' box on the screen
    Rect clip;
    int depth = 0;  // levels below the canvas
};

class UiTree {
public:
    // Active root canvases, back to front: world canvases, then screen canvases by sorting
    // order (equal orders keep their creation order, the later one in front).
    static std::vector<Canvas*> RootCanvases();
    // The same into `out`, whose room a caller keeps from frame to frame.
    static void RootCanvases(std::vector<Canvas*>& out);
    // Scales the screen canvases, runs the layout groups and brings every element's
    // Transform up to date with its rectangle.
    static void UpdateLayout();
    static void UpdateLayout(Canvas* root);
    // The active elements of a canvas in drawing order (back to front).
    static std::vector<UiNode> Collect(Canvas* root);
    static void Collect(Canvas* root, std::vector<UiNode>& out);

    // Where a screen point's ray meets the element's plane, in world space (with the ray's
    // length to it) and in the element's local space.
    static bool ScreenToWorld(const RectTransform& rect, Vec2 screen, Vec3& world, float& distance);
    static bool ScreenToLocal(const RectTransform& rect, Vec2 screen, Vec2& local);
    static bool ContainsScreenPoint(const RectTransform& rect, Vec2 screen);
    // The element hit at a screen point when it takes hits: inside its rectangle and inside
    // every mask above it.
    static bool HitTest(const UiNode& node, Vec2 screen);
};

}  // namespace engine
