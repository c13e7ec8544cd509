// A lane's spawner: timers and modes, the driver and car choice, the road violations rolled for
// the car, and the car's creation on the lane.
#include "traffic/CarSpawner.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"

// Counts down to a lane's next car, by time in ordinary traffic and by distance travelled in a
// chase, and creates it at the spawner's own pose. The driver kind is chosen one car ahead:
// SpawnCar uses up the flags, then GenerateNewDriver or CrossroadsGenerate sets them and the wait
// for the next car. These statics are shared by all lanes. Awake resets generateCars_ and
// chaseMode but not chaseV2, so chaseMode has to be switched on after the Awakes, and before Start
// if Start's chase setup is to run.
bool CarSpawner::generateCars_ = true;
bool CarSpawner::chaseMode = false;
bool CarSpawner::chaseV2 = false;

namespace {

constexpr int kBusType = 12;
constexpr int kBusLaneFine = 37;
constexpr int kDropOffFine = 38;
constexpr int kTrashCanFine = 39;
constexpr int kCarTypeCount = 12;

// The highest roll that still gives each car type, per driver kind (0: never that type).
struct CarTypeBands {
    std::array<int, kCarTypeCount> regular, speeding, line;
};
// The bands are cumulative and must rise, zeros aside: a type's share is the distance from the
// nonzero value before it. In the last row type 4 takes rolls 16 to 25 and type 3 none. Each row
// reaches 100, so a roll from 1 to 100 finds a type.
constexpr CarTypeBands kSpawnerTypeBands{
    {5, 25, 35, 50, 60, 70, 75, 85, 95, 96, 97, 100},
    {15, 25, 30, 40, 41, 61, 62, 87, 97, 98, 99, 100},
    {10, 15, 0, 25, 0, 55, 0, 85, 95, 100, 0, 0},
};

// Missing game data or a missing row counts as a chance of 0.
int SpawnerFineChance(int fineID) {
    if (!G::O || !G::O->Dictionary) return 0;
    bool exists = false;
    auto row = G::O->Dictionary->GetRowData<DictTypes::fines>(fineID, exists);
    return exists && row ? row->chance : 0;
}

bool SpawnerTypeIn(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Shared by all lanes and not reset here, so each spawned car gets its own number for spawnOrder
// and for its object name.
int SpawnerCarCounter = 0;

// The traffic car of a prefab. The police cars of the traffic share their prefab names with the
// player's patrol cars, whose templates are patrol cars; for them the traffic car's base takes
// the same model, as the car templates compose it.
std::shared_ptr<const engine::Template> SpawnerTrafficCar(const std::string& prefab) {
    auto t = engine::Resources::LoadTemplate("Cars/" + prefab);
    // A missing template comes back as null, which SpawnCar logs; one already tagged as a traffic
    // car needs no composing.
    if (!t || t->root().value("tag", std::string()) == traffic::kCarTag) return t;
    // Composed templates are kept by prefab name, so each is put together once and then shared by
    // later cars.
    static std::map<std::string, std::shared_ptr<const engine::Template>> composed;
    if (auto it = composed.find(prefab); it != composed.end()) return it->second;
    auto base = engine::Resources::LoadTemplate("Cars/Car");
    if (!base) return nullptr;
    engine::json root = base->root();
    root["name"] = prefab;
    engine::json components = engine::json::array();
    // Only the CarModel entries are taken from the prefab's own template, and they go in front of
    // the base's components. The tag and everything else in the root stay the base's, which is
    // what makes the result a traffic car.
    for (auto& c : t->root().value("components", engine::json::array()))
        if (c.value("type", std::string()) == "CarModel") components.push_back(c);
    for (auto& c : root.value("components", engine::json::array())) components.push_back(c);
    root["components"] = components;
    auto made = std::make_shared<const engine::Template>("Cars/" + prefab, root);
    composed[prefab] = made;
    return made;
}

}  // namespace

// The first nonzero band not below the roll wins: a regular roll of 60 passes 50 and stops at type
// 5. The regular flag goes before the speeding one, and with neither set the line bands apply. A
// roll above the last band gives 0, which is no car type.
int CarSpawner::CarTypeForRoll(int roll, bool regular, bool speeding) {
    const auto& bands = regular ? kSpawnerTypeBands.regular : speeding ? kSpawnerTypeBands.speeding : kSpawnerTypeBands.line;
    for (int i = 0; i < kCarTypeCount; ++i)
        if (bands[static_cast<size_t>(i)] != 0 && roll <= bands[static_cast<size_t>(i)]) return i + 1;
    return 0;
}

void CarSpawner::Awake() {
    // Without settings the three factors keep the values the component already has.
    if (G::O && G::O->Settings) {
        regularDelayMod = G::O->Settings->regularMod;
        nightDelayMod = G::O->Settings->nightMod;
        rushHourDelayMod = G::O->Settings->rushHourMod;
    }
    // Night traffic in daylight and regular traffic at night, as the game has always run it.
    operationMode = OperationMode::Regular;
    if (GameManager::isDayLight) operationMode = OperationMode::Night;
    generateCars_ = true;
    chaseMode = false;
    float maxDelay0 = G::O && G::O->Settings ? G::O->Settings->trafficMaxDelay : 4;
    // A random first wait keeps the lanes from all releasing a car at the same moment.
    timeLeft = isCrossroadMode ? engine::Random::Range(startMinDelay, startMaxDelay) : engine::Random::Range(0.0f, maxDelay0);
    // The first car is spawned before any driver has been rolled, so its kind is fixed here.
    regularDriver = true;
    speedingDriver = false;
    lineDriver = false;
}

void CarSpawner::Start() {
    if (chaseV2) passingLane = passingLaneV2;
    int lane = ActiveLineNumber();
    // Every lane widens the shared range by its own number. CarController compares its lineNumber
    // with these limits to tell whether a lane lies to its left or right, and SpawnCar takes the
    // highest number as the lane where cars may pull over.
    GameManager::minLineNumber = std::min(GameManager::minLineNumber, lane);
    GameManager::maxLineNumber = std::max(GameManager::maxLineNumber, lane);
    // Copied to each spawned car, where it lets a speeding driver in lane 1 consider overtaking
    // through the lane on its left.
    if (!passingLane) GameManager::isOppositeLane = true;
    if (chaseMode) {
        // One of four equally likely values, so about a quarter of the lanes have their first car
        // moved along the road by SpawnCar; the others begin with a random distance to cover.
        if (engine::Random::RangeInclusive(0, 3) == 1) {
            chaseModeFirstCarGenerate = true;
            timeLeft = 0;
        } else {
            distanceToNextCar = engine::Random::Range(0.0f, 250.0f);
        }
    }
    // The switch is static, so one lane reaching this stops them all. It has to come after Awake,
    // which turns it on.
    if (GameManager::tutorialStep == 2) generateCars_ = false;
}

void CarSpawner::Update() {
    if (GameManager::gamePaused || !generateCars_) return;
    if (chaseMode) {
        float speedMod = G::O && G::O->Settings ? G::O->Settings->speedMod : 6;
        // The factor 1000 / 3600 turns km/h into metres per second. With a move speed of 10 and a
        // speedMod of 6 that is 60 km/h, about 16.7 a second, so a distance of 150 is used up in 9
        // seconds.
        distanceToNextCar -= GameManager::globalMoveSpeed * speedMod * 1000 / 3600 * engine::Time::deltaTime;
        // While the place is taken the driver already rolled is kept, and the spawner asks again
        // later.
        if (distanceToNextCar <= 0 && CheckPossibilityToSpawnCar()) {
            SpawnCar();
            GenerateNewDriver();
        }
        return;
    }
    timeLeft -= engine::Time::deltaTime;
    if (timeLeft > 0) return;
    // SpawnCar must run before the next driver is rolled, since it reads the flags that roll
    // overwrites. The calls below also set timeLeft anew, even when no car could be made;
    // otherwise the lane would try again on every frame.
    SpawnCar();
    if (isCrossroadMode)
        CrossroadsGenerate();
    else
        GenerateNewDriver();
}

// More than a query: a car found by either ray sets distanceToNextCar to 5, so the chase asks
// again only after that much more travel. The nearness test at the end leaves the distance alone,
// so there the next frame asks again.
bool CarSpawner::CheckPossibilityToSpawnCar() {
    engine::Vec3 origin = transform()->position() + engine::Vec3::Up() * 0.5f;
    engine::Vec3 heading = transform()->forward();
    engine::RaycastHit hit;
    bool blockedAhead = false;
    if (engine::Physics::Raycast(origin, heading, 5, traffic::kTrafficMask, hit) && hit.gameObject &&
        hit.gameObject->CompareTag(traffic::kCarTag)) {
        distanceToNextCar = 5;
        blockedAhead = true;
    }
    if (engine::Physics::Raycast(origin, heading * -1.0f, 5, traffic::kTrafficMask, hit) && hit.gameObject &&
        hit.gameObject->CompareTag(traffic::kCarTag)) {
        distanceToNextCar = 5;
        return false;
    }
    if (blockedAhead) return false;
    float minDistance = G::O && G::O->Settings ? G::O->Settings->minSpawnDistance : 3.5f;
    engine::Vec3 here = transform()->position();
    // This looks at the cars of all lanes and in every direction, so it also catches one beside
    // the spawner that the two rays along the heading miss.
    for (CarController* car : engine::World::Current().FindObjectsOfType<CarController>())
        if (engine::Distance(car->transform()->position(), here) < minDistance) return false;
    return true;
}

float CarSpawner::DelayFactor() const {
    switch (operationMode) {
    case OperationMode::RushHour: return rushHourDelayMod;
    case OperationMode::Night: return nightDelayMod;
    default: return regularDelayMod;
    }
}

void CarSpawner::GenerateNewDriver() {
    // Only the chase distance at the end uses this factor; the waits in seconds do not depend on
    // the operation mode.
    float factor = DelayFactor();
    regularDriver = speedingDriver = lineDriver = false;
    int roll = engine::Random::RangeInclusive(1, 100);
    int crossesLine = G::O && G::O->Settings ? G::O->Settings->crossesLine : 1;
    int speeding = G::O && G::O->Settings ? G::O->Settings->speeding : 10;
    // Only an edge lane can produce line drivers. With the fallback values 1 and 10, a roll of 1
    // crosses the line, 2 to 11 speeds and 12 to 100 drives normally.
    if (edgeLine) {
        if (roll <= crossesLine)
            lineDriver = true;
        else if (roll <= crossesLine + speeding)
            speedingDriver = true;
        else
            regularDriver = true;
    } else {
        if (roll <= speeding)
            speedingDriver = true;
        else
            regularDriver = true;
    }
    if (chaseMode) speedingDriver = false;

    auto* settings = G::O ? G::O->Settings.Get() : nullptr;
    if (lineDriver)
        timeLeft = engine::Random::Range(settings ? settings->delayLineMinValue : 5, settings ? settings->delayLineMaxValue : 10);
    else if (speedingDriver)
        timeLeft = engine::Random::Range(settings ? settings->delaySpeedingMinValue : 5,
                                         settings ? settings->delaySpeedingMaxValue : 10);
    else if (chaseV2)
        timeLeft = engine::Random::Range(lineDelayMinV2, lineDelayMaxV2);
    else
        timeLeft = engine::Random::Range(lineDelayMin, lineDelayMax);

    // With a factor of 1 the parts are -50 to 100, plus 150, plus -50 to 50, so the next car comes
    // after 50 to 300. A factor of 2 widens that to 0 to 400.
    if (chaseMode)
        distanceToNextCar = engine::Random::Range(factor * -50, factor * 100) + 150 + engine::Random::Range(-50.0f, 50.0f);
}

// Crossroad lanes make regular drivers only and use their own delay range.
void CarSpawner::CrossroadsGenerate() {
    regularDriver = true;
    speedingDriver = lineDriver = false;
    timeLeft = engine::Random::Range(minDelay, maxDelay);
}

// A type that is not excluded passes unchanged. Otherwise the replacement is drawn evenly from the
// remaining types, without regard to the roll bands. If none remain, the error is logged and the
// excluded type is used after all, so the lane still gets a car.
int CarSpawner::ApplyExclusions(int carType) const {
    if (std::find(excludeCarTypes.begin(), excludeCarTypes.end(), carType) == excludeCarTypes.end()) return carType;
    std::vector<int> allowed;
    for (int t = 1; t <= kCarTypeCount; ++t)
        if (std::find(excludeCarTypes.begin(), excludeCarTypes.end(), t) == excludeCarTypes.end()) allowed.push_back(t);
    if (allowed.empty()) {
        engine::Log::Error("CarSpawner: lane " + std::to_string(lineNumber) + " excludes every car type");
        return carType;
    }
    return allowed[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(allowed.size())))];
}

