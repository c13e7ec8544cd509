// The small start-up components of the scene "Globals": the keep-alive marker, the frame-rate
// setup and the first-scene chooser.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

// Marks its object to survive every scene change.
class DoNotDestroy : public engine::Behaviour {
public:
    void Awake() override;
};

// Switches vertical sync off and runs at the screen's refresh rate.
class LockRemover : public engine::Behaviour {
public:
    void Awake() override;
};

enum class SceneIndex {
    Scene0 = 0,
    Scene1,
    Scene2,
    Scene3,
    Scene4,
    Scene5,
    Scene6,
    Scene7,
    Scene8,
    Scene9,
    Scene10,
    Scene11,
    Scene12,
    Scene13
};

// Loads the first game scene when it starts.
class onGlobalsLoaded : public engine::Behaviour {
public:
    SceneIndex nextSceneIndex = SceneIndex::Scene0;
    std::vector<std::string> scenesIndexes = std::vector<std::string>(11);
    void Start() override;
};
