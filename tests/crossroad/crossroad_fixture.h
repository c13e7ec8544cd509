// Set-up for the crossroad tests: the traffic tests' world and hub (shipped scenes, car models,
// dictionary, a progress database with the crossroad tutorial over), crossroad scenes written
// from a layout description, and a player that starts the cars in a safe order.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crossroad/CrossroadLayout.h"
#include "crossroad/CrossroadManagerV2.h"
#include "crossroad/MoneyLineController.h"
#include "tests/traffic/traffic_fixture.h"

namespace crossroadtest {

using namespace engine;
namespace fs = std::filesystem;

inline constexpr float kFrame = 1.0f / 60;

class CrossroadTest : public traffictest::TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        const fs::path shipped = ROADWATCH_CONTENT_DIR;
        // The traffic fixture links the interface's templates already.
        fs::create_directory_symlink(shipped / "prefabs" / "Crossroad", dir_ / "prefabs" / "Crossroad");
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
};

}  // namespace crossroadtest
