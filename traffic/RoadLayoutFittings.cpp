// The road layout's working roadside props: street lamps get their switch, trash cans their
// fire and cigarette, and the road gets its speed-limit sign.
#include "platform/log.h"
#include "platform/scene_file.h"
#include "traffic/RoadLayout.h"
#include "traffic/TrafficTags.h"
#include "traffic/hazards/StreetLightController.h"
#include "traffic/hazards/TrashCanController.h"
#include "traffic/props/RoadProp.h"

namespace {

constexpr const char* kFittingFire = "Road management/FX/Fire";
constexpr const char* kFittingCigarette = "Road management/Cigarette";
constexpr const char* kFittingSpeedSign = "Road management/SpeedSign";
constexpr float kFittingFireHeight = 0.95f;  // on the can's lid
constexpr float kFittingSignFromEdge = 1.0f;

}  // namespace

void RoadLayout::FitRoadsideProps(engine::Transform* built) {
    FitStreetLamps(built);
    FitTrashCans(built);
    PlaceSpeedSign(built);
}

void RoadLayout::FitStreetLamps(engine::Transform* built) {
    // Lamps placed as roadside props are fitted as they are placed; this catches any other.
    for (RoadProp* prop : built->gameObject()->GetComponentsInChildren<RoadProp>(true))
        if (prop->kind() == "lamp_post") StreetLightController::Fit(prop->gameObject());
}

void RoadLayout::FitTrashCans(engine::Transform* built) {
    auto fireTemplate = engine::Resources::LoadTemplate(kFittingFire);
    for (engine::Transform* zone : built->children()) {
        for (engine::Transform* child : zone->children()) {
            engine::GameObject* can = child->gameObject();
            if (!can->CompareTag(traffic::kTrashCanTag) || can->GetComponent<TrashCanController>()) continue;
            engine::GameObject* fire = nullptr;
            if (fireTemplate) {
                fire = engine::Instantiate(*fireTemplate, can->transform());
                fire->transform()->localPosition = {0, kFittingFireHeight, 0};
                fire->SetActive(false);
            }
            auto* controller = can->AddComponent<TrashCanController>();
            controller->fire = fire;
            controller->cigar.path = kFittingCigarette;
        }
    }
}

void RoadLayout::PlaceSpeedSign(engine::Transform* built) {
    auto sign = engine::Resources::LoadTemplate(kFittingSpeedSign);
    if (!sign) {
        engine::Log::Error("RoadLayout: no speed sign template '" + std::string(kFittingSpeedSign) + "'");
        return;
    }
    // It faces the traffic of the passing lanes (and the patrol car behind it).
    engine::GameObject* o = engine::Instantiate(
        *sign, {RightEdge() + kFittingSignFromEdge, RoadsideLift(), speedSignZ}, engine::Quat{}, built);
    o->name = "SpeedSign";
}
