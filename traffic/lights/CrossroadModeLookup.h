// Whether the scene carries the first-generation crossroad manager: its light heads then run by
// themselves and its pedestrians wait in a tighter spread. The manager is looked up by its
// registered type name, so the lights need nothing from the crossroad mode's code.
#pragma once

namespace traffic {

bool FirstGenerationCrossroadManagerExists();

// Whether the scene's lights run by themselves: the first-generation crossroad manager is there,
// or a crossroad's lights were placed with a "CrossroadLights" component, which asks for the same
// cycle and the same pedestrians' spread. On a patrol road neither is there.
bool SelfRunningCrossroadLights();

}  // namespace traffic
