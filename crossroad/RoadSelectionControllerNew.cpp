// Registration of the second roulette window under its own name.
#include "crossroad/RoadSelectionControllerNew.h"

#include "platform/reflection.h"

RW_COMPONENT(RoadSelectionControllerNew) {
    r.Base<RoadSelectionController>();
}
