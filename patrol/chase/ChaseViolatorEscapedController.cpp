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
#include "inspection/CarPictureStage.h"
#include "platform/render/textures.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "ui/PopupGUI.h"

namespace {

// The picture of a patrol car is named after its traffic model, without the "police_" of its prefab.
std::string EscapedPatrolPicture(std::string prefab) {
    // The erased length of 7 is that of "police_", so "police_sedan" gives "Cars/sedan". A prefab
    // without that part keeps its whole name behind "Cars/".
    if (auto at = prefab.find("police_"); at != std::string::npos) prefab.erase(at, 7);
    return "Cars/" + prefab;
}

// The two cars' picture stages stand apart under the road, so that each camera sees one car.
constexpr float kEscapedStageSpacing = 40;
const engine::Color kEscapedPatrolColour{0.965f, 0.953f, 0.925f, 1};   // the patrol livery
const engine::Color kEscapedFleeingColour{0.788f, 0.275f, 0.247f, 1};  // the fleeing car, red

}  // namespace

// Fills the two halves of the window one after the other. Without the dictionary or the texts
// nothing is filled; a missing car row leaves only that car's picture unset, and for the fleeing
// car its speed as well.
void ChaseViolatorEscapedController::Start() {
    if (!G::O || !G::O->Dictionary || !G::O->L10n) return;
    const std::string kmh = G::O->L10n->GetText("kmh");
    // The cast cuts the fraction off and does not round: a top speed of 137.9 is shown as 137.
    if (playerSpeed) playerSpeed->text = std::to_string(static_cast<int>(ChaseManager::PoliceCarTopSpeed())) + " " + kmh;
    // This id belongs to the police_cars table, while the fleeing car's id below belongs to cars,
    // so the two must not be swapped. Row 10 is used when the player has no patrol car data.
    int carID = G::O->PlayerData && G::O->PlayerData->policeCarData ? G::O->PlayerData->policeCarData->car_dict_id : 10;
    bool exists = false;
    if (auto car = G::O->Dictionary->GetRowData<DictTypes::police_cars>(carID, exists); exists && car)
        ShowCar(playerCar, EscapedPatrolPicture(car->prefab), car->prefab, kEscapedPatrolColour, 0);
    // The speed shown for the fleeing car is the one in its row, not a speed measured in the
    // chase. Row 1 is used only when there are no Variables at all.
    int fleeingID = G::O->Variables ? G::O->Variables->lastActiveCarDictID : 1;
    if (auto car = G::O->Dictionary->GetRowData<DictTypes::cars>(fleeingID, exists); exists && car) {
        if (opponentSpeed) opponentSpeed->text = std::to_string(car->speed) + " " + kmh;
        ShowCar(opponentCar, "Cars/" + car->prefab, car->prefab, kEscapedFleeingColour, kEscapedStageSpacing);
    }
}

// Gives the image its texture by name first, and only then decides whether a picture stage has to
// be built to render under that name.
void ChaseViolatorEscapedController::ShowCar(const engine::Ref<engine::RawImage>& image, const std::string& picture,
                                             const std::string& prefab, engine::Color colour, float stageOffset) {
    if (!image) return;
    image->texture = picture;
    // A picture of that name that is no rendered one is shown as it is.
    const engine::TextureImage* existing = engine::Textures::Find(picture);
    // A render target of that name does not end the method: a stage is built for it again, since
    // its contents come from a stage and not from a stored picture.
    if (existing && !existing->renderTarget) return;
    if (engine::GameObject* stage = CarPictureStage::Build(prefab, colour, picture)) {
        // The offset is added to the place Build chose, so the patrol car's stage stays there and
        // the fleeing car's moves 40 along x. The stage is then remembered for OnDestroy to
        // remove.
        stage->transform()->set_position(stage->transform()->position() + engine::Vec3{stageOffset, 0, 0});
        stages_.emplace_back(stage);
    }
}

// The stages are objects of their own, so they are destroyed here together with the window. Each
// reference is tested first, as its stage may already be gone.
void ChaseViolatorEscapedController::OnDestroy() {
    for (auto& stage : stages_)
        if (stage) engine::Destroy(stage.Get());
    stages_.clear();
    PopupController::OnDestroy();
}

// Static, so that the wreck window can leave in the same way. With no stops left the host decides
// about the day's end and no scene is loaded here; without player data the road is loaded.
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
