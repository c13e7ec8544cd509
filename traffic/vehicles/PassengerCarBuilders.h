// The builders of the passenger car kinds (see VehicleBuilders.h).
#pragma once

struct VehicleBuild;

void BuildSedan(VehicleBuild& b);
void BuildTaxi(VehicleBuild& b);
void BuildPatrolCar(VehicleBuild& b);
void BuildHatchback(VehicleBuild& b);
void BuildWagon(VehicleBuild& b);
void BuildLiftback(VehicleBuild& b);
void BuildSuv(VehicleBuild& b);
void BuildArmouredSuv(VehicleBuild& b);
void BuildLimousine(VehicleBuild& b);
void BuildSportsCoupe(VehicleBuild& b);
void BuildRetroCar(VehicleBuild& b);
