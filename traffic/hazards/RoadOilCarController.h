// A car skidding on oil: takes the car over as its child, slides on at the car's speed with
// the car turned round and spinning, and blows up with it 1.6 seconds later.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/scene_file.h"

class GameManager;

class RoadOilCarController : public engine::Behaviour {
public:
    engine::Vec3 direction{0, 0, 1};
    float speed = 0;  // world units per second
    engine::TemplateRef explosion;
    engine::Ref<engine::GameObject> child;  // the skidding car
    engine::Ref<GameManager> gameManager;
    std::string skidAnimation = "OilSkid";  // the clip the car plays while it skids

    // Seconds from the spill to the explosion.
    static constexpr float kSecondsToExplosion = 1.6f;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Coroutine BlowUp();
};
