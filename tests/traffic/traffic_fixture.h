// Set-up for the traffic tests: a fresh world, a content folder with the shipped scenes, car
// models and templates, a hub with the tuning
// table, the shipped dictionary and a progress database, and helpers that build roads and run
// the game clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "foundation/Variables.h"
#include "platform/clock.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"
#include "traffic/CarController.h"
#include "traffic/CarSpawner.h"
#include "traffic/GameManager.h"

namespace traffictest {

using namespace engine;
namespace fs = std::filesystem;

class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        SceneManager::ResetState();
        Physics::ResetSettings();
        Input::Reset();
        Log::ClearRecent();
        Log::SetEcho(false);
        Random::InitState(7);
        char pattern[] = "/tmp/rw-traffic-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const fs::path shipped = ROADWATCH_CONTENT_DIR;
        fs::create_directories(dir_ / "prefabs");
        fs::create_directories(dir_ / "scenes");
        for (const char* sub : {"animations", "sounds", "data", "vehicles"})
            if (fs::exists(shipped / sub)) fs::create_directory_symlink(shipped / sub, dir_ / sub);
        for (const char* kind : {"Road management", "Cars", "Pedestrians", "ui"})
            fs::create_directory_symlink(shipped / "prefabs" / kind, dir_ / "prefabs" / kind);
        for (auto& entry : fs::directory_iterator(shipped / "scenes"))
            fs::create_symlink(entry.path(), dir_ / "scenes" / entry.path().filename());
        Paths::SetContent(dir_.string());
        Resources::UnloadUnusedAssets();

        hub_ = World::Current().CreateObject("Global");
        World::Current().DontDestroyOnLoad(hub_);
        global_ = hub_->AddComponent<Global>();
        settings_ = hub_->AddComponent<Settings>();
        settings_->overtakeProhibited = {9, 10, 11};
        variables_ = hub_->AddComponent<Variables>();
        dictionary_ = std::make_unique<DataManager>();
        dictionary_->dataTypesNamespace = "DictTypes";
        dictionary_->isReadOnly = true;
        dictionary_->enableDataCaching = true;
        // A copy: setting a manager up writes its bookkeeping into the file.
        fs::copy_file(Paths::BuiltContent() + "/data/dictionary.bytes", dir_ / "dictionary.bytes");
        dictionary_->Setup((dir_ / "dictionary.bytes").string());
        metrics_ = std::make_unique<DataManager>();
        metrics_->dataTypesNamespace = "MetricsTypes";
        metrics_->dataVariablesDeclaration = {{"patrol_tutorial_step", 3, ""}};
        metrics_->Setup((dir_ / "metrics.bytes").string());
        global_->Settings = settings_;
        global_->Variables = variables_;
        global_->Dictionary = dictionary_.get();
        global_->Metrics = metrics_.get();
        G::O = global_;

    }

    void TearDown() override {
        World::Reset();
        SceneManager::ResetState();
        G::O = nullptr;
        dictionary_.reset();
        metrics_.reset();
        Resources::UnloadUnusedAssets();
        Paths::SetContent("");
        Input::Reset();
        Log::SetEcho(true);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Loads a scene by name as the game does.
    static void Load(const std::string& name) { SceneManager::LoadSceneNow(name); }

    // Builds a scene named `sceneName` from a road description (RoadLayout fields) and a
    // coordinator; `sceneName` picks the base speed from the scene table.
    void BuildRoad(const json& layout, const std::string& sceneName = "Road1") {
        json file = {{"objects",
                      json::array({{{"name", "GameManager"},
                                    {"components", json::array({{{"type", "GameManager"},
                                                                 {"fields",
                                                                  {{"puddle", "Road management/Puddle"},
                                                                   {"roadHole", "Road management/RoadHole"},
                                                                   {"roadOil", "Road management/RoadOil"},
                                                                   {"angel", "Road management/KarmaAngel"},
                                                                   {"demon", "Road management/KarmaDemon"}}}}})}},
                                   {{"name", "Road"},
                                    {"components", json::array({{{"type", "RoadLayout"}, {"fields", layout}}})}}})}};
        // The shipped scene of that name is only linked here: replace the link, not the file.
        fs::path path = dir_ / "scenes" / (sceneName + ".json");
        fs::remove(path);
        std::ofstream(path) << file.dump();
        Load(sceneName);
    }

    // Places a car of the dictionary row `carDictID` on lane `lane` at z, heading +z (passing) or
    // -z, with a regular driver, as a spawner would.
    CarController* PlaceCar(int carDictID, int lane, float x, float z, bool passing = true) {
        auto row = dictionary_->GetRowData<DictTypes::cars>(carDictID);
        auto t = Resources::LoadTemplate("Cars/" + row->prefab);
        GameObject* o = Instantiate(*t, Vec3{x, 0, z}, Quat::Euler(0, passing ? 0.0f : 180.0f, 0));
        auto* car = o->GetComponent<CarController>();
        car->lineNumber = lane;
        car->set_carType(row->car_type);
        car->carDictID = carDictID;
        car->set_driveOnPassingLane(passing);
        car->regularDriver = true;
        car->drunkDriver = false;
        return car;
    }

    static void Run(float seconds, float dt = 1.0f / 60.0f) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) World::Current().Frame(dt);
    }

    static std::vector<CarController*> Cars() { return World::Current().FindObjectsOfType<CarController>(); }

    fs::path dir_;
    GameObject* hub_ = nullptr;
    Global* global_ = nullptr;
    Settings* settings_ = nullptr;
    Variables* variables_ = nullptr;
    std::unique_ptr<DataManager> dictionary_, metrics_;
};

}  // namespace traffictest
