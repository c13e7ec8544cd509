// The chase's fire button: it shows the shots left, fires the patrol car's projectile, takes the
// shot from the player's ammunition and cools down for a few seconds with a radial fill. Outside
// a chase the button hides.
#pragma once

#include "platform/object.h"
#include "platform/ui/pointer_events.h"

class PoliceCarController;

namespace engine {
class Image;
class Text;
}  // namespace engine

class FireController : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    engine::Ref<PoliceCarController> policeCar;
    engine::Ref<engine::GameObject> button, buttonGrey;
    engine::Ref<engine::Text> shotsCount;
    engine::Ref<engine::Image> filler;
    int totalShots = 5;
    float timer = 0;
    float waitingTime = 5;
    bool isWaiting = false;

    void Awake() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& data) override;

    void Press();
    // The shots the button can still fire: the player's, and no more than the car carries.
    int ShotsAvailable() const;
    // Draws the button: active, cooling down (grey with the fill) or empty (grey).
    void Refresh();

private:
    PoliceCarController* FindCar();
};
