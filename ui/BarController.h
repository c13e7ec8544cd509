// The top bar of a shift: money, fines, stops and the karma marker, and on the crossroad bar the
// passed-cars progress and the countdown that ends the crossroad shift.
#pragma once

#include "platform/object.h"

struct ShiftCounters;

namespace engine {
class Text;
class Image;
class Animator;
}  // namespace engine

class BarController : public engine::Behaviour {
public:
    engine::Ref<engine::Text> moneyValue, finesValue, stopsValue, trafficCurrent, trafficLimit, timerValue;
    engine::Ref<engine::Transform> statusArrow;  // the karma marker
    engine::Ref<engine::Transform> trafficArrow;
    engine::Ref<engine::Animator> karmaBlock;
    engine::Ref<engine::GameObject> angel, demon;  // where the shift's karma icons fly to
    engine::Ref<engine::Image> trafficProgress;    // only on the crossroad bar
    bool isTraffic = false;                        // this is the crossroad bar
    float timeLeft = 100;
    int timeLeftInt = 100;

    // Redraws from the profile's counters (nothing while there is no profile).
    void updateBar(bool bounceKarma);
    // Redraws from the given counters.
    void Draw(const ShiftCounters& counters, bool bounceKarma);

    void Start() override;
    void Update() override;

    // The y of both markers.
    static constexpr float kMarkerY = 1.1737f;

private:
    bool counting_ = false;
};
