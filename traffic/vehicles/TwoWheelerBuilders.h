// The builders of the two-wheeled kinds, each with its rider (see VehicleBuilders.h).
#pragma once

struct VehicleBuild;

void BuildMotorbike(VehicleBuild& b);
void BuildScooter(VehicleBuild& b);