// Returns null when the data, a car of the type, its template or its controller is missing. Update
// does not look at the result and simply goes on to the next driver.
CarController* CarSpawner::SpawnCar() {
    if (!G::O || !G::O->Dictionary) return nullptr;
    DataManager& dictionary = *G::O->Dictionary;
    int carType = CarTypeForRoll(engine::Random::RangeInclusive(1, 100), regularDriver, speedingDriver);

    // Road violations of the chosen type.
    bool busLane = false, dropOff = false, trashCan = false;
    int lane = ActiveLineNumber();
    // A bus may use the bus lane, so only other types can be fined for it. Any car taking this
    // branch skips the pulling-over violations below.
    if (carType != kBusType && isBusLane) {
        busLane = engine::Random::Chance(SpawnerFineChance(kBusLaneFine));
    } else if (lane == GameManager::maxLineNumber) {
        if (!SpawnerTypeIn(carType, {1, 5, 7, 10, 12}))
            dropOff = engine::Random::Chance(SpawnerFineChance(kDropOffFine)) && !chaseMode;
        // A car stops for one reason at most, and the trash can wins: type 2 can roll both and
        // then keeps only this one, while type 1 can roll only this one. Neither happens in a
        // chase.
        if (SpawnerTypeIn(carType, {1, 2, 6, 8}) && engine::Random::Chance(SpawnerFineChance(kTrashCanFine)) && !chaseMode) {
            trashCan = true;
            dropOff = false;
        }
    }

    carType = ApplyExclusions(carType);
    auto rows = dictionary.GetTableData<DictTypes::cars>();
    std::vector<int> ids;
    for (auto& row : rows)
        if (row->car_type == carType) ids.push_back(row->id);
    if (ids.empty()) return nullptr;
    // Every car of the type is equally likely, so more models of a type do not make that type more
    // frequent.
    int id = ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
    if (id < 1 || static_cast<size_t>(id) > rows.size()) return nullptr;
    // The id doubles as a position counted from 1: id 7 is read from rows[6]. The table therefore
    // has to list its ids from 1 upwards without gaps; the test above only keeps the index within
    // range.
    const DictTypes::cars& car = *rows[static_cast<size_t>(id - 1)];

    auto carTemplate = SpawnerTrafficCar(car.prefab);
    if (!carTemplate) {
        engine::Log::Error("CarSpawner: no car template 'Cars/" + car.prefab + "'");
        return nullptr;
    }
    engine::GameObject* object =
        engine::Instantiate(*carTemplate, transform()->position(), transform()->rotation());
    CarController* controller = object ? object->GetComponent<CarController>() : nullptr;
    if (!controller) {
        engine::Log::Error("CarSpawner: the template 'Cars/" + car.prefab + "' has no CarController");
        // The object already stands in the world, so it is removed at once rather than left on the
        // road without a driver.
        if (object) engine::World::Current().DestroyImmediate(object);
        return nullptr;
    }
    controller->lineNumber = lane;
    controller->set_carType(car.car_type);
    controller->carDictID = car.id;
    controller->set_driveOnPassingLane(passingLane);
    controller->chaseMode = chaseMode;
    controller->defaulCarSpawner = this;
    controller->isOppositeLaneAvailable = GameManager::isOppositeLane;
    controller->spawnOrder = ++SpawnerCarCounter;
    object->name = car.prefab + "-" + std::to_string(controller->spawnOrder);
    if (busLane) controller->AddViolation(kBusLaneFine, false);
    if (isCrossroadMode) controller->crossroadDefaultSpeed = engine::Random::Range(minSpeed, maxSpeed);

    // A car that is going to pull over counts as having tried to overtake, so CheckForCarAhead
    // makes it follow a moving car ahead instead of changing lanes. Types listed in
    // overtakeProhibited are held back in the same way.
    if (dropOff || trashCan) {
        controller->unauthorizedParking = dropOff;
        controller->trashCanInvader = trashCan;
        controller->triedToOvertakeACar = true;
    } else if (G::O->Settings) {
        const auto& prohibited = G::O->Settings->overtakeProhibited;
        if (std::find(prohibited.begin(), prohibited.end(), controller->carType()) != prohibited.end())
            controller->triedToOvertakeACar = true;
    }

    // The kind rolled earlier only chose the type bands; here the type's own rate decides between
    // regular and speeding afresh. At a rate of 30, rolls 0 to 30 speed and 31 to 100 do not. Line
    // drivers keep their kind.
    if (regularDriver || speedingDriver) {
        bool exists = false;
        auto type = dictionary.GetRowData<DictTypes::car_type>(controller->carType(), exists);
        int rate = exists && type ? type->speed_fine_rate : 0;
        // A type without a row is always regular, which also keeps the other branch from reading
        // speed limits through a null row.
        if (engine::Random::RangeInclusive(0, 100) > rate || !type) {
            controller->regularDriver = true;
            controller->lineSpeedMod =
                chaseV2 ? engine::Random::Range(lineSpeedMinV2, lineSpeedMaxV2) : engine::Random::Range(lineSpeedMin, lineSpeedMax);
            // The spawner's flags are brought in line with the car just made; they hold until the
            // next driver is rolled.
            regularDriver = true;
            speedingDriver = false;
        } else {
            controller->carOverSpeed = engine::Random::RangeInclusive(type->speed_fine_min, type->speed_fine_max);
            controller->speedingDriver = true;
            regularDriver = false;
            speedingDriver = true;
        }
    } else {
        controller->lineDriver = true;
    }

    object->transform()->set_position(transform()->position());
    object->transform()->set_rotation(transform()->rotation());
    // Used once per lane, so that a chase can begin with a car already some way along the road: 25
    // to 75 behind the spawner on a passing lane, otherwise at least 25 ahead of it.
    if (chaseModeFirstCarGenerate) {
        chaseModeFirstCarGenerate = false;
        engine::Vec3 heading = transform()->forward();
        if (passingLane)
            object->transform()->set_position(object->transform()->position() - heading * engine::Random::Range(25.0f, 75.0f));
        else
            object->transform()->set_position(object->transform()->position() +
                                              heading * static_cast<float>(engine::Random::Range(25, 105)));
    }
    return controller;
}

