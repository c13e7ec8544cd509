// Particle emission and simulation, and the effect's fields for scene files.
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"

namespace engine {

namespace {
// Effects draw from their own generators so that they never move the game's random source.
uint32_t NextSeed() {
    // The first call gives 12345 + 7919 = 20264 and the next 28183, so a system's seed depends on
    // how many were constructed before it.
    static uint32_t seed = 12345;
    return seed += 7919;
}
}  // namespace

ParticleSystem::ParticleSystem() : random_(NextSeed()) {
    TrackWhileLive<ParticleSystem>();  // the renderer reads the live systems
}

template <class Fn>
void ParticleSystem::ForSelfAndChildren(Fn fn) {
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::Play() {
    ForSelfAndChildren([](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::PlaySelf() {
    // A system still emitting is left alone, so repeated calls neither restart the cycle nor
    // repeat the burst. One that only waits for its last particles starts a new cycle and keeps
    // them.
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    // Clearing playing_ as well keeps Simulate from reaching Finish, so stopAction is applied only
    // when a cycle runs out by itself.
    ForSelfAndChildren([](ParticleSystem& p) { p.playing_ = p.emitting_ = false; });
}

void ParticleSystem::Clear() {
    ForSelfAndChildren([](ParticleSystem& p) { p.particles_.clear(); });
}

bool ParticleSystem::IsAlive() const {
    // Stops at the first system that still plays or holds particles, so an effect counts as alive
    // until its last child is done.
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (p->playing_ || !p->particles_.empty()) return true;
    return false;
}

void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> unit(-1, 1), fraction(0, 1);
    Vec3 origin = transform()->position();
    // Particles beyond maxParticles are dropped, not postponed, and a count of zero or less adds
    // nothing.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vec3 d{unit(random_), unit(random_), unit(random_)};
        // A vector too short to normalise reliably is replaced by straight up.
        d = d.SqrLength() > 1e-6f ? d.Normalized() : Vec3::Up();
        Particle p;
        // The same direction sets both the offset and the velocity, which is why particles fly
        // away from the centre.
        p.position = origin + d * (shapeRadius * fraction(random_));
        p.velocity = d * startSpeed;
        // The floor keeps a lifetime of zero or less from being stored.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float seconds) {
    float dt = seconds * simulationSpeed;
    // A paused or negative step changes nothing, and does not check for the end of the effect
    // either.
    if (dt <= 0) return;
    Vec3 fall = Physics::gravity * (gravityModifier * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is aged in this
            // same step. Removal is cheap, but the order of particles is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so this step's gravity already counts in its movement.
        p.velocity += fall;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_) {
        float left = dt;
        // Splits the step at cycle ends, so a long frame still emits every cycle's share. With
        // duration 5, time_ 4.9 and a step of 0.3, a looping system spends about 0.1 finishing
        // this cycle, fires the burst, and spends the remaining 0.2 in the next.
        while (left > 0 && emitting_) {
            // The minimum of 1e-3 gives a looping system of zero duration a span above 0;
            // otherwise left would never shrink and the loop would not end.
            float span = std::clamp(std::max(duration, 1e-3f) - time_, 0.0f, left);
            emitDebt_ += rateOverTime * span;
            // Only whole particles are emitted and the fraction is carried over. At 10 per second
            // and steps of 0.016, each step adds 0.16; the seventh reaches 1.12, emits one and
            // keeps 0.12.
            int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
            time_ += span;
            left -= span;
            if (time_ >= duration) {
                if (looping) {
                    time_ = 0;
                    Emit(burstCount);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    // Emission may have ended several steps ago; the effect finishes only once its last particle
    // has died. This stays the last statement because Finish may disable or destroy the object.
    if (playing_ && !emitting_ && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
    // Cleared before the action, so the next step does not finish the effect a second time.
    playing_ = false;
    switch (stopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case StopAction::Destroy:
            World::Current().Destroy(gameObject());
            break;
    }
}

void ParticleSystem::OnEnable() {
    // Starts this system alone: each child decides by its own playOnAwake when it is enabled.
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    playing_ = emitting_ = false;
    // Unlike Stop, disabling also drops the living particles, so enabling again starts from an
    // empty effect.
    particles_.clear();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime);
}

}  // namespace engine

using engine::ParticleSystem;
RW_COMPONENT(ParticleSystem) {
    r.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("stopAction", &ParticleSystem::stopAction)
        .Property<bool>(
            "enabled", [](const ParticleSystem& p) { return p.enabled(); },
            [](ParticleSystem& p, bool v) { p.set_enabled(v); })
        .Property<bool>(
            "isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); }, nullptr)
        .Property<int>(
            "particleCount", [](const ParticleSystem& p) { return p.particleCount(); }, nullptr)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear);
}
