// The base of everything attached to a game object.
#pragma once

#include <string>

#include "platform/ref.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override = default;
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // The registered type name ("Rigidbody", "PlayerData"), or the C++ name if unregistered.
    std::string TypeName() const;

    template <class T>
    T* GetComponent() const;

protected:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
