// A trash can at the roadside: catches the cigarette a passing driver throws and catches fire.
#pragma once

#include "platform/object.h"
#include "platform/scene_file.h"

class TrashCanController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> fire;  // hidden until the can burns
    engine::TemplateRef cigar;             // the cigarette thrown in

    static constexpr float kFlightSeconds = 1;
    static constexpr float kSecondsInCan = 2;

    void Awake() override;

    // A cigarette flies from `from` into the can (1 unit above it) in one second and is gone
    // two seconds later.
    void DropCigarettePublic(engine::Vec3 from);
    // The can burns for the rest of the scene.
    void SetOnFire();

    bool onFire() const { return fire && fire->activeSelf(); }

private:
    engine::Coroutine CigaretteFlight(engine::Vec3 from);
};
