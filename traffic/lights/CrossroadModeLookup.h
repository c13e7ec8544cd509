// Whether the scene carries the first-generation crossroad manager: its light heads then run by
// themselves and its pedestrians wait in a tighter spread. The manager is looked up by its
// registered type name, so the lights need nothing from the crossroad mode's code.
#pragma once

namespace traffic {

bool FirstGenerationCrossroadManagerExists();

}  // namespace traffic
