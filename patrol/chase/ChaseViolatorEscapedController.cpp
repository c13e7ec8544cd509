// The escaped-violator window.
#include "patrol/chase/ChaseViolatorEscapedController.h"

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "foundation/Variables.h"
#include "inspection/CarStopPopup.h"
#include "patrol/chase/ChaseManager.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/PopupGUI.h"

namespace {

// The picture of a patrol car is its traffic model's, without the "police_" of its prefab.
std::string EscapedPatrolPicture(std::string prefab) {
    if (auto at = prefab.find("police_"); at != std::string::npos) prefab.erase(at, 7);
    return "Cars/" + prefab;
}

}  // namespace

void ChaseViolatorEscapedController::Start() {
    if (!G::O || !G::O->Dictionary || !G::O->L10n) return;
    const std::string kmh = G::O->L10n->GetText("kmh");
    if (playerSpeed) playerSpeed->text = std::to_string(static_cast<int>(ChaseManager::PoliceCarTopSpeed())) + " " + kmh;
    int carID = G::O->PlayerData && G::O->PlayerData->policeCarData ? G::O->PlayerData->policeCarData->car_dict_id : 10;
    bool exists = false;
    if (auto car = G::O->Dictionary->GetRowData<DictTypes::police_cars>(carID, exists); exists && car && playerCar)
        playerCar->sprite = EscapedPatrolPicture(car->prefab);
    int fleeingID = G::O->Variables ? G::O->Variables->lastActiveCarDictID : 1;
    if (auto car = G::O->Dictionary->GetRowData<DictTypes::cars>(fleeingID, exists); exists && car) {
        if (opponentSpeed) opponentSpeed->text = std::to_string(car->speed) + " " + kmh;
        if (opponentCar) opponentCar->sprite = "Cars/" + car->prefab;
    }
}

void ChaseViolatorEscapedController::LeaveChase(PopupGUI* host) {
    if (G::O && G::O->PlayerData && G::O->PlayerData->stops <= 0) {
        if (host) host->checkDayOver();
        return;
    }
    if (G::O && G::O->SceneLoader) G::O->SceneLoader->Load(CarStopPopup::RoadSceneName());
}

void ChaseViolatorEscapedController::OnCloseClick() {
    Hide();
    LeaveChase(popupGUI.Get());
}

RW_COMPONENT(ChaseViolatorEscapedController) {
    r.Base<PopupController>()
        .Field("playerSpeed", &ChaseViolatorEscapedController::playerSpeed)
        .Field("opponentSpeed", &ChaseViolatorEscapedController::opponentSpeed)
        .Field("playerCar", &ChaseViolatorEscapedController::playerCar)
        .Field("opponentCar", &ChaseViolatorEscapedController::opponentCar)
        .Operation("OnCloseClick", &ChaseViolatorEscapedController::OnCloseClick);
}
