// Screen overlays of the stand-in platform services (the advertising video, notification
// banners): a top-most canvas that survives scene changes, and its elements placed by anchors.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ui/rect.h"

namespace engine {

class RectTransform;
class Text;

namespace overlay {

// A root object with a screen canvas drawn and hit above the game's own interface.
GameObject* Canvas(const std::string& name, int sortingOrder);
// A child element spanning the anchors' box of its parent, grown by the offsets (canvas units
// of the 1080 x 2160 reference).
RectTransform* Element(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 offsetMin = {}, Vec2 offsetMax = {});
// A text label filling the element; it lets taps through.
Text* Label(RectTransform* element, const std::string& text, float fontSize, TextAnchor alignment);

}  // namespace overlay
}  // namespace engine
