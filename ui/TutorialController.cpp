// The tutorial hints: their texts, the stored steps and the pointer sent on closing.
#include "ui/TutorialController.h"

#include <algorithm>
#include <utility>

#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/animation/animator.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_tree.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"
#include "ui/ShiftFlags.h"
#include "ui/Thing.h"

namespace {
// Shows a numbered hint, records the progress it stands for and, on closing, points the player to
// the next control. UpdateDescription stores the step number and OnClose reads it back to choose
// what to resume, where to send the pointer and whether to mark a car, so the step must be set
// before the window closes. The shift flags raised in Awake stay up until OnClose lowers them.
// Once launched, the pointer runs on its own timers and needs nothing more from the window.
constexpr const char* kTrafficCar = "CarController";

// Every live traffic car of the scenes, in world order.
std::vector<engine::Component*> TutorialTrafficCars() {
    std::vector<engine::Component*> cars;
    // Cars are matched by component name through the world's object list, and dead or inactive
    // objects are left out. The pointers are not owned, and the callers use them at once.
    for (auto& object : engine::World::Current().objects())
        if (object->IsAlive() && object->activeInHierarchy())
            if (engine::Component* car = object->GetComponentByName(kTrafficCar)) cars.push_back(car);
    return cars;
}
// The lowest and highest world y of an element.
std::pair<float, float> TutorialVerticalSpan(const engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    // Starting from a real corner and comparing them all gives the right span even for a rotated
    // or flipped element.
    float low = corners[0].y, high = corners[0].y;
    for (const auto& c : corners) {
        low = std::min(low, c.y);
        high = std::max(high, c.y);
    }
    return {low, high};
}

// A pointer's target inside a scroll view that is scrolled away (the garage's upgrade button
// below the fold) is scrolled into the middle of the view first, so the pointer is seen to land.
void TutorialBringIntoView(engine::GameObject& target) {
    auto* targetRect = target.GetComponent<engine::RectTransform>();
    if (!targetRect) return;
    for (engine::Transform* up = target.transform()->parent(); up; up = up->parent()) {
        auto* scroll = up->gameObject()->GetComponent<engine::ScrollRect>();
        // Ancestors without a vertical scroll view are passed over. The nearest one that has it
        // decides the outcome, and scroll views further out are not touched.
        if (!scroll || !scroll->vertical || !scroll->content) continue;
        engine::RectTransform* view =
            scroll->viewport ? scroll->viewport.Get() : up->gameObject()->GetComponent<engine::RectTransform>();
        if (!view) return;
        const auto [viewLow, viewHigh] = TutorialVerticalSpan(*view);
        const auto [targetLow, targetHigh] = TutorialVerticalSpan(*targetRect);
        // A target that is only partly visible fails this test and is still scrolled.
        if (targetLow >= viewLow && targetHigh <= viewHigh) return;  // in sight already
        const auto [contentLow, contentHigh] = TutorialVerticalSpan(*scroll->content);
        const float room = (contentHigh - contentLow) - (viewHigh - viewLow);
        // Content no taller than the view has nowhere to scroll, and a room of zero would break
        // the division below.
        if (room <= 0) return;
        const float fromBottom = (targetLow + targetHigh) / 2 - contentLow;
        scroll->StopMovement();
        // Zero is the bottom of the content and one the top. With content 1000 high and a view of
        // 400, room is 600, so a target centred 300 above the bottom gives (300 - 200) / 600,
        // about 0.17. One centred at 100 would give a negative value and is clamped to 0.
        scroll->SetVerticalNormalizedPosition(std::clamp((fromBottom - (viewHigh - viewLow) / 2) / room, 0.0f, 1.0f));
        // The target's world position follows the content at once, for the pointer to fly to.
        if (engine::Canvas* root = targetRect->rootCanvas()) engine::UiTree::UpdateLayout(root);
        return;
    }
}
}  // namespace

// Key numbers do not follow step numbers throughout: steps 0 to 2 use help_2 to help_4, while step
// 4 uses help_1. Step 3 has no case and shares the text of step 0.
std::string TutorialController::TextKey(int stepNumber) {
    switch (stepNumber) {
        case 0:
            return "help_2";
        case 1:
            return "help_3";
        case 2:
            return "help_4";
        case 4:
            return "help_1";
        case 5:
            return "help_5";
        case 6:
            return "help_6";
        case 7:
            return "help_7";
        case 8:
            return "help_8";
        default:
            return "help_2";
    }
}

// Steps 6 and 7 both store 4, so the stored value alone cannot tell which of the two was opened.
int TutorialController::MenuStepStored(int stepNumber) {
    switch (stepNumber) {
        case 4:
            return 1;
        case 5:
            return 2;
        case 6:
            return 4;
        case 7:
            return 4;
        default:
            return -1;
    }
}

// These names must match the objects in the scene, because OnClose looks them up by name; on a
// mismatch it logs an error and sends no pointer.
std::string TutorialController::PointerTarget(int stepNumber) {
    switch (stepNumber) {
        case 4:
            return "StartGameProfile";
        case 5:
            return "FineCheckZone_number";
        case 6:
            return "UpgradeButton3";
        case 7:
            return "Tab2";
        default:
            return "";
    }
}

void TutorialController::Awake() {
    if (ui::PatrolShiftRunning()) {
        ui::SetShiftFlag("blockScreenTouches", true);
        ui::SetShiftFlag("gamePaused", true);
    }
}

void TutorialController::UpdateDescriptionText(const std::string& text) {
    if (description) description->text = text;
}

