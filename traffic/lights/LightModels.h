// The low-poly models of a light head on its pole and of the roadside switch box, in the props'
// style. Both are built under an object that carries their animator, so the lamps the state
// clips show and hide are its direct children.
#pragma once

#include <string>

#include "traffic/vehicles/ModelParts.h"

class TrafficLightController;

namespace traffic {

// A light head on its pole, front towards +z. Children: "RedLight" (lit red lamp, hidden) and
// "GreenLight" (lit green lamp, shown), over the dark lenses.
void BuildTrafficLightHeadModel(const ModelParts& parts);

// The switch box on its plinth, front towards +z. Children: "Lever" (turned by the switch
// clips), "LampRed" (hidden) and "LampGreen" (shown): the colour the lights were switched to.
void BuildSwitchBoxModel(const ModelParts& parts);

// Whole pieces under `parent` (positions in its space), as the road layout and a crossroad's
// layout place them:
// a light head with its model, its animator (states "Red", "Green") and its controller, front
// (the lamps) towards +z turned by `yaw`;
TrafficLightController* CreateTrafficLightHead(const std::string& name, engine::Vec3 position, float yaw,
                                               engine::Transform* parent);
// the stop line of `head`: a trigger tagged "Traffic Light", `width` across and 1 deep, standing
// 1 above `position`, whose forward (turned by `yaw`) is the way the cars it stops drive;
engine::GameObject* CreateStopLine(const std::string& name, TrafficLightController* head, engine::Vec3 position,
                                   float width, float yaw, engine::Transform* parent);
// the switch box with its model, its tap collider, its animator and its controller.
engine::GameObject* CreateSwitchBox(const std::string& name, engine::Vec3 position, float yaw,
                                    engine::Transform* parent);

}  // namespace traffic
