// The stopped driver with the numbers and validity of the papers.
#pragma once

#include <string>
#include <vector>

#include "inspection/Driver.h"

struct DriverData {
    Driver driverDictData;
    int licenseValid = 0;  // days from today to the licence's expiry (negative: expired)
    std::string licenseNumber;
    std::string docNumber;               // registration document number
    std::string insDocNumber;            // insurance policy number
    int insuranceValid = 0;              // days from today to the policy's expiry (negative: expired)
    std::vector<int> licenseCategories;  // category indices, 0..3 for "A" to "D"
    int unpaidFines = 0;
    std::string alcoValue;  // breath-alcohol reading, two decimals with a point
    bool isForeign = false;
};
