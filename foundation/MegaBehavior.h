// The common base of the game's service and interface behaviours: the shared log format,
// delayed actions, size measurement and lookup of descendants by name.
#pragma once

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object.h"

class MegaObject;

// One part of a log line: texts as they are, flags as "True"/"False", whole numbers in full,
// reals in their shortest form that reads back exactly (1234567 is "1234567", 0.1f is "0.1"),
// objects by name (a component as "Name (Type)"); an absent part, a null pointer or a dead
// reference is written as "null".
struct LogPart {
    std::optional<std::string> text;
    LogPart(std::nullptr_t) {}
    LogPart(const char* s) {
        if (s) text = s;
    }
    LogPart(const std::string& s) : text(s) {}
    LogPart(std::string_view s) : text(std::string(s)) {}
    LogPart(bool b) : text(b ? "True" : "False") {}
    template <class N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>, int> = 0>
    LogPart(N n) : text(std::to_string(n)) {}
    template <class N, std::enable_if_t<std::is_floating_point_v<N>, int> = 0>
    LogPart(N n) : text(RealText(static_cast<double>(n), std::is_same_v<N, float>)) {}
    LogPart(const std::optional<std::string>& s) : text(s) {}
    // Objects and components by name; other pointers by address. Never as a flag.
    template <class T, std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char>, int> = 0>
    LogPart(T* p) {
        if constexpr (std::is_base_of_v<engine::Object, std::remove_cv_t<T>>)
            text = ObjectText(p);
        else
            text = p ? AddressText(p) : std::optional<std::string>();
    }
    template <class T>
    LogPart(const engine::Ref<T>& ref) : LogPart(ref.Get()) {}

    static std::string RealText(double value, bool single);
    static std::optional<std::string> ObjectText(const engine::Object* object);
    static std::string AddressText(const void* p);
};

class MegaBehavior : public engine::Behaviour {
public:
    // "<b>" + the element's name + "</b>: " + the parts joined by ", ".
    void print(std::initializer_list<LogPart> parts) const;
    template <class... P>
    void print(const P&... parts) const {
        print({LogPart(parts)...});
    }
    static std::string FormatLine(const std::string& elementName, std::initializer_list<LogPart> parts);

    // Waits `delay` seconds, then calls `action` once. The result identifies the sequence.
    int PerformWithDelay(float delay, std::function<void()> action);

    // Width, height and depth of an element: its layout rectangle (depth 0), else the bounds of
    // its mesh renderer, else zero.
    engine::Vec3 GetSize(engine::GameObject* element) const;
    engine::Vec3 GetSize() const { return GetSize(gameObject()); }
    engine::Vec3 size() const { return GetSize(); }
    // Measurements by kind of element, tried in order (layout rectangle first, then mesh bounds).
    using SizeProvider = std::function<std::optional<engine::Vec3>(engine::GameObject*)>;
    static std::vector<SizeProvider>& SizeProviders();

    // The descendant of that name (the last one met in a depth-first walk); null when missing.
    engine::GameObject* GetChild(const std::string& name);
    // The component T of that descendant; fails with "No child with name '" + name + "'".
    template <class T>
    T* GetChild(const std::string& name) {
        engine::GameObject* c = GetChild(name);
        if (!c) throw std::runtime_error("No child with name '" + name + "'");
        return c->GetComponent<T>();
    }
    // The first descendant of `parent` with that name, depth first in child order.
    static engine::GameObject* GetChild(const std::string& name, engine::GameObject* parent);
    MegaObject* GetMegaChild(const std::string& name);
    static MegaObject* GetMegaChild(const std::string& name, engine::GameObject* parent);

    // The element's own MegaObject, looked up once.
    MegaObject* megaObject();

    // Rebuilds the descendant map by walking again (stale entries are kept).
    void UpdateChildren();

protected:
    std::map<std::string, engine::Ref<engine::GameObject>>& children();

private:
    std::optional<std::map<std::string, engine::Ref<engine::GameObject>>> children_;
    engine::Ref<MegaObject> megaObject_;
};

// Attaches a MegaObject to the element when it has none.
MegaObject* EnsureMegaObject(engine::GameObject* element);
