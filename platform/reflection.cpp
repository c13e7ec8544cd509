// The reflection registry and field access by name.
#include "platform/reflection.h"

#include <cstdio>

namespace engine {

// Looks up component types, fields, operations and static variables by name, and reads, writes or
// calls them as JSON. Registration blocks fill the one registry during static initialisation.
// After that, each access goes from a component's dynamic type to its TypeInfo, then up the chain
// of bases to an entry whose stored function does the conversion. The colour and path helpers
// serve the codecs for those value types. While `current` is set, reference fields queue their
// lookups on it; while it is null they resolve at once.
LoadContext* LoadContext::current = nullptr;

// Built on first call, because registrations run from static initialisers in several source files,
// whose relative order is not fixed.
Registry& Registry::Instance() {
    static Registry r;
    return r;
}

// Adding a name again returns the same TypeInfo with its fields kept, so a second block extends
// it. Each TypeInfo has its own allocation, so the raw pointers in `byType_` and in Reflect stay
// valid as the map grows.
TypeInfo& Registry::Add(const std::string& name, std::type_index type) {
    auto& slot = byName_[name];
    if (!slot) slot = std::make_unique<TypeInfo>();
    slot->name = name;
    slot->type = type;
    byType_[type] = slot.get();
    return *slot;
}

const TypeInfo* Registry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Matches the exact dynamic type: an unregistered subclass of a registered type gives null, not
// its base's entry.
const TypeInfo* Registry::TypeOf(const Component* component) const {
    if (!component) return nullptr;
    return Find(std::type_index(typeid(*component)));
}

std::unique_ptr<Component> Registry::Create(const std::string& name) const {
    const TypeInfo* t = Find(name);
    if (!t) throw ReflectionError("unknown component type '" + name + "'");
    // `create` stays empty for abstract types and those without a default constructor.
    if (!t->create) throw ReflectionError("component type '" + name + "' cannot be created from data");
    return t->create();
}

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> out;
    for (auto& [name, info] : byName_) out.push_back(name);
    return out;
}

void Registry::AddStatic(const std::string& className, FieldInfo field) {
    statics_[className].push_back(std::move(field));
}

// The result points into the class's vector, so a later AddStatic for that class can invalidate
// it.
const FieldInfo* Registry::FindStatic(const std::string& className, const std::string& field) const {
    auto it = statics_.find(className);
    if (it == statics_.end()) return nullptr;
    for (auto& f : it->second)
        if (f.name == field) return &f;
    return nullptr;
}

// `void` marks a type with no base. A base that was named but never registered also gives null,
// which ends the lookup chain there.
const TypeInfo* TypeInfo::Base() const {
    if (baseType == std::type_index(typeid(void))) return nullptr;
    return Registry::Instance().Find(baseType);
}

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    // Own fields come before inherited ones, so a derived field hides a base field of the same
    // name.
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(const std::string& op) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& o : t->operations)
            if (o.name == op) return &o;
    return nullptr;
}

namespace {
const TypeInfo& RequireType(const Component* c) {
    const TypeInfo* t = Registry::Instance().TypeOf(c);
    if (!t) throw ReflectionError(std::string("component type is not registered: ") + typeid(*c).name());
    return *t;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

json GetField(const Component* component, const std::string& field) {
    const TypeInfo& t = RequireType(component);
    const FieldInfo* f = t.FindField(field);
    if (!f) throw ReflectionError("no field '" + field + "' in " + t.name);
    return f->get(component);
}

void SetField(Component* component, const std::string& field, const json& value) {
    const TypeInfo& t = RequireType(component);
    const FieldInfo* f = t.FindField(field);
    if (!f) throw ReflectionError("no field '" + field + "' in " + t.name);
    // Adds the place to the message, as in "Rigidbody.mass: expected a number". A reference
    // deferred during a load fails later, in LoadContext::Finish, without this prefix.
    try {
        f->set(component, value);
    } catch (const ReflectionError& e) {
        throw ReflectionError(t.name + "." + field + ": " + e.what());
    } catch (const json::exception& e) {
        throw ReflectionError(t.name + "." + field + ": " + e.what());
    }
}

json CallOperation(Component* component, const std::string& op, const std::vector<json>& args) {
    const TypeInfo& t = RequireType(component);
    const OperationInfo* o = t.FindOperation(op);
    if (!o) throw ReflectionError("no operation '" + op + "' in " + t.name);
    try {
        return o->call(component, args);
    } catch (const json::exception& e) {
        throw ReflectionError(t.name + "." + op + ": " + e.what());
    }
}

Color ParseColor(const json& j) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                j.size() == 4 ? j[3].get<float>() : 1.0f};
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() == 6 || s.size() == 8) {
            // Alpha starts at 1, so six digits give an opaque colour.
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < s.size() / 2; ++i) {
                int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
                if (hi < 0 || lo < 0) throw ReflectionError("bad colour '" + j.get<std::string>() + "'");
                // "80" gives 8 * 16 + 0 = 128, then 128 / 255, about 0.502.
                c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            return {c[0], c[1], c[2], c[3]};
        }
    }
    throw ReflectionError("expected a colour \"#RRGGBB\" or [r, g, b, a]");
}

std::string ColorToHex(Color c) {
    // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 128.0, written as 80.
    auto byte = [](float v) { return static_cast<int>(Clamp01(v) * 255.0f + 0.5f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

std::string ObjectPath(const GameObject* object) {
    if (!object) return "";
    std::string path = object->name;
    // Climbs to the root, putting each parent's name in front. Siblings with the same name yield
    // the same path.
    for (const Transform* t = object->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

GameObject* ResolveObjectPath(const std::string& path) {
    GameObject* o = World::Current().FindIncludingInactive(path);
    return o;
}

}  // namespace engine
