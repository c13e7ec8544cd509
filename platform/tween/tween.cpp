// The tween runner, built on tweeny.
#include "platform/tween/tween.h"

#include <tweeny.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/clock.h"
#include "platform/input/world_hook.h"

namespace engine {
namespace {

// tweeny measures durations in whole steps; progress is resolved to one part in this many.
constexpr uint32_t kSteps = 100000;

using Curve = tweeny::tween<float, float, float>;

// Each tween sits in one shared list from MoveTo until RunAll erases it. An empty `object`,
// whether reset by the code here or lost with its object, marks an entry as over: lookups and
// counts skip it at once, while the erase waits for the next pass.
struct Running {
    int id = 0;
    Ref<GameObject> object;
    Vec3 target;
    float duration = 0, elapsed = 0;
    int64_t startFrame = 0;
    Curve curve;
    std::function<void()> onComplete;
};

// Ids start at 1, so a default TweenHandle, whose id is 0, matches no tween.
struct TweenState {
    std::vector<Running> tweens;
    int nextId = 1;
};

TweenState& Tweens() {
    static TweenState s;
    return s;
}

Curve MakeCurve(Vec3 from, Vec3 to) {
    return tweeny::from(from.x, from.y, from.z)
        .to(to.x, to.y, to.z)
        .during(kSteps)
        .via(tweeny::easing::cubicOut);
}

// The end is written from `target` rather than read off the curve, so the object lands on it
// without rounding error.
void Place(Running& t, float progress) {
    GameObject* o = t.object.Get();
    if (!o) return;
    if (progress >= 1) {
        o->transform()->set_position(t.target);
        return;
    }
    // `true` keeps tweeny from running its own step callbacks.
    auto v = t.curve.seek(progress, true);
    o->transform()->set_position({std::get<0>(v), std::get<1>(v), std::get<2>(v)});
}

void RunAll() {
    std::vector<std::function<void()>> completed;
    auto& tweens = Tweens().tweens;
    for (auto& t : tweens) {
        // A tween made in frame 10 first moves in frame 11, so the frame that created it adds no
        // time.
        if (!t.object || Time::frameCount <= t.startFrame) continue;
        t.elapsed += Time::deltaTime;
        // With duration 0.5 and elapsed 0.25 progress is 0.5, which the curve turns into 0.875 of
        // the way. A duration of 0 or less finishes on its first step.
        float progress = t.duration > 0 ? t.elapsed / t.duration : 1;
        Place(t, progress);
        if (progress >= 1) {
            // Moved out, not called here: a callback that starts a tween grows the vector and
            // would invalidate this loop.
            if (t.onComplete) completed.push_back(std::move(t.onComplete));
            t.object.Reset();
        }
    }
    std::erase_if(tweens, [](const Running& t) { return !t.object; });
    // Callbacks run after the pass; they may start new tweens.
    for (auto& fn : completed) fn();
}

WorldHook& TweenHook() {
    static WorldHook hook(WorldHook::Phase::PreLateUpdate, [] { RunAll(); });
    return hook;
}

void Install() {
    // `nextId` keeps counting across the clear, so an old handle can't match a newer tween.
    if (TweenHook().Ensure()) Tweens().tweens.clear();  // a new world
}

// The pointer holds until the list grows or is erased from, so don't keep it across a callback.
Running* FindTween(int id) {
    for (auto& t : Tweens().tweens)
        if (t.id == id && t.object) return &t;
    return nullptr;
}

// The callback goes last because it may start tweens and leave `t` dangling. By then the tween
// already counts as over.
void Finish(Running& t, bool complete) {
    std::function<void()> callback;
    if (complete) {
        Place(t, 1);
        callback = std::move(t.onComplete);
    }
    t.object.Reset();
    if (callback) callback();
}

}  // namespace

float Tween::OutCubic(float t) {
    return tweeny::easing::cubicOut.run(Clamp01(t), 0.0f, 1.0f);
}

TweenHandle Tween::MoveTo(GameObject* object, Vec3 worldTarget, float duration,
                          std::function<void()> onComplete) {
    if (!object) throw std::invalid_argument("tween of no object");
    if (!std::isfinite(worldTarget.x) || !std::isfinite(worldTarget.y) || !std::isfinite(worldTarget.z))
        throw std::invalid_argument("tween target is not a number");
    if (std::isnan(duration)) throw std::invalid_argument("tween duration is not a number");
    Install();
    Running t;
    t.id = Tweens().nextId++;
    t.object.Reset(object);
    t.target = worldTarget;
    t.duration = duration;
    t.startFrame = Time::frameCount;
    t.curve = MakeCurve(object->transform()->position(), worldTarget);
    t.onComplete = std::move(onComplete);
    Tweens().tweens.push_back(std::move(t));
    return TweenHandle(Tweens().tweens.back().id);
}

int Tween::Kill(GameObject* object, bool complete) {
    Install();
    // Ids are gathered first because a completion callback may change the list; each is looked up
    // again, and one that ended meanwhile is skipped though still counted.
    std::vector<int> ids;
    for (auto& t : Tweens().tweens)
        if (t.object && t.object.Get() == object) ids.push_back(t.id);
    for (int id : ids)
        if (Running* t = FindTween(id)) Finish(*t, complete);
    return static_cast<int>(ids.size());
}

int Tween::ActiveCount() {
    Install();
    int n = 0;
    for (auto& t : Tweens().tweens)
        if (t.object) ++n;
    return n;
}

bool TweenHandle::IsActive() const {
    Install();
    return FindTween(id_) != nullptr;
}

void TweenHandle::Kill(bool complete) {
    Install();
    if (Running* t = FindTween(id_)) Finish(*t, complete);
}

}  // namespace engine
