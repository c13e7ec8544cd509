// Looks for a live component named "CrossroadManager" in the world; the answer is kept for the
// rest of the frame, since every pedestrian made asks when it is created.
#include "traffic/lights/CrossroadModeLookup.h"

#include "platform/clock.h"
#include <typeindex>
#include <typeinfo>

#include "platform/object.h"
#include "platform/reflection.h"

namespace traffic {

bool FirstGenerationCrossroadManagerExists() {
    static const engine::World* askedWorld = nullptr;
    static int64_t askedFrame = -1;
    static size_t askedObjects = 0;
    static bool answer = false;
    const engine::World& world = engine::World::Current();
    if (&world == askedWorld && engine::Time::frameCount == askedFrame && world.objects().size() == askedObjects)
        return answer;
    askedWorld = &world;
    askedFrame = engine::Time::frameCount;
    askedObjects = world.objects().size();
    answer = false;
    // The type is compared by its identity: no name is made for every component of the world.
    const engine::TypeInfo* wanted = engine::Registry::Instance().Find("CrossroadManager");
    if (!wanted) return answer;
    for (const auto& object : world.objects()) {
        for (const auto& c : object->components())
            if (std::type_index(typeid(*c)) == wanted->type && c->IsAlive() && object->activeInHierarchy())
                return answer = true;
    }
    return answer;
}

}  // namespace traffic
