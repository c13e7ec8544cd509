// Shared set-up for the engine-core and foundation tests: a fresh world, a temporary content
// folder for fixture scenes and templates, and a behaviour that records its callbacks.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/paths.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"

namespace coretest {

// The callbacks of every Probe, in the order they happened: "A.Awake", "B.Update", ...
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Journal entries that start with `prefix` ("A." for one probe, "" for all). Tests that are not
// about the fixed step leave FixedUpdate out, since it depends on the frame lengths.
inline std::vector<std::string> EntriesOf(const std::string& prefix, bool withFixedUpdate = false) {
    std::vector<std::string> out;
    for (auto& e : Journal())
        if (e.rfind(prefix, 0) == 0 && (withFixedUpdate || e.find(".FixedUpdate") == std::string::npos))
            out.push_back(e);
    return out;
}
inline std::vector<std::string> Calls() {
    return EntriesOf("");
}

// Records each callback under `label` and runs an optional action in it.
class Probe : public engine::Behaviour {
public:
    explicit Probe(std::string label_ = "P", std::function<void(Probe&)> awake = {})
        : label(std::move(label_)), onAwake(std::move(awake)) {}
    std::string label;
    std::function<void(Probe&)> onAwake;
    std::function<void(Probe&)> onStart, onUpdate, onFixedUpdate, onLateUpdate, onEnable, onDisable,
        onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override { Note("FixedUpdate", onFixedUpdate); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

private:
    void Note(const char* what, const std::function<void(Probe&)>& action) {
        Journal().push_back(label + "." + what);
        if (action) action(*this);
    }
};

// A new active root object named `label` carrying a Probe labelled the same.
inline Probe* MakeProbe(const std::string& label, std::function<void(Probe&)> awake = {}) {
    engine::GameObject* o = engine::World::Current().CreateObject(label);
    return o->AddComponent<Probe>(label, std::move(awake));
}

inline void RunFrames(int frames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) engine::World::Current().Frame(dt);
}

inline bool LogContains(const std::string& text) {
    for (auto& line : engine::Log::Recent(2000))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A fresh world and a content folder of its own for every test.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rw-core-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "prefabs");
        engine::Paths::SetContent(dir_.string());
        engine::Device::SetPersistentDataPath((dir_ / "data").string());
        ResetWorld();
        engine::Log::ClearRecent();
        engine::Log::SetEcho(false);
        Journal().clear();
    }
    void TearDown() override {
        ResetWorld();
        engine::Log::SetEcho(true);
        engine::Paths::SetContent("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static void ResetWorld() {
        engine::World::Reset();
        engine::SceneManager::ResetState();
        engine::Resources::UnloadUnusedAssets();
    }

    void WriteFile(const std::string& relative, const std::string& text) const {
        auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void WriteScene(const std::string& name, const std::string& text) const {
        WriteFile("scenes/" + name + ".json", text);
    }
    void WriteTemplate(const std::string& path, const std::string& text) const {
        WriteFile("prefabs/" + path + ".json", text);
    }

    std::filesystem::path dir_;
};

}  // namespace coretest