void TutorialController::UpdateDescription(int stepNumber) {
    stepNumberValue = stepNumber;
    UpdateDescriptionText(G::O->L10n->GetText(TextKey(stepNumber)));
    DataManager& metrics = *G::O->Metrics;
    // Patrol hints store a progress value counted from one, so step 0 stores 1 and step 2 stores
    // 3. They return before the menu progress is considered.
    if (stepNumber >= 0 && stepNumber <= 2) {
        metrics.SetVariable("patrol_tutorial_step", stepNumber + 1);
        // This counter grows by one at each opening, whatever the step, so showing the same hint
        // twice counts twice.
        ui::SetShiftNumber("tutorialStep", ui::ShiftNumber("tutorialStep") + 1);
        // The first hint draws 1 or 2 separately for each car, and a 1 turns its hand on.
        if (stepNumber == 0)
            for (engine::Component* car : TutorialTrafficCars())
                engine::CallOperation(car, "SetTutorialHandOnOff",
                                      {engine::Random::RangeInclusive(1, 2) == 1});
        if (stepNumber == 2 && hand) {
            hand->SetActive(true);
            if (auto* animator = hand->GetComponent<engine::Animator>()) animator->CrossFade("Left-Right", 0);
        }
        return;
    }
    if (int stored = MenuStepStored(stepNumber); stored >= 0)
        metrics.SetVariable("menu_tutorial_step", stored);
}

engine::GameObject* TutorialController::SendPointer(engine::GameObject* target) {
    if (!target) return nullptr;
    auto parsed = pointerTemplate.Get();
    // The pointer becomes a sibling of this window, not its child, so it does not hang on the
    // window's own object.
    engine::Transform* parent = transform()->parent();
    if (!parsed) {
        engine::Log::Error("TutorialController: no pointer template '" + pointerTemplate.path + "'");
        return nullptr;
    }
    engine::GameObject* pointer = engine::Instantiate(*parsed, parent);
    pointer->transform()->localPosition = {0, 0, 0};
    pointer->transform()->localScale = {1, 1, 1};
    // As the last sibling it is drawn over the other elements of the same parent.
    pointer->transform()->SetAsLastSibling();
    return pointer;
}

void TutorialController::OnClose() {
    // Members are still read after this call, so Hide must leave the object alive until OnClose
    // returns.
    Hide();
    // The crossroad's own hint (step 8) paused the crossroad, which has no patrol coordinator:
    // its cars could never be started after the hint closed.
    if (ui::PatrolShiftRunning() || stepNumberValue == 8) {
        ui::SetShiftFlag("gamePaused", false);
        ui::SetShiftFlag("blockScreenTouches", false);
    }
    engine::World& world = engine::World::Current();
    const std::string targetName = PointerTarget(stepNumberValue);
    if (!targetName.empty()) {
        engine::GameObject* target = world.Find(targetName);
        // Scrolling moves the target, so this has to come before its position is read for the
        // flight.
        if (target) TutorialBringIntoView(*target);
        if (!target) {
            engine::Log::Error("TutorialController: no object '" + targetName + "' for the pointer");
        } else if (stepNumberValue == 7) {
            engine::GameObject* second = nullptr;
            // The screen is found by an operation it offers, and its field is read as an object
            // path, so no type of that screen is needed here.
            if (engine::Component* screen = ui::AnyWithOperation("tabSelected")) {
                engine::json path = engine::GetField(screen, "targetButtonStep6");
                if (path.is_string()) second = engine::ResolveObjectPath(path.get<std::string>());
            }
            // The second target is checked before the pointer is created, so a failed lookup
            // leaves no idle pointer behind.
            if (!second) {
                engine::Log::Error("TutorialController: the profile screen has no targetButtonStep6");
            } else if (engine::GameObject* pointer = SendPointer(target)) {
                if (auto* thing = pointer->GetComponent<Thing>()) {
                    // Set before the flight starts, because the tap on arrival reads it. Both
                    // positions are taken now, so the pointer does not follow a target that moves
                    // later.
                    thing->clickTab = true;
                    thing->moveToObjects(target->transform()->position(), second->transform()->position(),
                                         kPointerFlight, kPointerFlight);
                }
            }
        } else if (engine::GameObject* pointer = SendPointer(target)) {
            if (auto* thing = pointer->GetComponent<Thing>())
                thing->moveToObject(target->transform()->position(), kPointerFlight);
        }
    }
    if (stepNumberValue == 8)
        for (engine::Component* car : TutorialTrafficCars())
            if (car->gameObject()->name == "Mafia_sedan") {
                // Only the first car of that name in world order gets the hand.
                engine::CallOperation(car, "SetTutorialHandOnOff", {true});
                break;
            }
    // Reached for every step, even after a failed pointer lookup, since the branches above only
    // log.
    if (engine::Component* profile = ui::HubService("PlayerData"))
        engine::CallOperation(profile, "UpdateServerData", {});
}

RW_COMPONENT(TutorialController) {
    r.Base<PopupController>()
        .Field("description", &TutorialController::description)
        .Field("hand", &TutorialController::hand)
        .Field("pointerTemplate", &TutorialController::pointerTemplate)
        .Field("stepNumberValue", &TutorialController::stepNumberValue)
        .Operation("UpdateDescription", 1,
                   [](TutorialController& window, const std::vector<engine::json>& args) -> engine::json {
                       // One operation name serves both forms: a string replaces the text and
                       // leaves the step number as it was, while anything else is read as a step
                       // number.
                       if (args.at(0).is_string())
                           window.UpdateDescriptionText(args.at(0).get<std::string>());
                       else
                           window.UpdateDescription(args.at(0).get<int>());
                       return nullptr;
                   })
        .Operation("OnClose", &TutorialController::OnClose);
}
