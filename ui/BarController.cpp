// Drawing the shift's top bar from the profile's counters.
#include "ui/BarController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"
#include "ui/NumberFormat.h"
#include "ui/ShiftCounters.h"

namespace {

// Labels are optional: a bar that lacks one skips it.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// The whole number nearest to t; halves go to the even neighbour, as the engine's rounding does.
int Nearest(float t) {
    return static_cast<int>(std::nearbyint(t));
}

// 125 gives "02:05". Meant for zero and up; Update doesn't pass negative seconds.
std::string MinutesAndSeconds(int seconds) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", seconds / 60, seconds % 60);
    return buffer;
}

}  // namespace

void BarController::updateBar(bool bounceKarma) {
    if (auto counters = ShiftCounters::Read()) Draw(*counters, bounceKarma);
}

// Draws the counters common to both bars first, then goes on to the crossroad part only if the bar
// has a `trafficProgress` image.
void BarController::Draw(const ShiftCounters& c, bool bounceKarma) {
    SetText(moneyValue, ui::GroupedNumber(c.moneyPatrol));
    SetText(stopsValue, std::to_string(c.stops));
    SetText(finesValue,
            "<color=#FFFFFF>" + std::to_string(c.fines) + "</color> / " + std::to_string(c.finesLimit));
    if (statusArrow) statusArrow->localPosition = {c.karma * 10.0f, kMarkerY, 0};
    if (bounceKarma && karmaBlock) {
        karmaBlock->Rebind();
        karmaBlock->Play("TopBarBounce");
    }
    if (!trafficProgress) return;
    // Without a limit there is nothing to divide by: the fill and its arrow stay as they were,
    // while the texts below are still written.
    if (c.trafficLimit > 0) {
        float fill = std::min(static_cast<float>(c.totalMissed) / static_cast<float>(c.trafficLimit), 1.0f);
        trafficProgress->fillAmount = fill;
        // The arrow runs along a track centred on 0, 380 wide on the crossroad bar and 716
        // otherwise. A quarter full puts it at 95 - 190 = -95, or at 179 - 358 = -179.
        float x = isTraffic ? fill * 380 - 190 : fill * 716 - 358;
        if (trafficArrow) trafficArrow->localPosition = {x, kMarkerY, 0};
    }
    SetText(trafficLimit, std::to_string(c.trafficLimit));
    SetText(trafficCurrent, std::to_string(c.totalMissed));
    // Replaces the patrol money written at the top, so this has to come after it: 15 cars show
    // 300. The LL makes the product 64-bit.
    SetText(moneyValue, ui::GroupedNumber(20LL * c.totalMissed));
}

// The random length overrides any `timeLeft` set beforehand. `timeLeftInt` is rounded the same way
// as in Update, so the timer text is first written when the rounded second changes.
void BarController::Start() {
    if (!isTraffic) return;
    timeLeft = engine::Random::Range(120.0f, 300.0f);
    timeLeftInt = Nearest(timeLeft);
    counting_ = true;
}

void BarController::Update() {
    if (!counting_) return;
    timeLeft -= engine::Time::deltaTime;
    int shown = Nearest(timeLeft);
    // What follows runs once per change of the rounded second, not once per frame, so the phone
    // buzzes in separate pulses near the end.
    if (shown == timeLeftInt) return;
    timeLeftInt = shown;
    // With short frames the text reaches 00:00 at 0.5 s left, when the countdown isn't over yet.
    // The next change is to -1, just past -0.5 s; that one ends the countdown and must not be
    // printed.
    if (shown >= 0) SetText(timerValue, MinutesAndSeconds(shown));
    if (timeLeft <= 5) engine::Device::Vibrate();
    if (timeLeft <= 0) {
        // Cleared before the call, so the time-out is reported only once. The manager is found by
        // its operation's name, which keeps its type out of this code.
        counting_ = false;
        if (engine::Component* manager = ui::AnyWithOperation("CrossroadTimeOut"))
            engine::CallOperation(manager, "CrossroadTimeOut", {});
        else
            engine::Log::Error("the crossroad countdown ran out with no crossroad manager in the scene");
    }
}

// `counting_` isn't registered: only Start sets it, and only on the crossroad bar.
RW_COMPONENT(BarController) {
    r.Field("moneyValue", &BarController::moneyValue)
        .Field("finesValue", &BarController::finesValue)
        .Field("stopsValue", &BarController::stopsValue)
        .Field("trafficCurrent", &BarController::trafficCurrent)
        .Field("trafficLimit", &BarController::trafficLimit)
        .Field("timerValue", &BarController::timerValue)
        .Field("statusArrow", &BarController::statusArrow)
        .Field("trafficArrow", &BarController::trafficArrow)
        .Field("karmaBlock", &BarController::karmaBlock)
        .Field("angel", &BarController::angel)
        .Field("demon", &BarController::demon)
        .Field("trafficProgress", &BarController::trafficProgress)
        .Field("isTraffic", &BarController::isTraffic)
        .Field("timeLeft", &BarController::timeLeft)
        .Field("timeLeftInt", &BarController::timeLeftInt)
        .Operation("updateBar", &BarController::updateBar);
}
