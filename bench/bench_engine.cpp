// Engine frame costs: a traffic jam of 1,600 cars destroyed in one frame, the steady frame of a
// world of 11,000 objects with an interface canvas (with the allocations it makes), and the
// lookups game code does per frame. Run: build/roadwatch_bench --benchmark_filter=Engine
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/screen.h"
#include "platform/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

// Every allocation of the benchmark program is counted, so a benchmark can show how many a
// frame makes.
namespace {
std::atomic<long long> benchAllocations{0};
}

// The replacements pair malloc with free themselves; the compiler cannot see that once inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    benchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    benchAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::World;

void EngineFreshWorld() {
    World::Reset();
    engine::SceneManager::ResetState();
}

// A car's brain: two sequences that wait, as a driver and its blinker do.
class EngineBenchCar : public engine::Behaviour {
public:
    void Start() override {
        StartCoroutine(Wait(1000));
        StartCoroutine(Wait(2000));
    }
    void Update() override { transform()->localPosition.z += 0.01f; }

private:
    static engine::Coroutine Wait(float seconds) { co_await engine::Seconds(seconds); }
};

// A part that does nothing per frame.
class EngineBenchPart : public engine::Behaviour {};

// A car: a root with a body, a collider and a brain, and six parts (four wheels, a shell with
// its collider, lights): seven objects and two sequences.
GameObject* EngineMakeCar(World& world, int index, bool physics) {
    GameObject* car = world.CreateObject("Car");
    car->transform()->set_position({(index % 40) * 5.0f, 0, (index / 40) * 8.0f});
    if (physics) {
        car->AddComponent<engine::Rigidbody>()->isKinematic = true;
        car->AddComponent<engine::BoxCollider>()->size = {2, 1.5f, 4};
    }
    car->AddComponent<EngineBenchCar>();
    static const char* parts[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR", "Shell", "Lights"};
    for (const char* name : parts) {
        GameObject* part = world.CreateObject(name);
        part->transform()->SetParent(car->transform(), false);
        part->AddComponent<EngineBenchPart>();
        if (physics && std::string(name) == "Shell") part->AddComponent<engine::BoxCollider>()->size = {1.8f, 1, 3.8f};
    }
    return car;
}

void BM_EngineDestroyTrafficJam(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    const bool physics = state.range(1) != 0;
    const bool destroy = state.range(2) != 0;  // 0: the same frame with the jam left standing
    size_t objects = 0, sequences = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EngineFreshWorld();
        World& world = World::Current();
        std::vector<GameObject*> jam;
        for (int i = 0; i < cars; ++i) jam.push_back(EngineMakeCar(world, i, physics));
        world.Frame(engine::Time::fixedDeltaTime);  // starts every brain and places every collider
        objects = world.objects().size();
        sequences = world.RunningCoroutines();
        state.ResumeTiming();
        // Timed: the remover takes the whole jam in one frame.
        if (destroy)
            for (GameObject* car : jam) engine::Destroy(car);
        world.Frame(engine::Time::fixedDeltaTime);
        state.PauseTiming();
        if (destroy && (!world.objects().empty() || world.RunningCoroutines() != 0))
            state.SkipWithError("the jam is still there");
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["sequences"] = static_cast<double>(sequences);
    EngineFreshWorld();
}
// Second argument: whether the cars have bodies and colliders; third: whether they are destroyed
// (without, the frame's cost with the jam standing, to tell the destruction's share).
BENCHMARK(BM_EngineDestroyTrafficJam)
    ->Args({1600, 1, 1})
    ->Args({400, 1, 1})
    ->Args({1600, 0, 1})
    ->Args({1600, 1, 0})
    ->Args({400, 1, 0})
    ->ArgNames({"cars", "physics", "destroy"})
    ->Unit(benchmark::kMillisecond);

// A world of `roots` roots with ten children each, a tenth of the roots with a behaviour that
// updates, a main camera and a screen canvas of 50 images.
void EngineMakeSteadyWorld(int roots) {
    EngineFreshWorld();
    engine::Screen::SetSize(1080, 2160);
    World& world = World::Current();
    for (int i = 0; i < roots; ++i) {
        GameObject* root = world.CreateObject("Block" + std::to_string(i));
        if (i % 10 == 0) root->AddComponent<EngineBenchCar>();
        for (int c = 0; c < 10; ++c) world.CreateObject("Piece")->transform()->SetParent(root->transform(), false);
    }
    GameObject* camera = world.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>();
    GameObject* canvasObject = world.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::CanvasScaler>();
    for (int i = 0; i < 50; ++i) {
        GameObject* o = world.CreateObject("Icon");
        o->transform()->SetParent(canvasObject->transform(), false);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->sizeDelta = {40, 40};
        rt->anchoredPosition = {static_cast<float>(i * 20), 0};
        o->AddComponent<engine::Image>();
    }
    for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);  // every Start, layout and first wait done
}

void BM_EngineSteadyFrame(benchmark::State& state) {
    EngineMakeSteadyWorld(static_cast<int>(state.range(0)) / 11);
    World& world = World::Current();
    long long allocations = 0;
    for (auto _ : state) {
        long long before = benchAllocations.load(std::memory_order_relaxed);
        world.Frame(1.0f / 60.0f);
        allocations += benchAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["objects"] = static_cast<double>(world.objects().size());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    EngineFreshWorld();
}
BENCHMARK(BM_EngineSteadyFrame)->Arg(11000)->Unit(benchmark::kMicrosecond);

void BM_EngineMainCamera(benchmark::State& state) {
    EngineMakeSteadyWorld(1000);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Camera::main());
    EngineFreshWorld();
}
BENCHMARK(BM_EngineMainCamera)->Unit(benchmark::kMicrosecond);

void BM_EngineRootCanvases(benchmark::State& state) {
    EngineMakeSteadyWorld(1000);
    for (auto _ : state) benchmark::DoNotOptimize(engine::UiTree::RootCanvases().size());
    EngineFreshWorld();
}
BENCHMARK(BM_EngineRootCanvases)->Unit(benchmark::kMicrosecond);

void BM_EngineFindPathMiss(benchmark::State& state) {
    EngineMakeSteadyWorld(1000);
    for (auto _ : state) benchmark::DoNotOptimize(World::Current().Find("Block7/Nothing"));
    EngineFreshWorld();
}
BENCHMARK(BM_EngineFindPathMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
