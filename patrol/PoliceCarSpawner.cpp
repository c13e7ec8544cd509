// Placing the patrol car: the car in use's model at the patrol spot, its traffic behaviour taken
// off and the patrol behaviour on, moving only sideways, tagged "Police Car", the mobile radar on
// its roof.
#include "patrol/PoliceCarSpawner.h"

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "patrol/PoliceCarController.h"
#include "patrol/RadarController.h"
#include "platform/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/TrafficTags.h"

void PoliceCarSpawner::Awake() {
    if (G::O && G::O->PlayerData && G::O->PlayerData->policeCarData) carID = G::O->PlayerData->policeCarData->car_dict_id;
}

void PoliceCarSpawner::Start() {
    if (!spotName.empty())
        if (engine::GameObject* spot = engine::World::Current().Find(spotName)) {
            transform()->set_position(spot->transform()->position());
            transform()->set_rotation(spot->transform()->rotation());
        }
    if (!G::O || !G::O->Dictionary) return;
    bool exists = false;
    auto row = G::O->Dictionary->GetRowData<DictTypes::police_cars>(carID, exists);
    if (!exists || !row) {
        engine::Log::Error("PoliceCarSpawner: no patrol car " + std::to_string(carID));
        return;
    }
    auto model = engine::Resources::LoadTemplate("Cars/" + row->prefab);
    if (!model) {
        engine::Log::Error("PoliceCarSpawner: no car model 'Cars/" + row->prefab + "'");
        return;
    }
    engine::GameObject* car = engine::Instantiate(*model, transform()->position(), transform()->rotation());
    if (!car) return;
    car_ = car;
    // A model shared with the traffic brings the traffic car's behaviour: it goes.
    if (auto* traffic = car->GetComponent<CarController>()) {
        traffic->SetTutorialHandOnOff(false);
        engine::Destroy(traffic);
    }
    auto* patrol = car->GetComponent<PoliceCarController>();
    if (!patrol) patrol = car->AddComponent<PoliceCarController>();
    patrol->set_enabled(true);
    if (auto* body = car->GetComponent<engine::Rigidbody>())
        body->constraints = engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezePositionZ |
                            engine::RigidbodyConstraints::FreezeRotation;
    car->tag = traffic::kPoliceCarTag;
    FitRadar(car);
}

void PoliceCarSpawner::FitRadar(engine::GameObject* car) {
    auto radar = radarTemplate.Get();
    if (!radar) return;
    engine::Transform* device = car->transform()->Find("RadarDevice");
    engine::GameObject* unit = engine::Instantiate(*radar, car->transform());
    if (!unit) return;
    // The unit sits on the roof where the model has its radar; the device turns to the beam.
    engine::Vec3 roof = device ? device->localPosition : engine::Vec3{0, 1.6f, 0};
    unit->transform()->localPosition = roof;
    if (device) device->localRotation = engine::Quat::Euler(0, kRadarBeamYaw, 0);
    if (engine::Transform* trail = unit->transform()->Find("Trail")) {
        // The beam is measured from just outside the car's body, so that it never sees the car.
        engine::Quat aim = engine::Quat::Euler(kRadarBeamPitch, kRadarBeamYaw, 0);
        trail->localRotation = aim;
        trail->localPosition = aim * engine::Vec3::Forward() * kRadarBeamStart + engine::Vec3{0, 0.15f, 0};
    }
}

RW_COMPONENT(PoliceCarSpawner) {
    r.Field("carID", &PoliceCarSpawner::carID)
        .Field("spotName", &PoliceCarSpawner::spotName)
        .Field("radarTemplate", &PoliceCarSpawner::radarTemplate);
}
