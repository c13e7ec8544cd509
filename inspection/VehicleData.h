// The stopped vehicle: its dictionary row, plate, VIN, colour and the lists of issues.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DictTypes.h"
#include "platform/math.h"

struct VehicleData {
    int carDictID = 0;
    std::shared_ptr<DictTypes::cars> carDictData;
    int catIndex = 0;     // index of catType in "A", "B", "C", "D"
    std::string catType;  // licence category letter of the vehicle kind
    int carYear = 0;
    int carSpeed = 0;  // declared, never filled
    std::string plateNumber;
    std::string vinNumber;
    std::string color;  // declared, never filled
    engine::Color colorRGB;
    std::vector<int> knownIssues;          // proven so far (stop window)
    std::map<int, int> knownIssuesTypes;   // fine type -> the issue id that proved it
    std::vector<int> knownIssuesRendered;  // already drawn in the fine list
    std::vector<int> allIssues;            // every issue the car and driver really have
    std::vector<int> issuesStopList;       // issues that must not be drawn for this car

    VehicleData() = default;
    explicit VehicleData(int carDictId) : carDictID(carDictId) {}
};
