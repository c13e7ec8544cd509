/*
 * Implements the log format, delayed calls, size measurement and descendant lookup that derived
 * behaviours share. Log parts are turned into text when they are constructed, and FormatLine only
 * joins them. Lookup by name alone goes through a map that is built on first use and refreshed
 * only by UpdateChildren, whereas lookup under a given parent walks the live hierarchy each time.
 * The GetMegaChild variants add a MegaObject to whatever those lookups find.
 */
#include "foundation/MegaBehavior.h"

#include <charconv>
#include <cstdio>

#include "foundation/MegaObject.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"

using engine::GameObject;
using engine::Transform;

// A float arrives widened to double and must be narrowed again first: 0.1f printed as a double
// would read 0.10000000149011612.
std::string LogPart::RealText(double value, bool single) {
    char buffer[64];
    // The shortest digits that read back as the same value, in the value's own precision.
    auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                         : std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
}

// A component without a game object keeps the empty name and gives " (Type)"; an absent result
// becomes "null" in FormatLine.
std::optional<std::string> LogPart::ObjectText(const engine::Object* object) {
    if (!object) return std::nullopt;
    if (auto* o = dynamic_cast<const engine::GameObject*>(object)) return o->name;
    if (auto* c = dynamic_cast<const engine::Component*>(object))
        return (c->gameObject() ? c->gameObject()->name : std::string()) + " (" + c->TypeName() + ")";
    return "object";
}

std::string LogPart::AddressText(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

// For the element "Hud" and the parts "score", 5 and a null pointer, the line is "<b>Hud</b>:
// score, 5, null".
std::string MegaBehavior::FormatLine(const std::string& elementName, std::initializer_list<LogPart> parts) {
    std::string line = "<b>" + elementName + "</b>: ";
    bool first = true;
    for (auto& p : parts) {
        if (!first) line += ", ";
        first = false;
        line += p.text ? *p.text : "null";
    }
    return line;
}

void MegaBehavior::print(std::initializer_list<LogPart> parts) const {
    engine::Log::Write(FormatLine(gameObject() ? gameObject()->name : "", parts));
}

int MegaBehavior::PerformWithDelay(float delay, std::function<void()> action) {
    return StartCoroutine(engine::DelayedCall(delay, std::move(action)));
}

// One list shared by all behaviours and returned by reference, so a change to it affects every
// later GetSize. The first provider that returns a value ends the search, even if that value is
// zero.
std::vector<MegaBehavior::SizeProvider>& MegaBehavior::SizeProviders() {
    static std::vector<SizeProvider> providers = {
        [](GameObject* o) -> std::optional<engine::Vec3> {
            auto* r = o->GetComponent<engine::RectTransform>();
            if (!r) return std::nullopt;
            engine::Rect rc = r->rect();
            return engine::Vec3{rc.width, rc.height, 0};
        },
        [](GameObject* o) -> std::optional<engine::Vec3> {
            auto* m = o->GetComponent<engine::MeshRenderer>();
            if (!m) return std::nullopt;
            return m->bounds().size();
        },
    };
    return providers;
}

namespace {
// Visits a child before its own children and leaves out the starting object itself.
void Walk(GameObject* o, const std::function<void(GameObject*)>& fn) {
    for (Transform* c : o->transform()->children()) {
        fn(c->gameObject());
        Walk(c->gameObject(), fn);
    }
}
}  // namespace

void MegaBehavior::UpdateChildren() {
    if (!children_) children_.emplace();
    // Assigning by name means that a later object of the same name replaces the earlier one.
    Walk(gameObject(), [this](GameObject* o) { (*children_)[o->name] = o; });
}

// Objects created or renamed after the first call are not found under their new names until
// UpdateChildren runs.
std::map<std::string, engine::Ref<GameObject>>& MegaBehavior::children() {
    if (!children_) UpdateChildren();
    return *children_;
}

GameObject* MegaBehavior::GetChild(const std::string& name) {
    auto& map = children();
    auto it = map.find(name);
    // Searching with find keeps unknown names from being added to the map. A reference whose
    // object is gone also gives null.
    return it == map.end() ? nullptr : it->second.Get();
}

// With duplicate names this gives the first match, while the map lookup gives the last one met.
GameObject* MegaBehavior::GetChild(const std::string& name, GameObject* parent) {
    if (!parent || !parent->transform()) return nullptr;
    for (Transform* c : parent->transform()->children()) {
        if (c->gameObject()->name == name) return c->gameObject();
        if (GameObject* found = GetChild(name, c->gameObject())) return found;
    }
    return nullptr;
}

// Null passes through, so GetMegaChild returns null for a missing name; repeated calls return the
// component already there.
MegaObject* EnsureMegaObject(GameObject* element) {
    if (!element) return nullptr;
    if (auto* m = element->GetComponent<MegaObject>()) return m;
    return element->AddComponent<MegaObject>();
}

MegaObject* MegaBehavior::GetMegaChild(const std::string& name) {
    return EnsureMegaObject(GetChild(name));
}

MegaObject* MegaBehavior::GetMegaChild(const std::string& name, GameObject* parent) {
    return EnsureMegaObject(GetChild(name, parent));
}

// A failed lookup is not remembered: it is tried again at the next call, and nothing is attached
// here.
MegaObject* MegaBehavior::megaObject() {
    if (!megaObject_) megaObject_ = GetComponent<MegaObject>();
    return megaObject_.Get();
}

engine::Vec3 MegaBehavior::GetSize(GameObject* element) const {
    if (!element) return {};
    for (auto& measure : SizeProviders())
        if (auto s = measure(element)) return *s;
    return {};
}

RW_COMPONENT(MegaBehavior) {}
