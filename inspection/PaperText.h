// Small text helpers shared by the stop window and its papers: dates in the short form, the
// plate cut into its parts, people's names as the papers write them.
#pragma once

#include <string>

struct Driver;

namespace inspection {

// Today plus `days`, in the short date form "25.12.2026" (local time).
std::string ShortDate(int days = 0);

// A plate as the papers and the car picture write it: the letter, the digits set large and
// black, the letter pair; and the region apart.
struct SplitPlate {
    std::string main;
    std::string region;
};
SplitPlate Split(const std::string& plate);
// The split form built from the parts of four plates: letter, digits, letter pair, region.
SplitPlate SplitFromParts(const std::string& letterOf, const std::string& digitsOf, const std::string& pairOf,
                          const std::string& regionOf);

// "Name\nSurname" and "Name Surname", trimmed.
std::string TwoLineName(const std::string& name, const std::string& surname);
std::string OneLineName(const std::string& name, const std::string& surname);

}  // namespace inspection
