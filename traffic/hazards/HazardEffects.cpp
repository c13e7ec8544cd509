// The coordinator lookup, karma reports and one-shot effects of the road hazards.
#include "traffic/hazards/HazardEffects.h"

#include "platform/log.h"
#include "platform/render/particle_system.h"
#include "traffic/GameManager.h"

namespace hazards {

// Gives the road hazards one way to reach the scene's GameManager, send it a karma change and
// spawn a tagged effect. The karma and effect helpers do nothing when there is no manager or no
// effect set, so the hazards call them without checking first.
GameManager* FindGameManager() {
    return engine::World::Current().FindObjectOfType<GameManager>();
}

void AnimateKarmaAbove(GameManager* gameManager, engine::Vec3 position, int karmaValue) {
    if (!gameManager) return;
    gameManager->AnimateKarmaPublic(position + engine::Vec3::Up() * kKarmaRise, karmaValue);
}

engine::GameObject* PlayEffect(const engine::TemplateRef& effect, engine::Vec3 position) {
    if (!effect) return nullptr;
    auto t = effect.Get();
    if (!t) {
        engine::Log::Error("hazards: no effect template '" + effect.path + "'");
        return nullptr;
    }
    // The effect gets no parent, so it stays when the hazard that asked for it destroys itself
    // right afterwards.
    engine::GameObject* o = engine::Instantiate(*t, position, engine::Quat{});
    if (!o) return nullptr;
    o->tag = kEffectTag;
    if (auto* particles = o->GetComponent<engine::ParticleSystem>()) particles->Play();
    return o;
}

}  // namespace hazards
