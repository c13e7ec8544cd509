// Console commands for the interface: tap an element by path, list what is on the screen.
#include <cmath>
#include <cstdio>

#include "platform/console.h"
#include "platform/input/input.h"
#include "platform/reflection.h"
#include "platform/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"

namespace engine {
namespace {

// Widening to double before rounding lets 0.1f be listed as 0.1 instead of 0.10000000149.
double Round2(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

json RectJson(const Rect& r) {
    return json::array({Round2(r.x), Round2(r.y), Round2(r.width), Round2(r.height)});
}

std::string Number(float v) {
    char buf[32];
    // %g drops trailing zeros, so 540.50 reads 540.5, and keeps six significant digits.
    std::snprintf(buf, sizeof buf, "%g", Round2(v));
    return buf;
}

Rect ScreenBox() {
    return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

// An active element by path (or name), on an active canvas.
RectTransform* Element(const std::string& path) {
    GameObject* o = World::Current().Find(path);
    if (!o) throw ConsoleError("no active object '" + path + "'");
    RectTransform* rt = RectOf(o);
    if (!rt) throw ConsoleError("'" + path + "' is not an interface element");
    Canvas* root = rt->rootCanvas();
    if (!root || !root->isActiveAndEnabled()) throw ConsoleError("'" + path + "' is on no active canvas");
    return rt;
}

// Optional keys appear only when they tell something: alpha below 1, the shown text where tags or
// upper-casing make it differ from the raw text, a sprite that is set. A button counts as
// interactable only if both the button itself and the groups above it, through the node, allow it.
json Describe(const UiNode& n, const Rect& r) {
    json e = {{"path", ObjectPath(n.object)}, {"rect", RectJson(r)}};
    if (n.alpha < 1) e["alpha"] = Round2(n.alpha);
    if (auto* t = dynamic_cast<Text*>(n.graphic)) {
        e["text"] = t->text;
        std::string shown = t->PlainText();
        if (shown != t->text) e["shown"] = shown;
    }
    if (auto* img = dynamic_cast<Image*>(n.graphic); img && !img->sprite.empty()) e["sprite"] = img->sprite;
    if (auto* b = n.object->GetComponent<Button>(); b && b->isActiveAndEnabled())
        e["button"] = {{"interactable", b->IsInteractable() && n.interactable}};
    return e;
}

json ListElements(const std::vector<std::string>& a) {
    if (a.size() > 1) throw ConsoleError("usage: ui [ROOT]");
    // The layout is brought up to date first, so the rectangles listed below match the present
    // state of the tree.
    UiTree::UpdateLayout();
    const Transform* root = a.empty() ? nullptr : Element(a[0])->transform();
    json elements = json::array();
    for (Canvas* canvas : UiTree::RootCanvases()) {
        // Canvases that do not hold the requested root are skipped before their trees are
        // collected.
        if (root && !root->IsChildOf(canvas->transform())) continue;
        for (const UiNode& n : UiTree::Collect(canvas)) {
            if (root && !n.object->transform()->IsChildOf(root)) continue;
            if (n.alpha <= 0) continue;
            Rect r;
            if (!n.rect->GetScreenRect(r)) continue;
            // An element must overlap the screen, and under a mask the clip box as well, so rows
            // scrolled out of a masked list are left out.
            if (!r.Overlaps(ScreenBox()) || (n.clipped && !r.Overlaps(n.clip))) continue;
            elements.push_back(Describe(n, r));
        }
    }
    return {{"elements", elements}};
}

json Click(const std::vector<std::string>& a) {
    if (a.size() != 1) throw ConsoleError("usage: click UI-PATH");
    RectTransform* rt = Element(a[0]);
    UiTree::UpdateLayout();
    Rect r;
    if (!rt->GetScreenRect(r)) throw ConsoleError("'" + a[0] + "' cannot be placed on the screen");
    Vec2 c = r.center();
    // The tap goes to the centre, so the centre alone decides: an element partly on the screen is
    // refused when its middle lies outside.
    if (!ScreenBox().Contains(c))
        throw ConsoleError("'" + a[0] + "' is off the screen (centre at " + Number(c.x) + ", " + Number(c.y) +
                           ")");
    // The hits are looked up before the tap is queued, so the reply tells what lies at that point
    // now. `hit` can name another object than `path` when something covers the element or a child
    // takes the tap, and it is null when nothing is hit.
    auto hits = EventSystem::RaycastAll(c);
    Input::QueueTap(c);
    json hit = hits.empty() ? json(nullptr) : json(ObjectPath(hits.front().gameObject.Get()));
    return {{"path", ObjectPath(rt->gameObject())}, {"x", Round2(c.x)}, {"y", Round2(c.y)}, {"hit", hit}};
}

// The constant exists for the side effect of its initializer, which registers both commands during
// static initialization without a call from elsewhere.
const bool uiCommandsRegistered = [] {
    Console::Register("click", "click UI-PATH", Click);
    Console::Register("ui", "ui [ROOT]", ListElements);
    return true;
}();

}  // namespace
}  // namespace engine
