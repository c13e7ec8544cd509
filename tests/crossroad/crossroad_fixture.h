// Set-up for the crossroad tests: the traffic tests' world and hub (shipped scenes, car models,
// dictionary, a progress database with the crossroad tutorial over), crossroad scenes written
// from a layout description, and a player that starts the cars in a safe order.
#pragma once

#include <algorithm>
#include <map>
#include <cmath>
#include <string>
#include <vector>

#include "crossroad/CrossroadLayout.h"
#include "crossroad/CrossroadLights.h"
#include "platform/physics/box_collider.h"
#include "crossroad/CrossroadManagerV2.h"
#include "crossroad/MoneyLineController.h"
#include "tests/traffic/traffic_fixture.h"
#include "traffic/lights/TrafficLightController.h"
#include "traffic/pedestrians/MotoSpin.h"
#include "traffic/pedestrians/NavPoint.h"
#include "traffic/pedestrians/PedestrianController.h"
#include "ui/BarController.h"

namespace crossroadtest {

using namespace engine;
namespace fs = std::filesystem;

inline constexpr float kFrame = 1.0f / 60;

class CrossroadTest : public traffictest::TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        metrics_ = std::make_unique<DataManager>();
        metrics_->dataTypesNamespace = "MetricsTypes";
        metrics_->dataVariablesDeclaration = {{"patrol_tutorial_step", 3, ""}, {"crossroad_tutorial_step", 3, ""}};
        metrics_->Setup((dir_ / "metrics-crossroad.bytes").string());
        global_->Metrics = metrics_.get();
        GameManager::gamePaused = false;
        GameManager::blockScreenTouches = false;
    }

    // The layout fields of a shipped crossroad scene.
    static json ShippedLayout(const std::string& scene) {
        json file = SceneFiles::Read(SceneFiles::PathOf(scene));
        for (auto& o : file.at("objects"))
            if (o.contains("components"))
                for (auto& c : o.at("components"))
                    if (c.value("type", "") == "CrossroadLayout") return c.at("fields");
        return json::object();
    }

    // The geometry of a layout description.
    static crossroad::Geometry GeometryOf(const json& layout) {
        std::vector<CrossroadStreet> streets;
        Codec<std::vector<CrossroadStreet>>::From(streets, layout.at("streets"));
        return crossroad::Geometry(streets, layout.value("turnRadius", 2.0f));
    }

    // Writes and loads a crossroad scene named `name` with the layout `fields`.
    void BuildCrossroad(const json& fields, const std::string& name = "CrossRoad1") {
        json file = {{"objects",
                      json::array({{{"name", "CrossroadManager"}, {"components", json::array({{{"type", "CrossroadManagerV2"}}})}},
                                   {{"name", "Main Camera"},
                                    {"tag", "MainCamera"},
                                    {"components", json::array({{{"type", "Camera"}}})}},
                                   {{"name", "Crossroad"},
                                    {"components", json::array({{{"type", "CrossroadLayout"}, {"fields", fields}}})}}})}};
        fs::path path = dir_ / "scenes" / (name + ".json");
        fs::remove(path);
        std::ofstream(path) << file.dump();
        Load(name);
    }

    // A plain four-way crossroad of one lane each way with the written sets.
    static json FourWay(const json& sets) {
        return {{"streets", json::array({{{"axis", "z"}, {"from", -36}, {"to", 36}, {"fromArm", "S"}, {"toArm", "N"}},
                                         {{"axis", "x"}, {"from", -36}, {"to", 36}, {"fromArm", "W"}, {"toArm", "E"}}})},
                {"carSets", sets},
                {"generatedSets", 0}};
    }

    static CrossroadManagerV2& Manager() {
        auto* manager = World::Current().FindObjectOfType<CrossroadManagerV2>();
        if (!manager) throw std::runtime_error("no crossroad coordinator in the scene");
        return *manager;
    }
    static CarController* CarNamed(const std::string& name) {
        for (CarController* car : Cars())
            if (car->gameObject()->name == name) return car;
        return nullptr;
    }
    static MoneyLineController* MoneyLine(const std::string& arm) {
        GameObject* o = World::Current().Find("MoneyLine " + arm);
        return o ? o->GetComponent<MoneyLineController>() : nullptr;
    }
    // Runs frames until `done` holds, at most `seconds` of game time; false when it did not.
    template <class Done>
    static bool RunUntil(Done done, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            World::Current().Frame(kFrame);
        }
        return done();
    }

    // The next car to start in a safe order: a waiting car with no waiting car ahead in its lane.
    static CarController* FrontCar() {
        auto cars = Cars();
        for (CarController* car : cars) {
            if (car->crossroadCarStarted) continue;
            Vec3 p = car->transform()->position(), f = car->transform()->forward();
            bool behind = std::any_of(cars.begin(), cars.end(), [&](CarController* other) {
                if (other == car || other->crossroadCarStarted) return false;
                Vec3 d = other->transform()->position() - p;
                return d.x * f.x + d.z * f.z > 0 && std::fabs(d.x * f.z - d.z * f.x) < 0.5f;
            });
            if (!behind) return car;
        }
        return nullptr;
    }

    // Starts one car at a time, each once the one before has left, until the game ends; the
    // text says what went wrong ("" for a win).
    static std::string PlaySafely() {
        CrossroadManagerV2& m = Manager();
        Run(2 * kFrame);  // the cars of a set just shown start waiting first
        while (!m.gameEnded) {
            CarController* next = FrontCar();
            if (!next) return "no car left to start with " + std::to_string(m.carsPassed) + " passed";
            next->StartCarCrossroadsV2();
            next->RemoveCrossroadArrows();
            const int before = m.carsPassed;
            const std::string name = next->gameObject()->Path();
            if (!RunUntil([&] { return m.carsPassed > before || m.gameEnded; }, 30))
                return name + " did not leave the crossroad";
        }
        return m.carsPassed >= m.carsToCompleteLevel ? "" : "failed after " + std::to_string(m.carsPassed) + " passed";
    }

    // ---- A player who waits for gaps ----------------------------------------------------------
    // The solver first drives every car of the set alone through the crossroad with the lights,
    // pedestrians and riding bikes taken away, and records where it is on every frame after its
    // start. Then it plays the set for real: each frame it starts a waiting car at the front of its
    // lane when, along that recorded way, it keeps clear of the cars already going and of the
    // bikes' circles, when no one is on a zebra and the lights stay green until it is gone.

    struct CrossroadPose {
        float x = 0, z = 0, yaw = 0;  // yaw in degrees
    };
    struct CrossroadTrip {
        std::vector<CrossroadPose> poses;  // one a frame from the start; [0] is where it waits
        float halfLength = 2, halfWidth = 1;
    };

    static CrossroadPose PoseOf(const Transform* t) {
        Vec3 p = t->position();
        return {p.x, p.z, t->eulerAngles().y};
    }

    // Two boxes on the ground overlap (separating axes); `ahead` lengthens each box forwards.
    static bool BoxesMeet(const CrossroadPose& a, float aHalfL, float aHalfW, float aAhead, const CrossroadPose& b,
                          float bHalfL, float bHalfW, float bAhead) {
        auto axes = [](const CrossroadPose& p, Vec3& f, Vec3& r) {
            float rad = p.yaw * 3.14159265f / 180;
            f = {std::sin(rad), 0, std::cos(rad)};
            r = {f.z, 0, -f.x};
        };
        Vec3 af, ar, bf, br;
        axes(a, af, ar);
        axes(b, bf, br);
        // Centres moved forward by half the extension, lengths grown by half of it.
        Vec3 ac = Vec3{a.x, 0, a.z} + af * (aAhead / 2), bc = Vec3{b.x, 0, b.z} + bf * (bAhead / 2);
        float aL = aHalfL + aAhead / 2, bL = bHalfL + bAhead / 2;
        Vec3 d = bc - ac;
        for (Vec3 axis : {af, ar, bf, br}) {
            float ra = aL * std::fabs(Dot(af, axis)) + aHalfW * std::fabs(Dot(ar, axis));
            float rb = bL * std::fabs(Dot(bf, axis)) + bHalfW * std::fabs(Dot(br, axis));
            if (std::fabs(Dot(d, axis)) > ra + rb) return false;
        }
        return true;
    }

    static void HideStreetLife() {
        for (const char* path : {"Crossroad/Built/Lights", "Crossroad/Built/Pedestrian Ways", "Crossroad/Built/BikeRides"})
            if (GameObject* o = World::Current().Find(path)) o->SetActive(false);
        for (PedestrianController* p : World::Current().FindObjectsOfType<PedestrianController>()) Destroy(p->gameObject());
    }

    // Every car's way through the crossroad alone, by its path in the scene.
    std::map<std::string, CrossroadTrip> RecordTrips(const std::string& scene, int set) {
        Load(scene);
        Manager().ShowPackage(set);
        HideStreetLife();
        Run(2 * kFrame);
        std::map<std::string, CrossroadTrip> trips;
        for (CarController* car : Cars()) {
            CrossroadTrip trip;
            if (auto* box = car->GetComponent<BoxCollider>()) {
                trip.halfLength = box->size.z / 2;
                trip.halfWidth = box->size.x / 2;
            }
            trips[car->gameObject()->Path()] = trip;
        }
        CrossroadManagerV2& m = Manager();
        while (!m.gameEnded) {
            CarController* next = FrontCar();
            if (!next) break;
            const std::string path = next->gameObject()->Path();
            Ref<CarController> car = next;
            CrossroadTrip& trip = trips[path];
            trip.poses.push_back(PoseOf(next->transform()));
            next->StartCarCrossroadsV2();
            next->RemoveCrossroadArrows();
            for (float t = 0; car && t < 30; t += kFrame) {
                World::Current().Frame(kFrame);
                if (car) trip.poses.push_back(PoseOf(car->transform()));
            }
        }
        return trips;
    }

    // Where a riding bike will be `frames` frames from now.
    static CrossroadPose BikeAfter(const MotoSpin& spin, int frames) {
        const Transform* carrier = spin.transform();
        const Transform* bike = carrier->childCount() > 0 ? carrier->GetChild(0) : nullptr;
        if (!bike) return {};
        float turn = 360.0f * static_cast<float>(frames) * kFrame / spin.rotationPeriod * (spin.rotateClockwise ? 1 : -1);
        float yaw = carrier->eulerAngles().y + turn;
        Vec3 offset = Quat::Euler(0, yaw, 0) * bike->localPosition;
        Vec3 c = carrier->position() + offset;
        return {c.x, c.z, yaw + (spin.rotateClockwise ? 180.0f : 0.0f)};
    }

    // Plays `set` of `scene` as a patient player; "" when it is won, else what went wrong.
    std::string PlayWaitingForGaps(const std::string& scene, int set) {
        const auto trips = RecordTrips(scene, set);
        Load(scene);
        CrossroadManagerV2& m = Manager();
        m.ShowPackage(set);
        Run(2 * kFrame);
        struct Going {
            Ref<CarController> car;
            const CrossroadTrip* trip;
            int startFrame;
        };
        std::vector<Going> going;
        CrossroadLights* lights = World::Current().FindObjectOfType<CrossroadLights>();
        constexpr float kCarGap = 0.6f;
        constexpr float kRayReach = 2.6f;  // a crossroad car feels the car ahead this far past its front
        // The shortest countdown a crossroad draws is two minutes: a patient player wins within it.
        constexpr float kShortestCountdown = 120;
        for (int frame = 0; !m.gameEnded; ++frame) {
            if (frame * kFrame > kShortestCountdown)
                return "not won within the shortest countdown, " + std::to_string(m.carsPassed) + " passed";
            std::erase_if(going, [](const Going& g) { return !g.car; });
            bool anyHeld = std::any_of(going.begin(), going.end(), [](const Going& g) { return g.car->waitingForGreen(); });
            CarController* next = anyHeld ? nullptr : FrontCar();
            // Every waiting car at the front of its lane is a candidate, the first safe one goes.
            std::vector<CarController*> candidates;
            if (next)
                for (CarController* car : Cars())
                    if (!car->crossroadCarStarted && IsFrontOfLane(car)) candidates.push_back(car);
            for (CarController* car : candidates) {
                auto found = trips.find(car->gameObject()->Path());
                if (found == trips.end() || found->second.poses.empty()) return car->gameObject()->Path() + " has no recorded way";
                const CrossroadTrip& trip = found->second;
                if (!StreetLifeLetsGo(lights, trip)) break;  // the same for every car: wait a frame
                bool clear = true;
                for (const Going& g : going) {
                    const int offset = frame - g.startFrame;
                    for (size_t k = 0; clear && k < trip.poses.size(); ++k) {
                        size_t kg = static_cast<size_t>(offset) + k;
                        if (kg >= g.trip->poses.size()) break;
                        if (BoxesMeet(trip.poses[k], trip.halfLength + kCarGap, trip.halfWidth + kCarGap, kRayReach,
                                      g.trip->poses[kg], g.trip->halfLength + kCarGap, g.trip->halfWidth + kCarGap, kRayReach))
                            clear = false;
                    }
                    if (!clear) break;
                }
                for (MotoSpin* spin : World::Current().FindObjectsOfType<MotoSpin>()) {
                    const float scale = spin->transform()->childCount() > 0 ? spin->transform()->GetChild(0)->lossyScale().z : 1;
                    for (size_t k = 0; clear && k < trip.poses.size(); ++k)
                        if (BoxesMeet(trip.poses[k], trip.halfLength + kCarGap, trip.halfWidth + kCarGap, 0,
                                      BikeAfter(*spin, static_cast<int>(k)), 0.95f * scale + kCarGap,
                                      0.35f * scale + kCarGap, 0))
                            clear = false;
                }
                if (!clear) continue;
                car->StartCarCrossroadsV2();
                car->RemoveCrossroadArrows();
                going.push_back({car, &trip, frame});
                break;
            }
            World::Current().Frame(kFrame);
        }
        if (m.carsPassed >= m.carsToCompleteLevel) return "";
        return "failed after " + std::to_string(m.carsPassed) + " passed at " +
               std::to_string(static_cast<int>(engine::Time::time)) + " s";
    }

    // No one on a zebra, every light green and bound to stay green until a trip of this length is
    // over: either its countdown is longer, or too few pedestrians could gather to turn it red.
    static bool StreetLifeLetsGo(CrossroadLights* lights, const CrossroadTrip& trip) {
        if (!lights) return true;
        if (!lights->AllGreen()) return false;
        for (const CrossroadLights::Arm& arm : lights->arms())
            if (CrossroadLights::ZebraTaken(arm)) return false;
        const float seconds = static_cast<float>(trip.poses.size()) * kFrame + 1;
        float timer = 1e9f;
        for (const CrossroadLights::Arm& arm : lights->arms())
            if (arm.head) timer = std::min(timer, arm.head->trafficLightTimer);
        if (timer > seconds) return true;
        int spawners = 0;
        float minDelay = 1e9f;
        for (NavPoint* point : World::Current().FindObjectsOfType<NavPoint>())
            if (point->spawner) {
                ++spawners;
                minDelay = std::min(minDelay, point->minDelay);
            }
        const int mayCome = spawners * static_cast<int>(std::ceil(seconds / std::max(minDelay, 0.1f)));
        return PedestrianController::LiveCount() + mayCome <= TrafficLightController::kCrossroadCrowd;
    }

    static bool IsFrontOfLane(CarController* car) {
        auto cars = Cars();
        Vec3 p = car->transform()->position(), f = car->transform()->forward();
        return !std::any_of(cars.begin(), cars.end(), [&](CarController* other) {
            if (other == car || other->crossroadCarStarted) return false;
            Vec3 d = other->transform()->position() - p;
            return d.x * f.x + d.z * f.z > 0 && std::fabs(d.x * f.z - d.z * f.x) < 0.5f;
        });
    }
};

}  // namespace crossroadtest
