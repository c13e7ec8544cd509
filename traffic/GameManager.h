// The coordinator of a patrol (or chase) scene: the scene-wide flags every world object reads,
// day or night, taps on the road, the minute-by-minute hazards and the karma icon's flight
// into the top bar.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/scene_file.h"

class BarController;
class CarSpawner;

namespace engine {
class Camera;
}

class GameManager : public engine::Behaviour {
public:
    // Whether the road's camera shows a point of the road (true without a camera).
    bool InView(engine::Vec3 point) const;
    // Scene-wide state, reset whenever a scene's coordinator is created.
    static bool blockScreenTouches;
    static bool isDayLight;
    static int minLineNumber;
    static int maxLineNumber;
    static bool trafficLightIsGreen;
    static float globalMoveSpeed;
    static bool isOppositeLane;
    static bool chaseEnded;
    static bool gamePaused;
    static bool chaseStarting;
    static int tutorialStep;

    bool chaseMode = false;
    engine::TemplateRef puddle, roadHole, roadOil, explosion, angel, demon;
    float puddleTimer = 60;
    bool isClicked = false;
    engine::Ref<engine::Transform> barPopup;
    engine::Ref<BarController> barController;
    engine::Ref<engine::Camera> camera;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetTimeOfDay();
    // Day or night on the main light, the ambient light, the fog and the sky of `view`; the
    // crossroad shift uses the same look.
    static void ApplyTimeOfDay(bool dayLight, engine::Camera* view);
    void InstantiatePuddle();
    void InstantiateRoadHole();
    void InstantiateRoadOil();
    void AnimateKarmaPublic(engine::Vec3 position, int karmaValue);
    void ShowHelper();

    // The sound a tap on an object with this tag plays ("" for a tag taps ignore).
    static std::string TapSound(const std::string& tag);
    // Acts on a tapped object as a tap on it would.
    void HandleTap(engine::GameObject* tapped);

private:
    engine::Coroutine PlaceFirstHazards();
    engine::Coroutine KarmaFlight(engine::Vec3 position, int karmaValue);
    engine::GameObject* PlaceHazard(const engine::TemplateRef& hazard, const CarSpawner& spawner);
    static constexpr int kHazardPlacementTries = 12;
    // A tapped puddle, road hole or oil spill is reported.
    void ReportHazard(engine::GameObject* tapped);
    void PlaySound(const std::string& name) const;
};