RW_COMPONENT(CarSpawner) {
    r.Field("lineNumber", &CarSpawner::lineNumber)
        .Field("lineNumberV2", &CarSpawner::lineNumberV2)
        .Field("passingLane", &CarSpawner::passingLane)
        .Field("passingLaneV2", &CarSpawner::passingLaneV2)
        .Field("isBusLane", &CarSpawner::isBusLane)
        .Field("edgeLine", &CarSpawner::edgeLine)
        .Field("excludeCarTypes", &CarSpawner::excludeCarTypes)
        .Field("lineSpeedMin", &CarSpawner::lineSpeedMin)
        .Field("lineSpeedMax", &CarSpawner::lineSpeedMax)
        .Field("lineSpeedMinV2", &CarSpawner::lineSpeedMinV2)
        .Field("lineSpeedMaxV2", &CarSpawner::lineSpeedMaxV2)
        .Field("lineDelayMin", &CarSpawner::lineDelayMin)
        .Field("lineDelayMax", &CarSpawner::lineDelayMax)
        .Field("lineDelayMinV2", &CarSpawner::lineDelayMinV2)
        .Field("lineDelayMaxV2", &CarSpawner::lineDelayMaxV2)
        .Field("isCrossroadMode", &CarSpawner::isCrossroadMode)
        .Field("minDelay", &CarSpawner::minDelay)
        .Field("maxDelay", &CarSpawner::maxDelay)
        .Field("startMinDelay", &CarSpawner::startMinDelay)
        .Field("startMaxDelay", &CarSpawner::startMaxDelay)
        .Field("minSpeed", &CarSpawner::minSpeed)
        .Field("maxSpeed", &CarSpawner::maxSpeed)
        .Field("operationMode", &CarSpawner::operationMode)
        .Field("regularDelayMod", &CarSpawner::regularDelayMod)
        .Field("nightDelayMod", &CarSpawner::nightDelayMod)
        .Field("rushHourDelayMod", &CarSpawner::rushHourDelayMod)
        .Field("timeLeft", &CarSpawner::timeLeft)
        .Field("distanceToNextCar", &CarSpawner::distanceToNextCar)
        .Field("regularDriver", &CarSpawner::regularDriver)
        .Field("speedingDriver", &CarSpawner::speedingDriver)
        .Field("lineDriver", &CarSpawner::lineDriver)
        .Field("chaseModeFirstCarGenerate", &CarSpawner::chaseModeFirstCarGenerate)
        .Operation("SpawnCar", 0, [](CarSpawner& s, const std::vector<engine::json>&) -> engine::json {
            CarController* car = s.SpawnCar();
            // The caller gets the new car's object path, or null when SpawnCar made none.
            return car ? engine::json(car->gameObject()->Path()) : engine::json(nullptr);
        })
        .Operation("GenerateNewDriver", &CarSpawner::GenerateNewDriver)
        .Operation("CrossroadsGenerate", &CarSpawner::CrossroadsGenerate)
        .Operation("CheckPossibilityToSpawnCar", &CarSpawner::CheckPossibilityToSpawnCar);
    engine::RegisterStaticField("CarSpawner", "chaseMode", &CarSpawner::chaseMode);
    engine::RegisterStaticField("CarSpawner", "chaseV2", &CarSpawner::chaseV2);
    // This static is registered through its getter and setter, not by address like the two above,
    // so a change made here takes the same way as the one in CarRemover. The object pointer is
    // ignored because the value belongs to no single spawner.
    engine::Registry::Instance().AddStatic("CarSpawner", [] {
        engine::FieldInfo f;
        f.name = "generateCars";
        f.get = [](const void*) { return engine::json(CarSpawner::generateCars()); };
        f.set = [](void*, const engine::json& j) {
            bool v = false;
            engine::Codec<bool>::From(v, j);
            CarSpawner::set_generateCars(v);
        };
        return f;
    }());
}
