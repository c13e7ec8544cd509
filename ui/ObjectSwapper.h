// The document-block switcher of the stop window: turns the block over to the taxi licence,
// the car documents or the cargo papers (the clips bring the block to the front halfway).
#pragma once

#include "platform/object.h"

namespace engine {
class Animator;
}

class ObjectSwapper : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> TaxiBlock, CarBlock, CargoBlock;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> parent;  // the stop window; its claims are made here

    void SwitchTaxi();
    void SwitchCar();
    void SwitchCargo();
    void AnimateCargo();
    void AnimateTaxi();
    void AnimateDocs();

private:
    void Rewind();
    void Play(const char* state);
};
