// Looks for a live component named "CrossroadManager" in the world.
#include "traffic/lights/CrossroadModeLookup.h"

#include "platform/object.h"

namespace traffic {

bool FirstGenerationCrossroadManagerExists() {
    for (const auto& object : engine::World::Current().objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& c : object->components())
            if (c->IsAlive() && c->TypeName() == "CrossroadManager") return true;
    }
    return false;
}

}  // namespace traffic
