// Looks for live crossroad components by their registered type names ("CrossroadManager",
// "CrossroadLights"); each answer is kept for the rest of the frame, since every pedestrian made
// asks when it is created.
#include "traffic/lights/CrossroadModeLookup.h"

#include <initializer_list>

#include "platform/clock.h"
#include "platform/object.h"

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
    for (const auto& object : world.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& c : object->components()) {
            if (!c->IsAlive()) continue;
            for (const char* type : types)
                if (c->TypeName() == type) return memo.answer = true;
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
