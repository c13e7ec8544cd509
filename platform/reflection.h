// The reflection registry: each component type declares its public fields (name, member) and
// the operations the automation console may call, once. Scene and template files, the console
// and debug tools all read and write fields through it.
//
//   RW_COMPONENT(Rigidbody) {
//       r.Field("isKinematic", &Rigidbody::isKinematic)
//        .Field("mass", &Rigidbody::mass)
//        .Operation("AddForce", &Rigidbody::AddForce);
//   }
//
// Plain records used as field values (a nested settings record, say) declare their fields
// with RW_STRUCT(Type) { r.Field(...); } and are then read and written as JSON objects.
#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class ReflectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Collects the object references of a file being loaded; they are resolved once every object
// of the file exists. Outside a load, references resolve at once against the live objects.
class LoadContext {
public:
    using Resolver = std::function<GameObject*(const std::string& path)>;
    explicit LoadContext(Resolver resolver) : resolver_(std::move(resolver)) {}
    void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
    GameObject* Resolve(const std::string& path) const { return resolver_(path); }
    // Runs the deferred work in order, including work deferred while it runs.
    void Finish() {
        for (size_t i = 0; i < deferred_.size(); ++i) {
            auto fn = std::move(deferred_[i]);
            fn();
        }
        deferred_.clear();
    }
    static LoadContext* current;

private:
    Resolver resolver_;
    std::vector<std::function<void()>> deferred_;
};

struct FieldInfo {
    std::string name;
    std::function<json(const void* object)> get;
    std::function<void(void* object, const json& value)> set;
    bool readOnly = false;  // a property without a setter; copies of objects skip it
};

struct OperationInfo {
    std::string name;
    size_t arity = 0;
    std::function<json(void* object, const std::vector<json>& args)> call;
};

template <class T>
struct StructFields {
    static std::vector<FieldInfo>& List() {
        static std::vector<FieldInfo> fields;
        return fields;
    }
};

// Encodes a field value as JSON and back. Specialised for the engine's value types; any other
// class type is treated as a record declared with RW_STRUCT.
template <class V, class Enable = void>
struct Codec {
    static json To(const V& v) {
        json out = json::object();
        for (auto& f : StructFields<V>::List()) out[f.name] = f.get(&v);
        return out;
    }
    static void From(V& v, const json& j) {
        if (!j.is_object()) throw ReflectionError("expected an object");
        for (auto& f : StructFields<V>::List())
            if (j.contains(f.name)) f.set(&v, j.at(f.name));
    }
};

template <class V>
struct Codec<V, std::enable_if_t<std::is_arithmetic_v<V> || std::is_enum_v<V>>> {
    static json To(const V& v) {
        if constexpr (std::is_enum_v<V>)
            return static_cast<std::underlying_type_t<V>>(v);
        else
            return v;
    }
    static void From(V& v, const json& j) {
        if constexpr (std::is_same_v<V, bool>) {
            if (j.is_boolean())
                v = j.get<bool>();
            else if (j.is_number())
                v = j.get<double>() != 0;
            else if (j.is_string() && (j == "true" || j == "false"))
                v = j == "true";
            else
                throw ReflectionError("expected a flag");
        } else if constexpr (std::is_enum_v<V>) {
            if (!j.is_number()) throw ReflectionError("expected an integer");
            v = static_cast<V>(j.get<std::underlying_type_t<V>>());
        } else {
            double d = 0;
            if (j.is_number()) {
                d = j.get<double>();
            } else if (j.is_boolean()) {
                d = j.get<bool>() ? 1 : 0;
            } else if (j.is_string()) {
                try {
                    size_t used = 0;
                    d = std::stod(j.get<std::string>(), &used);
                    if (used != j.get<std::string>().size()) throw std::invalid_argument("trailing");
                } catch (const std::exception&) {
                    throw ReflectionError("expected a number");
                }
            } else {
                throw ReflectionError("expected a number");
            }
            // Converting a value the type cannot hold is undefined: refuse it instead.
            bool fits = true;
            if constexpr (std::is_integral_v<V>)
                fits = d > static_cast<double>(std::numeric_limits<V>::min()) - 1.0 &&
                       d < static_cast<double>(std::numeric_limits<V>::max()) + 1.0;
            else
                fits = !(d > static_cast<double>(std::numeric_limits<V>::max()) ||
                         d < -static_cast<double>(std::numeric_limits<V>::max()));
            if (!fits) throw ReflectionError("value " + j.dump() + " is out of range");
            v = static_cast<V>(d);
        }
    }
};

