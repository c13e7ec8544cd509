// A component with the lifecycle callbacks (Awake, OnEnable, Start, Update, ... OnDestroy),
// contact callbacks, and the timed sequences it owns.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/component.h"
#include "platform/coroutine.h"

namespace engine {

class Collider;
struct Collision;
class World;
struct ScheduledCoroutine;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Enabled and on an object that is active in the hierarchy, with OnEnable delivered.
    bool isActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Starts a timed sequence owned by this behaviour; it runs to its first wait at once.
    // Works from Awake on. Returns an id for StopCoroutine (0 when the sequence ended at once).
    int StartCoroutine(Coroutine coroutine);
    void StopCoroutine(int id);
    void StopAllCoroutines();
    // Calls `action` once after `delay` seconds of game time (a timed call on the same scheduler).
    int Invoke(std::function<void()> action, float delay);

protected:
    // Keeps this behaviour in the world's list of live `T`s (World::Live<T>) while it is active
    // and enabled; for the few kinds the frame needs every time (cameras, canvases, renderers).
    template <class T>
    void TrackWhileLive();

private:
    friend class World;
    bool enabled_ = true;
    bool awoken_ = false;
    bool awakening_ = false;  // inside Awake: sequences may start already
    bool started_ = false;
    bool live_ = false;       // OnEnable delivered and not yet OnDisable
    bool destroyed_ = false;  // OnDestroy delivered
    size_t updateIndex_ = SIZE_MAX;
    size_t framedIndex_ = SIZE_MAX;  // in the world's list of behaviours the frame passes call
    int liveList_ = -1;
    size_t liveIndex_ = SIZE_MAX;
    ScheduledCoroutine* coroutines_ = nullptr;  // the sequences this behaviour owns
};

// The number of the world's live list of `T`s (one per tracked kind, the same in every world).
int NextLiveListId();
template <class T>
int LiveListId() {
    static const int id = NextLiveListId();
    return id;
}

template <class T>
void Behaviour::TrackWhileLive() {
    liveList_ = LiveListId<T>();
}

}  // namespace engine
