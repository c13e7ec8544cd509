// Looks for live crossroad components by their registered type names ("CrossroadManager",
// "CrossroadLights"); each answer is kept for the rest of the frame, since every pedestrian made
// asks when it is created.
#include "traffic/lights/CrossroadModeLookup.h"

#include <initializer_list>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/clock.h"
#include "platform/object.h"
#include "platform/reflection.h"

namespace traffic {

namespace {

// Whether a live, active component of one of `types` is in the world; the answer is kept per
// frame and object count in `memo`.
struct CrossroadModeMemo {
    const engine::World* world = nullptr;
    int64_t frame = -1;
    size_t objects = 0;
    bool answer = false;
};

bool CrossroadModeComponentExists(std::initializer_list<const char*> types, CrossroadModeMemo& memo) {
    const engine::World& world = engine::World::Current();
    if (&world == memo.world && engine::Time::frameCount == memo.frame && world.objects().size() == memo.objects)
        return memo.answer;
    memo.world = &world;
    memo.frame = engine::Time::frameCount;
    memo.objects = world.objects().size();
    memo.answer = false;
    // The types are compared by their identity: no name is made for every component of the world.
    std::vector<std::type_index> wanted;
    for (const char* type : types)
        if (const engine::TypeInfo* t = engine::Registry::Instance().Find(type)) wanted.push_back(t->type);
    if (wanted.empty()) return memo.answer;
    for (const auto& object : world.objects()) {
        for (const auto& c : object->components()) {
            const std::type_index type(typeid(*c));
            for (const std::type_index& w : wanted)
                if (type == w && c->IsAlive() && object->activeInHierarchy()) return memo.answer = true;
        }
    }
    return memo.answer;
}

}  // namespace

bool SelfRunningCrossroadLights() {
    static CrossroadModeMemo memo;
    return CrossroadModeComponentExists({"CrossroadManager", "CrossroadLights"}, memo);
}

bool FirstGenerationCrossroadManagerExists() {
    static CrossroadModeMemo memo;
    return CrossroadModeComponentExists({"CrossroadManager"}, memo);
}

}  // namespace traffic
