// The car remover at each end of a road.
#include "traffic/CarRemover.h"

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "foundation/Variables.h"
#include "platform/physics/collider.h"
#include "platform/reflection.h"
#include "platform/scene_manager.h"
#include "traffic/CarController.h"
#include "traffic/CarSpawner.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "ui/PopupGUI.h"

// Settles what an object's exit means for the game, then destroys it. The collider may belong to a
// child part, so the tag checks and the destruction work on the root of its hierarchy. A fleeing
// car not yet caught ends the chase, and a police car loads the chase scene matched to the active
// patrol scene.
void CarRemover::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* entered = other.gameObject();
    if (!entered) return;
    entered = entered->transform()->root()->gameObject();
    if (entered->CompareTag(traffic::kCarTag)) {
        auto* car = entered->GetComponent<CarController>();
        if (car && car->chaseModeViolator() && !car->isCatched) {
            if (G::O && G::O->Variables) G::O->Variables->distanceToTarget = -1;
            if (G::O && G::O->popupGUI) G::O->popupGUI->ChaseViolatorEscapedPopup();
            // From here CarController::Update returns at once, so the cars stop; the spawner
            // switch below is static and halts every lane.
            GameManager::chaseEnded = true;
            GameManager::blockScreenTouches = true;
            CarSpawner::set_generateCars(false);
        }
    } else if (entered->CompareTag(traffic::kPoliceCarTag)) {
        std::string chaseScene;
        if (G::O && G::O->Dictionary)
            if (engine::Scene* active = engine::SceneManager::GetActiveScene())
                if (auto row = G::O->Dictionary->Find<DictTypes::scene_matching>(
                        [&](const DictTypes::scene_matching& m) { return m.patrol_scene == active->name; }))
                    chaseScene = row->chase_scene;
        if (G::O && G::O->SceneLoader) G::O->SceneLoader->Load(chaseScene);
    }
    // Reached after either branch, and for objects with neither tag.
    engine::Destroy(entered);
}

RW_COMPONENT(CarRemover) {}
