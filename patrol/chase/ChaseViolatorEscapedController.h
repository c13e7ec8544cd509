// The window of a chase the violator got away from: the patrol car's top speed beside the
// fleeing car's, each with its picture; closing it returns to the patrol road or ends the shift.
#pragma once

#include <string>
#include <vector>

#include "ui/PopupController.h"

namespace engine {
class Text;
class RawImage;
}  // namespace engine

class ChaseViolatorEscapedController : public PopupController {
public:
    engine::Ref<engine::Text> playerSpeed, opponentSpeed;
    engine::Ref<engine::RawImage> playerCar, opponentCar;  // pictures rendered from the cars' models

    void Start() override;
    void OnDestroy() override;
    void OnCloseClick();

    // After a chase window: the end of the shift when no stops are left, else back to the road.
    static void LeaveChase(PopupGUI* host);

private:
    void ShowCar(const engine::Ref<engine::RawImage>& image, const std::string& picture, const std::string& prefab,
                 engine::Color colour, float stageOffset);
    std::vector<engine::Ref<engine::GameObject>> stages_;
};
