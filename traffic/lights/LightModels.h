// The low-poly models of a light head on its pole and of the roadside switch box, in the props'
// style. Both are built under an object that carries their animator, so the lamps the state
// clips show and hide are its direct children.
#pragma once

#include "traffic/vehicles/ModelParts.h"

namespace traffic {

// A light head on its pole, front towards +z. Children: "RedLight" (lit red lamp, hidden) and
// "GreenLight" (lit green lamp, shown), over the dark lenses.
void BuildTrafficLightHeadModel(const ModelParts& parts);

// The switch box on its plinth, front towards +z. Children: "Lever" (turned by the switch
// clips), "LampRed" (hidden) and "LampGreen" (shown): the colour the lights were switched to.
void BuildSwitchBoxModel(const ModelParts& parts);

}  // namespace traffic