template <>
struct Codec<std::string> {
    static json To(const std::string& v) { return v; }
    static void From(std::string& v, const json& j) {
        if (j.is_string())
            v = j.get<std::string>();
        else if (j.is_null())
            v.clear();
        else
            v = j.dump();
    }
};

template <>
struct Codec<Vec2> {
    static json To(const Vec2& v) { return json::array({v.x, v.y}); }
    static void From(Vec2& v, const json& j) {
        if (!j.is_array() || j.size() != 2) throw ReflectionError("expected [x, y]");
        v = {j[0].get<float>(), j[1].get<float>()};
    }
};

template <>
struct Codec<Vec3> {
    static json To(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
    static void From(Vec3& v, const json& j) {
        if (!j.is_array() || j.size() != 3) throw ReflectionError("expected [x, y, z]");
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
};

template <>
struct Codec<Quat> {  // written and read as Euler angles in degrees
    static json To(const Quat& q) { return Codec<Vec3>::To(q.EulerAngles()); }
    static void From(Quat& q, const json& j) {
        if (j.is_array() && j.size() == 4) {
            q = Quat{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()}.Normalized();
            return;
        }
        Vec3 e;
        Codec<Vec3>::From(e, j);
        q = Quat::Euler(e);
    }
};

// Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with components from 0 to 1.
Color ParseColor(const json& j);
std::string ColorToHex(Color c);
template <>
struct Codec<Color> {
    static json To(const Color& c) { return ColorToHex(c); }
    static void From(Color& c, const json& j) { c = ParseColor(j); }
};

template <class E>
struct Codec<std::vector<E>> {
    static json To(const std::vector<E>& v) {
        json out = json::array();
        for (auto& e : v) out.push_back(Codec<E>::To(e));
        return out;
    }
    static void From(std::vector<E>& v, const json& j) {
        if (!j.is_array()) throw ReflectionError("expected a list");
        // Decoded aside so that a bad element leaves the list as it was. Moving the vector keeps
        // its elements in place, so references deferred to the end of a load stay valid.
        std::vector<E> decoded;
        decoded.reserve(j.size());
        for (auto& e : j) {
            decoded.emplace_back();
            Codec<E>::From(decoded.back(), e);
        }
        v = std::move(decoded);
    }
};

template <class K, class E>
struct Codec<std::map<K, E>> {
    static json To(const std::map<K, E>& m) {
        json out = json::object();
        for (auto& [k, e] : m)
            out[json(k).is_string() ? json(k).get<std::string>() : json(k).dump()] = Codec<E>::To(e);
        return out;
    }
    static void From(std::map<K, E>&, const json&) { throw ReflectionError("maps are read-only"); }
};

// The path of an object for references: "Root/Child/Grandchild".
std::string ObjectPath(const GameObject* object);
GameObject* ResolveObjectPath(const std::string& path);

// A reference field: {"ref": "Root/Child"} in a file; the path (or null) when read.
template <class T>
struct Codec<Ref<T>> {
    static json To(const Ref<T>& r) {
        T* t = r.Get();
        if (!t) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return ObjectPath(t->gameObject());
        else
            return ObjectPath(t);
    }
    static void From(Ref<T>& r, const json& j) {
        if (j.is_null()) {
            r.Reset();
            return;
        }
        std::string path = j.is_object() && j.contains("ref") ? j.at("ref").get<std::string>()
                                                              : (j.is_string() ? j.get<std::string>() : "");
        if (path.empty()) throw ReflectionError("expected {\"ref\": PATH}");
        auto assign = [&r, path](GameObject* o) {
            if (!o) throw ReflectionError("no object at '" + path + "'");
            if constexpr (std::is_base_of_v<Component, T>) {
                T* c = o->GetComponent<T>();
                if (!c) throw ReflectionError("object '" + path + "' has no such component");
                r.Reset(c);
            } else {
                r.Reset(o);
            }
        };
        if (LoadContext::current) {
            LoadContext* ctx = LoadContext::current;
            ctx->Defer([ctx, assign, path] { assign(ctx->Resolve(path)); });
        } else {
            assign(ResolveObjectPath(path));
        }
    }
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // The registered base type, whose fields and operations are inherited (looked up lazily,
    // so registration order across files does not matter).
    std::type_index baseType = typeid(void);
    const TypeInfo* Base() const;
    // False for a behaviour whose type overrides none of Update, FixedUpdate and LateUpdate: the
    // frame passes need not call it.
    bool runsFramePasses = true;

    const FieldInfo* FindField(const std::string& field) const;
    const OperationInfo* FindOperation(const std::string& op) const;
};

class Registry {
public:
    static Registry& Instance();
    TypeInfo& Add(const std::string& name, std::type_index type);
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The registered type of a live component (its most derived registered type).
    const TypeInfo* TypeOf(const Component* component) const;
    std::unique_ptr<Component> Create(const std::string& name) const;
    std::vector<std::string> Names() const;

    // Static fields, for the console's "static:Class.field".
    void AddStatic(const std::string& className, FieldInfo field);
    const FieldInfo* FindStatic(const std::string& className, const std::string& field) const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::string, std::vector<FieldInfo>> statics_;
};

template <class T>
class Reflect {
public:
    explicit Reflect(const std::string& name) : info_(&Registry::Instance().Add(name, typeid(T))) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info_->create = [] { return std::unique_ptr<Component>(new T()); };
        info_->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            // A callback T does not override names Behaviour's own (empty) one.
            using Callback = void (Behaviour::*)();
            info_->runsFramePasses = !std::is_same_v<decltype(&T::Update), Callback> ||
                                     !std::is_same_v<decltype(&T::FixedUpdate), Callback> ||
                                     !std::is_same_v<decltype(&T::LateUpdate), Callback>;
        }
    }

