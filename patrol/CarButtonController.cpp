// The steering buttons' presses, looks and the throttle's blinking.
#include "patrol/CarButtonController.h"

#include "patrol/PatrolChaseLink.h"
#include "patrol/PoliceCarController.h"
#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "traffic/TrafficTags.h"

namespace {

// Turns touches into a held flag that is passed to the patrol car on each update, and keeps the
// button's look in step with it. Press and release go through SetLook, which also decides when
// blinking may start or must end. The blinking coroutine and SetLook share `isBlinking`: the
// coroutine runs while it is set, and the "not_pressed" look clears it.
void ButtonShow(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (o && o->activeSelf() != shown) o->SetActive(shown);
}

// The opacity of a part: its opacity group's, or its graphic's colour.
void ButtonOpacity(const engine::Ref<engine::GameObject>& o, float alpha) {
    if (!o) return;
    // An opacity group takes precedence, because it fades the children too; a graphic's alpha
    // affects that graphic alone.
    if (auto* group = o->GetComponent<engine::CanvasGroup>()) {
        group->alpha = alpha;
        return;
    }
    if (auto* graphic = o->GetComponent<engine::Graphic>()) graphic->color.a = alpha;
}

}  // namespace

void CarButtonController::Awake() {
    if (!PatrolChaseLink::InChase()) {
        ButtonShow(glow, false);
        if (accelerationButton) ButtonShow(inactive, false);
        gameObject()->SetActive(false);
        return;
    }
    SetLook("not_pressed");
}

void CarButtonController::Update() {
    // The two ButtonType enums are converted by number, so their values must stay aligned.
    if (buttonPressed && policeCar) policeCar->OnCarButton(static_cast<PoliceCarController::ButtonType>(buttonType));
}

void CarButtonController::OnPointerDown(engine::PointerEventData&) {
    // The car is looked up on a press and then kept; if the reference is empty, the next press
    // searches again.
    if (!policeCar)
        if (engine::GameObject* car = engine::World::Current().FindWithTag(traffic::kPoliceCarTag))
            policeCar = car->GetComponent<PoliceCarController>();
    buttonPressed = true;
    SetLook("pressed");
}

void CarButtonController::OnPointerUp(engine::PointerEventData&) {
    // With the flag cleared, Update no longer sets the direction that the release call resets.
    buttonPressed = false;
    if (policeCar) policeCar->OnCarButtonReleased(static_cast<PoliceCarController::ButtonType>(buttonType));
    SetLook("not_pressed");
}

void CarButtonController::ShowLimited(bool limited) {
    if (!accelerationButton) return;
    // The active part is hidden by opacity and stays an active object, whereas the inactive part
    // is really switched on and off.
    ButtonOpacity(activeObj, limited ? 0.0f : 1.0f);
    ButtonShow(inactive, limited);
}

void CarButtonController::SetLook(const std::string& look) {
    if (look == "pressed") {
        // A press does not interrupt the blinking; only "not_pressed" ends it.
        if (isBlinking) return;
        ButtonShow(glow, true);
        ShowLimited(false);
    } else if (look == "not_pressed") {
        isBlinking = false;
        ButtonShow(glow, false);
        ShowLimited(false);
    } else if (look == "limited") {
        ButtonShow(glow, false);
        ShowLimited(true);
    }
}

void CarButtonController::MaxSpeedReached() {
    if (isBlinking) return;
    // Set before the coroutine starts, since its loop tests the flag. It also turns repeated calls
    // at top speed into no-ops.
    isBlinking = true;
    StartCoroutine(Blinking());
}

// Starts with the limited look and swaps every 0.5 s, so a full blink takes one second. After a
// release the loop ends when its wait is over, without touching the look again.
engine::Coroutine CarButtonController::Blinking() {
    bool limited = true;
    while (isBlinking) {
        ShowLimited(limited);
        limited = !limited;
        co_await engine::Seconds(kBlinkHalfPeriod);
    }
}

RW_COMPONENT(CarButtonController) {
    r.Property<int>("buttonType", [](const CarButtonController& c) { return static_cast<int>(c.buttonType); },
                    [](CarButtonController& c, int v) { c.buttonType = static_cast<CarButtonController::ButtonType>(v); })
        .Field("accelerationButton", &CarButtonController::accelerationButton)
        .Field("glow", &CarButtonController::glow)
        .Field("activeObj", &CarButtonController::activeObj)
        .Field("inactive", &CarButtonController::inactive)
        .Field("buttonPressed", &CarButtonController::buttonPressed)
        .Field("isBlinking", &CarButtonController::isBlinking)
        .Operation("SetLook", &CarButtonController::SetLook)
        .Operation("MaxSpeedReached", &CarButtonController::MaxSpeedReached);
}
