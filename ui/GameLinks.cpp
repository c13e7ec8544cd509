// Reaching the game parts above the interface framework by name.
#include "ui/GameLinks.h"

#include "foundation/Global.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "services/SimpleAudioManager.h"

namespace ui {

// Finds a component by the name of an operation it registered, which spares the caller its type.
// If several components offer the operation, the first in the object's component order wins; dead
// ones and those of unregistered types are passed over.
engine::Component* WithOperation(const engine::GameObject* object, const std::string& op) {
    if (!object) return nullptr;
    const auto& registry = engine::Registry::Instance();
    for (auto& c : object->components()) {
        if (!c->IsAlive()) continue;
        const engine::TypeInfo* type = registry.TypeOf(c.get());
        if (type && type->FindOperation(op)) return c.get();
    }
    return nullptr;
}

// Inactive objects are skipped here, while WithOperation itself accepts an inactive object.
engine::Component* AnyWithOperation(const std::string& op) {
    for (auto& o : engine::World::Current().objects())
        if (o->IsAlive() && o->activeInHierarchy())
            if (engine::Component* c = WithOperation(o.get(), op)) return c;
    return nullptr;
}

std::optional<engine::json> CallOn(const engine::GameObject* object, const std::string& op,
                                   const std::vector<engine::json>& args) {
    engine::Component* target = WithOperation(object, op);
    // A null object ends up here too, because WithOperation returns null for it; the log then
    // shows 'null' as its path.
    if (!target) {
        engine::Log::Error("no component with '" + op + "' on '" + (object ? object->Path() : "null") + "'");
        return std::nullopt;
    }
    return engine::CallOperation(target, op, args);
}

engine::Component* HubService(const std::string& field) {
    return G::O ? G::O->ServiceByName(field) : nullptr;
}

// Without a hub or its sound service this does nothing, so widgets can call it unconditionally.
void PlaySound(const std::string& name) {
    if (G::O && G::O->SimpleAudioManager) G::O->SimpleAudioManager->PlayOneShot(name);
}

}  // namespace ui
