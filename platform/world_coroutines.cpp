// The world's scheduler of timed sequences: each behaviour lists the sequences it owns, so
// stopping them (on disable or destroy) touches only its own, and their frames end at once.
#include "platform/log.h"
#include "platform/world.h"
#include "platform/reflection.h"
#include "platform/world_internal.h"

namespace engine {

namespace {
std::string WorldCoroutineOwnerText(const Behaviour* owner) {
    if (!owner) return "";
    const TypeInfo* t = Registry::Instance().TypeOf(owner);
    return " (a sequence of " + (t ? t->name : std::string("a behaviour")) + " on '" +
           ObjectPath(owner->gameObject()) + "')";
}
}  // namespace

int World::StartCoroutine(Behaviour* owner, Coroutine coroutine) {
    if (!coroutine.Valid()) return 0;
    if (!owner->IsAlive() || owner->destroyed_) {
        Log::Warning("Coroutine couldn't be started because '" + owner->gameObject()->name + "' is destroyed");
        return 0;
    }
    // From Awake on: a behaviour that does not become live after Awake stops them again.
    if (!owner->live_ && !owner->awakening_) {
        GameObject* go = owner->gameObject();
        Log::Warning("Coroutine couldn't be started because '" + go->name + "' is inactive" +
                     (go->activeInHierarchy() ? " (the behaviour is disabled)" : ""));
        return 0;
    }
    auto record = std::make_unique<ScheduledCoroutine>();
    ScheduledCoroutine* c = record.get();
    c->owner = owner;
    c->coroutine = std::move(coroutine);
    c->id = nextCoroutineId_++;
    c->next = owner->coroutines_;
    if (c->next) c->next->prev = c;
    owner->coroutines_ = c;
    ++runningCoroutines_;
    coroutines_.push_back(std::move(record));
    int id = c->id;
    return Resume(c) ? id : 0;
}

bool World::Resume(ScheduledCoroutine* c) {
    CallScope scope(*this);
    Behaviour* owner = c->owner;
    bool more = false;
    c->running = true;
    try {
        more = c->coroutine.Step();
    } catch (const std::exception& e) {
        Log::Error(std::string("coroutine failed: ") + e.what() + WorldCoroutineOwnerText(owner));
    } catch (...) {
        Log::Error("coroutine failed: an unknown error" + WorldCoroutineOwnerText(owner));
    }
    c->running = false;
    if (c->stopped) {
        c->coroutine = Coroutine();  // stopped while it ran: its frame ends now it has yielded
        return false;
    }
    if (!more) FinishCoroutine(c);
    return more;
}

void World::FinishCoroutine(ScheduledCoroutine* c) {
    if (c->stopped) return;
    c->stopped = true;
    --runningCoroutines_;
    if (c->prev)
        c->prev->next = c->next;
    else if (c->owner)
        c->owner->coroutines_ = c->next;
    if (c->next) c->next->prev = c->prev;
    c->prev = c->next = nullptr;
    c->owner = nullptr;
    if (!c->running) {
        CallScope scope(*this);  // the locals' destructors may call back into the engine
        c->coroutine = Coroutine();
    }
}

void World::StopCoroutine(Behaviour* owner, int id) {
    for (ScheduledCoroutine* c = owner->coroutines_; c; c = c->next)
        if (c->id == id) {
            FinishCoroutine(c);
            return;
        }
}

void World::StopAllCoroutines(Behaviour* owner) {
    while (ScheduledCoroutine* c = owner->coroutines_) FinishCoroutine(c);
}

void World::StepCoroutines() {
    CallScope scope(*this);
    size_t n = coroutines_.size();  // sequences started during the pass ran to their first wait already
    for (size_t i = 0; i < n; ++i) {
        ScheduledCoroutine* c = coroutines_[i].get();
        if (c->stopped) continue;
        if (!c->owner->live_) {
            FinishCoroutine(c);
            continue;
        }
        Resume(c);
    }
    std::erase_if(coroutines_, [](const std::unique_ptr<ScheduledCoroutine>& c) { return c->stopped && !c->running; });
}

}  // namespace engine
