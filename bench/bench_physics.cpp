// Traffic physics cost: 200 kinematic cars moving along lanes, each casting 8 look-ahead rays
// per frame, with one physics step per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/clock.h"
#include "platform/object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace {

using engine::Vec3;

// 8 lanes of 25 make the 200 cars, and 320 / 25 starts them 12.8 apart in a lane.
constexpr int kLanes = 8;
constexpr int kCarsPerLane = 25;
constexpr float kRoadLength = 320;

// The cars are raw pointers into the current world, which is reset at both ends of this struct's
// life, so only one Traffic can be alive at a time. cars and speeds are parallel: the same index
// means the same car.
struct Traffic {
    std::vector<engine::GameObject*> cars;
    std::vector<float> speeds;

    Traffic() {
        engine::World::Reset();
        auto& world = engine::World::Current();
        for (int lane = 0; lane < kLanes; ++lane)
            for (int i = 0; i < kCarsPerLane; ++i) {
                engine::GameObject* car = world.CreateObject("Car");
                car->tag = "Car";
                car->layer = engine::Layers::Traffic;
                car->transform()->set_position({lane * 4.0f, 0.75f, i * (kRoadLength / kCarsPerLane)});
                car->AddComponent<engine::BoxCollider>()->size = {2, 1.5f, 4.4f};
                car->AddComponent<engine::Rigidbody>()->isKinematic = true;
                cars.push_back(car);
                speeds.push_back(10 + static_cast<float>(lane));  // a lane keeps its pace: no pile-ups
            }
        // The removers at both ends of the road.
        for (float z : {-10.0f, kRoadLength + 10}) {
            engine::GameObject* remover = world.CreateObject("Remover");
            // The box is centred at x = 16 and 40 wide, covering -4 to 36, while the lanes run
            // from 0 to 28. It stands 10 beyond the road's end, and since Drive wraps the cars at
            // 320 they never touch it.
            remover->transform()->set_position({kLanes * 2.0f, 1, z});
            auto* box = remover->AddComponent<engine::BoxCollider>();
            box->size = {kLanes * 4.0f + 8, 4, 2};
            box->isTrigger = true;
        }
        // Gives the world one frame with the new objects before the timed loops begin.
        world.Frame(engine::Time::fixedDeltaTime);
    }
    ~Traffic() { engine::World::Reset(); }

    // Moves each car by its lane's speed and wraps it at the road's end. Subtracting the length
    // instead of setting zero keeps the overshoot, 320.1 becoming 0.1, so the 12.8 spacing also
    // holds across the seam. One subtraction is enough while a step is shorter than the road.
    void Drive(float dt) {
        for (size_t i = 0; i < cars.size(); ++i) {
            engine::Transform* t = cars[i]->transform();
            Vec3 p = t->localPosition;
            p.z += speeds[i] * dt;
            if (p.z > kRoadLength) p.z -= kRoadLength;
            t->localPosition = p;
        }
    }

    // The look-ahead of every car: following, overtaking, both sides' gaps and the headlight beams.
    int LookAhead() {
        int hits = 0;
        const float length = 4.4f;
        for (engine::GameObject* car : cars) {
            engine::Transform* t = car->transform();
            // Lifts the ray's start from 0.75 to 1.25, still below the 1.5 top of a car's box.
            Vec3 eye = t->position() + Vec3{0, 0.5f, 0};
            Vec3 f = t->forward(), r = t->right();
            const int mask = engine::LayerMask::kTraffic;
            engine::RaycastHit hit;
            // In its own lane the next car's rear is 12.8 - 2.2 = 10.6 ahead of this car's centre,
            // so the first two rays, 9.4 and 8.4 long, end short of it, while the two 16.4 beams
            // below reach past it.
            hits += engine::Physics::Raycast(eye, f, length + 5, mask, hit);
            hits += engine::Physics::Raycast(eye, f, length + 4, mask, hit);
            hits += engine::Physics::Raycast(eye, f + r, 6, mask, hit);
            // Doubling the forward part narrows the angle to about 27 degrees off straight ahead,
            // against 45 for the plain diagonal.
            hits += engine::Physics::Raycast(eye, f * 2 + r, 8, mask, hit);
            hits += engine::Physics::Raycast(eye, f - r, 6, mask, hit);
            hits += engine::Physics::Raycast(eye, f * 2 - r, 8, mask, hit);
            hits += engine::Physics::Raycast(eye + r * 0.9f, f, length + 12, mask, hit);
            hits += engine::Physics::Raycast(eye - r * 0.9f, f, length + 12, mask, hit);
        }
        return hits;
    }
};

void BM_TrafficFrame(benchmark::State& state) {
    Traffic traffic;
    const float dt = engine::Time::fixedDeltaTime;
    int64_t hits = 0;
    for (auto _ : state) {
        traffic.Drive(dt);
        engine::World::Current().Frame(dt);
        // Looks after the move and the world's frame, so the rays meet the cars at this frame's
        // positions.
        hits += traffic.LookAhead();
    }
    state.counters["rays/frame"] = kLanes * kCarsPerLane * 8;
    state.counters["hits/frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);

// The same loop as BM_TrafficFrame without the rays, so the difference between the two is roughly
// the cost of looking ahead.
void BM_TrafficPhysicsStep(benchmark::State& state) {
    Traffic traffic;
    const float dt = engine::Time::fixedDeltaTime;
    for (auto _ : state) {
        traffic.Drive(dt);
        engine::World::Current().Frame(dt);
    }
}
BENCHMARK(BM_TrafficPhysicsStep)->Unit(benchmark::kMicrosecond);

// The cars are never driven here, so each iteration casts the same 1600 rays against a still
// scene.
void BM_TrafficRays(benchmark::State& state) {
    Traffic traffic;
    for (auto _ : state) benchmark::DoNotOptimize(traffic.LookAhead());
}
BENCHMARK(BM_TrafficRays)->Unit(benchmark::kMicrosecond);

}  // namespace
