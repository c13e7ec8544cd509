// The stationary roadside cameras of a road, with their shared countdown: when it runs out the
// cameras look in turn until one of them sees a car, which restarts the countdown. Built at the
// road layout's camera spots when the scene names no cameras itself.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene_file.h"

class RadarController;

namespace engine {
class Text;
}

class RadarPackController : public engine::Behaviour {
public:
    std::vector<engine::Ref<RadarController>> radars;
    float delay = 5;
    float currentDelay = 1;
    engine::Ref<engine::Text> timer;
    engine::Ref<engine::GameObject> timerGroup;
    // The cameras built at the layout's spots of this name, and the countdown above the first.
    std::string spotName = "Camera";
    engine::TemplateRef cameraTemplate{"Road management/RoadsideCamera"};
    engine::TemplateRef countdownTemplate{"Road management/CameraCountdown"};

    void Awake() override;
    void Start() override;
    void Update() override;

    void UpdateDelay(bool isInit);
    // Hides the pack with its countdown (its cameras are not installed).
    void Hide();
    // How many times the countdown was restarted (a camera measured a car, or set-up).
    int restarts() const { return restarts_; }

private:
    void BuildAtSpots();
    void ShowCountdown(float seconds);
    int restarts_ = 0;
    int shownSeconds_ = -1;
};
