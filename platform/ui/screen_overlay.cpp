/*
 * Builds interface trees in code. Canvas makes a root object that lives on through scene loads,
 * Element hangs a rectangle below a parent object, and Label puts a text component on a rectangle,
 * usually one that Element returned.
 */
#include "platform/ui/screen_overlay.h"

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine::overlay {

GameObject* Canvas(const std::string& name, int sortingOrder) {
    GameObject* root = CreateGameObject(name);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    root->AddComponent<CanvasScaler>();
    DontDestroyOnLoad(root);
    return root;
}

RectTransform* Element(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 offsetMin, Vec2 offsetMax) {
    GameObject* o = CreateGameObject(name);
    o->transform()->SetParent(parent->transform(), false);
    auto* rect = o->AddComponent<RectTransform>();
    // The anchors are written after Stretch, so the caller's anchorMin and anchorMax stand
    // whatever values Stretch leaves in them.
    rect->Stretch(offsetMin, offsetMax);
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    return rect;
}

Text* Label(RectTransform* element, const std::string& text, float fontSize, TextAnchor alignment) {
    auto* label = element->gameObject()->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->raycastTarget = false;
    return label;
}

}  // namespace engine::overlay
