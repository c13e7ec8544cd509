// The builders of the heavy vehicle kinds and vans (see VehicleBuilders.h).
#pragma once

struct VehicleBuild;

void BuildVan(VehicleBuild& b);
void BuildBoxTruck(VehicleBuild& b);
void BuildTipper(VehicleBuild& b);
void BuildSemi(VehicleBuild& b);
void BuildBus(VehicleBuild& b);