    template <class B>
    Reflect& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_->baseType = typeid(B);
        return *this;
    }

    template <class V, class B>
    Reflect& Field(const std::string& name, V B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        info_->fields.push_back(MakeField<V, B>(name, member));
        return *this;
    }
    // A field read and written through accessors.
    template <class V>
    Reflect& Property(const std::string& name, std::function<V(const T&)> get,
                      std::function<void(T&, V)> set) {
        FieldInfo f;
        f.name = name;
        f.get = [get](const void* o) { return Codec<V>::To(get(*static_cast<const T*>(o))); };
        if (set)
            f.set = [set](void* o, const json& j) {
                if (LoadContext* ctx = LoadContext::current) {
                    // References in the value are filled in at the end of the load, so the value
                    // must outlive this call; the setter gets it once they are.
                    auto v = std::make_shared<V>();
                    Codec<V>::From(*v, j);
                    ctx->Defer([set, o, v] { set(*static_cast<T*>(o), *v); });
                    return;
                }
                V v{};
                Codec<V>::From(v, j);
                set(*static_cast<T*>(o), v);
            };
        else
            f.set = [name](void*, const json&) {
                throw ReflectionError("field '" + name + "' is read-only");
            };
        f.readOnly = !set;
        info_->fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class B, class... Args>
    Reflect& Operation(const std::string& name, R (B::*method)(Args...)) {
        static_assert(std::is_base_of_v<B, T>);
        OperationInfo op;
        op.name = name;
        op.arity = sizeof...(Args);
        op.call = [method](void* o, const std::vector<json>& args) -> json {
            return Invoke(static_cast<T*>(o), method, args, std::index_sequence_for<Args...>{});
        };
        info_->operations.push_back(std::move(op));
        return *this;
    }
    template <class R, class B, class... Args>
    Reflect& Operation(const std::string& name, R (B::*method)(Args...) const) {
        static_assert(std::is_base_of_v<B, T>);
        OperationInfo op;
        op.name = name;
        op.arity = sizeof...(Args);
        op.call = [method](void* o, const std::vector<json>& args) -> json {
            return InvokeConst(static_cast<const T*>(o), method, args, std::index_sequence_for<Args...>{});
        };
        info_->operations.push_back(std::move(op));
        return *this;
    }
    // An operation with a hand-written adapter (overloads, defaults, special results).
    Reflect& Operation(const std::string& name, size_t arity,
                       std::function<json(T&, const std::vector<json>&)> fn) {
        OperationInfo op;
        op.name = name;
        op.arity = arity;
        op.call = [fn](void* o, const std::vector<json>& args) { return fn(*static_cast<T*>(o), args); };
        info_->operations.push_back(std::move(op));
        return *this;
    }

    template <class V, class B = T>
    static FieldInfo MakeField(const std::string& name, V B::*member) {
        FieldInfo f;
        f.name = name;
        f.get = [member](const void* o) { return Codec<V>::To(static_cast<const T*>(o)->*member); };
        f.set = [member](void* o, const json& j) { Codec<V>::From(static_cast<T*>(o)->*member, j); };
        return f;
    }

private:
    template <class A>
    static std::decay_t<A> Arg(const json& j) {
        std::decay_t<A> v{};
        Codec<std::decay_t<A>>::From(v, j);
        return v;
    }
    template <class R, class B, class... Args, size_t... I>
    static json Invoke(T* o, R (B::*m)(Args...), const std::vector<json>& args, std::index_sequence<I...>) {
        if (args.size() != sizeof...(Args))
            throw ReflectionError("expected " + std::to_string(sizeof...(Args)) + " arguments");
        if constexpr (std::is_void_v<R>) {
            (o->*m)(Arg<Args>(args[I])...);
            return nullptr;
        } else {
            return Codec<std::decay_t<R>>::To((o->*m)(Arg<Args>(args[I])...));
        }
    }
    template <class R, class B, class... Args, size_t... I>
    static json InvokeConst(const T* o, R (B::*m)(Args...) const, const std::vector<json>& args,
                            std::index_sequence<I...>) {
        if (args.size() != sizeof...(Args))
            throw ReflectionError("expected " + std::to_string(sizeof...(Args)) + " arguments");
        if constexpr (std::is_void_v<R>) {
            (o->*m)(Arg<Args>(args[I])...);
            return nullptr;
        } else {
            return Codec<std::decay_t<R>>::To((o->*m)(Arg<Args>(args[I])...));
        }
    }
    TypeInfo* info_;
};

