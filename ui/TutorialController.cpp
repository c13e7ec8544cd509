// The tutorial hints: their texts, the stored steps and the pointer sent on closing.
#include "ui/TutorialController.h"

#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/animation/animator.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"
#include "ui/ShiftFlags.h"
#include "ui/Thing.h"

namespace {
constexpr const char* kTrafficCar = "CarController";

// Every live traffic car of the scenes, in world order.
std::vector<engine::Component*> TutorialTrafficCars() {
    std::vector<engine::Component*> cars;
    for (auto& object : engine::World::Current().objects())
        if (object->IsAlive() && object->activeInHierarchy())
            if (engine::Component* car = object->GetComponentByName(kTrafficCar)) cars.push_back(car);
    return cars;
}
}  // namespace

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
    if (stepNumber >= 0 && stepNumber <= 2) {
        metrics.SetVariable("patrol_tutorial_step", stepNumber + 1);
        ui::SetShiftNumber("tutorialStep", ui::ShiftNumber("tutorialStep") + 1);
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
    engine::Transform* parent = transform()->parent();
    if (!parsed) {
        engine::Log::Error("TutorialController: no pointer template '" + pointerTemplate.path + "'");
        return nullptr;
    }
    engine::GameObject* pointer = engine::Instantiate(*parsed, parent);
    pointer->transform()->localPosition = {0, 0, 0};
    pointer->transform()->localScale = {1, 1, 1};
    pointer->transform()->SetAsLastSibling();
    return pointer;
}

void TutorialController::OnClose() {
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
        if (!target) {
            engine::Log::Error("TutorialController: no object '" + targetName + "' for the pointer");
        } else if (stepNumberValue == 7) {
            engine::GameObject* second = nullptr;
            if (engine::Component* screen = ui::AnyWithOperation("tabSelected")) {
                engine::json path = engine::GetField(screen, "targetButtonStep6");
                if (path.is_string()) second = engine::ResolveObjectPath(path.get<std::string>());
            }
            if (!second) {
                engine::Log::Error("TutorialController: the profile screen has no targetButtonStep6");
            } else if (engine::GameObject* pointer = SendPointer(target)) {
                if (auto* thing = pointer->GetComponent<Thing>()) {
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
                engine::CallOperation(car, "SetTutorialHandOnOff", {true});
                break;
            }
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
                       if (args.at(0).is_string())
                           window.UpdateDescriptionText(args.at(0).get<std::string>());
                       else
                           window.UpdateDescription(args.at(0).get<int>());
                       return nullptr;
                   })
        .Operation("OnClose", &TutorialController::OnClose);
}
