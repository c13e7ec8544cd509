#include "foundation/MegaObject.h"

#include "platform/reflection.h"

using engine::GameObject;
using engine::Transform;

namespace {
void WalkAttach(GameObject* o, std::map<std::string, engine::Ref<MegaObject>>& map) {
    for (Transform* c : o->transform()->children()) {
        map[c->gameObject()->name] = EnsureMegaObject(c->gameObject());
        WalkAttach(c->gameObject(), map);
    }
}
}  // namespace

void MegaObject::UpdateMegaChildren() {
    if (!megaChildren_) megaChildren_.emplace();
    WalkAttach(gameObject(), *megaChildren_);
}

std::map<std::string, engine::Ref<MegaObject>>& MegaObject::megaChildren() {
    if (!megaChildren_) UpdateMegaChildren();
    return *megaChildren_;
}

RW_COMPONENT(MegaObject) { r.Base<MegaBehavior>(); }