template <class T>
class ReflectStruct {
public:
    template <class V>
    ReflectStruct& Field(const std::string& name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.get = [member](const void* o) { return Codec<V>::To(static_cast<const T*>(o)->*member); };
        f.set = [member](void* o, const json& j) { Codec<V>::From(static_cast<T*>(o)->*member, j); };
        StructFields<T>::List().push_back(std::move(f));
        return *this;
    }
};

// Field access on a live component by name, looking through registered base types.
json GetField(const Component* component, const std::string& field);
void SetField(Component* component, const std::string& field, const json& value);
json CallOperation(Component* component, const std::string& op, const std::vector<json>& args);

}  // namespace engine

#define RW_CONCAT_INNER(a, b) a##b
#define RW_CONCAT(a, b) RW_CONCAT_INNER(a, b)

// Registers a component type under its own name; the block receives `r`, a Reflect<Type>.
#define RW_COMPONENT(Type) RW_COMPONENT_NAMED(Type, #Type)
// Each registration takes its own counter value, so names stay unique even when several
// source files are compiled as one.
#define RW_COMPONENT_NAMED(Type, Name) RW_COMPONENT_WITH_ID(Type, Name, __COUNTER__)
#define RW_COMPONENT_WITH_ID(Type, Name, id)                                  \
    static void RW_CONCAT(rwReflect_, id)(::engine::Reflect<Type> & r); \
    namespace {                                                               \
    const bool RW_CONCAT(rwRegistered_, id) = [] {                      \
        ::engine::Reflect<Type> r(Name);                                      \
        RW_CONCAT(rwReflect_, id)(r);                                   \
        return true;                                                          \
    }();                                                                      \
    }                                                                         \
    static void RW_CONCAT(rwReflect_, id)([[maybe_unused]] ::engine::Reflect<Type> & r)

// Declares the fields of a plain record; the block receives `r`, a ReflectStruct<Type>.
#define RW_STRUCT(Type) RW_STRUCT_WITH_ID(Type, __COUNTER__)
#define RW_STRUCT_WITH_ID(Type, id)                                                \
    static void RW_CONCAT(rwStruct_, id)(::engine::ReflectStruct<Type> & r); \
    namespace {                                                                    \
    const bool RW_CONCAT(rwStructRegistered_, id) = [] {                     \
        ::engine::ReflectStruct<Type> r;                                           \
        RW_CONCAT(rwStruct_, id)(r);                                         \
        return true;                                                               \
    }();                                                                           \
    }                                                                              \
    static void RW_CONCAT(rwStruct_, id)([[maybe_unused]] ::engine::ReflectStruct<Type> & r)

namespace engine {
// Registers a static variable for the console's "static:Class.field".
template <class V>
void RegisterStaticField(const std::string& className, const std::string& name, V* variable) {
    FieldInfo f;
    f.name = name;
    f.get = [variable](const void*) { return Codec<V>::To(*variable); };
    f.set = [variable](void*, const json& j) { Codec<V>::From(*variable, j); };
    Registry::Instance().AddStatic(className, std::move(f));
}
}  // namespace engine
