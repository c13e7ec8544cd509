// One of the chase's four steering buttons (left, right, throttle, brake): while it is held it
// tells the patrol car every frame; the throttle button blinks its "limited" look once the top
// speed is reached, until it is let go. Outside a chase the button hides.
#pragma once

#include <string>

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"

class PoliceCarController;

class CarButtonController : public engine::Behaviour,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler {
public:
    enum class ButtonType { Left = 0, Right = 1, Throttle = 2, Break = 3 };

    ButtonType buttonType = ButtonType::Right;
    bool accelerationButton = false;
    engine::Ref<engine::GameObject> glow, activeObj, inactive;
    engine::Ref<PoliceCarController> policeCar;
    bool buttonPressed = false;
    bool isBlinking = false;

    void Awake() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

    // "pressed", "not_pressed" or "limited".
    void SetLook(const std::string& look);
    void MaxSpeedReached();

    static constexpr float kBlinkHalfPeriod = 0.5f;

private:
    engine::Coroutine Blinking();
    void ShowLimited(bool limited);
};
