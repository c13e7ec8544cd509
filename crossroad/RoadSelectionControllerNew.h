// The second form of the road roulette window; it behaves exactly as the first.
#pragma once

#include "crossroad/RoadSelectionController.h"

class RoadSelectionControllerNew : public RoadSelectionController {};
