// Dates, plates and names as the papers write them.
#include "inspection/PaperText.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "inspection/Hephaestus.h"
#include "platform/device.h"

namespace inspection {
namespace {

// Text made only of blanks is handled apart, because substr would throw with a start of npos.
std::string PaperTrim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t from = s.find_first_not_of(blanks);
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(blanks) - from + 1);
}

// Characters [from, from + count) of a UTF-8 text; count < 0 takes the rest.
std::string PaperChars(const std::string& text, size_t from, int count) {
    // Cutting by character matters because a Cyrillic letter takes two bytes in UTF-8. A range
    // past the end just gives a shorter or empty text.
    const auto chars = Hephaestus::Characters(text);
    std::string out;
    for (size_t i = from; i < chars.size() && (count < 0 || i < from + static_cast<size_t>(count)); ++i) out += chars[i];
    return out;
}

}  // namespace

std::string ShortDate(int days) {
    // A negative `days` gives a date in the past.
    const auto when = engine::Device::Now() + std::chrono::hours(24) * days;
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char text[48];
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return text;
}

SplitPlate Split(const std::string& plate) {
    return SplitFromParts(plate, plate, plate, plate);
}

// Each part is cut at its fixed place: character 0, 1 to 3, 4 to 5, and the rest as region.
// "А123ВС77" gives А, 123, ВС and 77; a region of three digits also fits.
SplitPlate SplitFromParts(const std::string& letterOf, const std::string& digitsOf, const std::string& pairOf,
                          const std::string& regionOf) {
    SplitPlate out;
    out.main = PaperChars(letterOf, 0, 1) + "<size=100><color=#000000>" + PaperChars(digitsOf, 1, 3) +
               "</color></size>" + PaperChars(pairOf, 4, 2);
    out.region = PaperChars(regionOf, 6, -1);
    return out;
}

std::string TwoLineName(const std::string& name, const std::string& surname) {
    // Trimming also removes the line break left over when one of the names is empty.
    return PaperTrim(name + "\n" + surname);
}

std::string OneLineName(const std::string& name, const std::string& surname) {
    return PaperTrim(name + " " + surname);
}

}  // namespace inspection
