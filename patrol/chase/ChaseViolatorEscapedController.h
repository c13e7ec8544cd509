// The window of a chase the violator got away from: the patrol car's top speed beside the
// fleeing car's, each with its picture; closing it returns to the patrol road or ends the shift.
#pragma once

#include "ui/PopupController.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class ChaseViolatorEscapedController : public PopupController {
public:
    engine::Ref<engine::Text> playerSpeed, opponentSpeed;
    engine::Ref<engine::Image> playerCar, opponentCar;

    void Start() override;
    void OnCloseClick();

    // After a chase window: the end of the shift when no stops are left, else back to the road.
    static void LeaveChase(PopupGUI* host);
};
