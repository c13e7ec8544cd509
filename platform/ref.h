// Weak references: the liveness token an object shares with the references to it, the base
// of every object and component, and Ref<T>, which reads null once its target is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

// Liveness token shared by an object and the weak references to it. References hold the token,
// never the object, so a reference to a destroyed object can still say what it pointed at.
struct Liveness {
    bool alive = true;
    std::string lastName;                  // the object's name, kept when it is destroyed
    const std::type_info* type = nullptr;  // the destroyed target's type, for the report
};

// Changes whenever an object or component is made or destroyed, or a transform changes parent:
// what was looked up along the hierarchy (a canvas's root canvas) holds while it stays the same.
uint64_t HierarchyGeneration();
void ChangeHierarchy();

class Object {
public:
    Object();
    virtual ~Object() {
        liveness_->alive = false;
        ChangeHierarchy();
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const std::shared_ptr<Liveness>& liveness() const { return liveness_; }
    bool IsAlive() const { return liveness_->alive; }
    // Creation order across every object and component of the program.
    uint64_t creationSerial() const { return serial_; }

private:
    friend class World;
    // Destruction has begun: references read null from here on, though the memory lives until
    // the engine frees it at a safe point.
    void MarkDestroyed(const std::string& name);
    std::shared_ptr<Liveness> liveness_;
    uint64_t serial_;
};

// Reports a dereference of a reference whose target is gone (or never set) and stops the program.
[[noreturn]] void DeadReferenceFailure(const Liveness* liveness);

// A weak handle to an object or component; reads as null once the target is destroyed.
// Check it (`if (ref)`) before use: `->` and `*` on a dead reference stop the program with the
// target's last known name.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }
    void Reset(T* target = nullptr) {
        ptr_ = target;
        liveness_ = target ? static_cast<const Object*>(target)->liveness() : nullptr;
    }
    T* Get() const { return (ptr_ && liveness_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* Checked() const {
        if (T* p = Get()) return p;
        DeadReferenceFailure(liveness_.get());
    }
    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> liveness_;
};

}  // namespace engine
