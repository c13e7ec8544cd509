// A particle effect (explosions, splashes, fire). Particles are simulated cheaply on every run,
// windowed or headless: emission, age, motion and death, so isPlaying ends as it would on screen.
//
// Play starts a cycle of `duration` seconds: `burstCount` particles at its start and
// `rateOverTime` per second through it; looping systems start the next cycle. A system plays
// until it was stopped, or its last cycle ended and its last particle died; then `stopAction`
// applies. Play, Stop and Clear act on the child systems too.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/object.h"

namespace engine {

class ParticleSystem : public Behaviour {
public:
    enum class StopAction { None = 0, Disable = 1, Destroy = 2 };

    struct Particle {
        Vec3 position;  // world space
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color;
    };

    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    float gravityModifier = 0;
    float simulationSpeed = 1;
    int maxParticles = 1000;
    float rateOverTime = 10;
    int burstCount = 0;
    float shapeRadius = 1;  // particles start within this sphere and fly outwards
    StopAction stopAction = StopAction::None;

    ParticleSystem();

    void Play();
    // Ends emission at once; the particles alive finish their lives.
    void Stop();
    // Removes every particle now.
    void Clear();
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    // Whether this system or one of its children still plays or has particles.
    bool IsAlive() const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by `seconds` (Update does this with the frame time).
    void Simulate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <class Fn>
    void ForSelfAndChildren(Fn fn);
    void PlaySelf();
    void Finish();

    std::vector<Particle> particles_;
    std::minstd_rand random_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
};

}  // namespace engine
