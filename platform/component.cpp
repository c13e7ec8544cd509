// Components: the transform they share with their object, and their registered type name.
#include "platform/component.h"

#include "platform/game_object.h"
#include "platform/reflection.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

std::string Component::TypeName() const {
    if (const TypeInfo* t = Registry::Instance().TypeOf(this)) return t->name;
    return typeid(*this).name();
}

}  // namespace engine
