// Violation pictures: the glyph and the badge colour of every `fines.pic` family.
#include "inspection/FineBadge.h"

#include <utility>
#include <vector>

namespace inspection {
namespace {

// Turns a violation's picture name into a glyph and a colour. BadgeOf walks the rule table from
// the top and takes the first prefix that matches, so the order of the rules is part of the logic.
// Only the rule that wins has its codepoint encoded and its packed colour unpacked. The table is
// built on first use and not changed afterwards.
std::string BadgeGlyph(unsigned codepoint) {
    std::string out;
    // Three-byte UTF-8, which is right only for codepoints from 0x0800 to 0xFFFF. 0xF2C3 splits
    // into 0xF, 0x0B and 0x03 and gives the bytes EF 8B 83.
    out += static_cast<char>(0xE0 | (codepoint >> 12));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
    return out;
}

// Unpacks 0xRRGGBB into channels from 0 to 1 with full alpha: 0x2F6DB5 is 47, 109, 181, or about
// 0.18, 0.43, 0.71.
engine::Color BadgeHex(unsigned hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, 1};
}

// Badge colours by the kind of violation.
constexpr unsigned kBadgePapers = 0x2F6DB5, kBadgeDatabase = 0x3F7FD9, kBadgeRoad = 0xD9534F,
                   kBadgeCamera = 0xE7803A, kBadgeDriver = 0x8C6BB1, kBadgeSearch = 0x9A7650,
                   kBadgeVehicle = 0x4E7A5B;

struct BadgeRule {
    const char* prefix;  // matches a pic that starts with it
    unsigned glyph;
    unsigned colour;
};

// "search_" must stay below the longer "search_..." prefixes: placed above them it would take
// "search_weapon" and give it the general search glyph.
const std::vector<BadgeRule>& BadgeRules() {
    static const std::vector<BadgeRule> rules = {
        {"licence_", 0xF2C3, kBadgePapers},        {"no_licence", 0xF2C3, kBadgePapers},
        {"registration_", 0xF0F6, kBadgePapers},   {"no_registration", 0xF0F6, kBadgePapers},
        {"insurance_", 0xF132, kBadgePapers},      {"no_insurance", 0xF132, kBadgePapers},
        {"database_", 0xF1C0, kBadgeDatabase},     {"unpaid_fines", 0xF155, kBadgeDatabase},
        {"alcohol", 0xF000, kBadgeDriver},         {"wanted", 0xF21B, kBadgeDriver},
        {"camera_", 0xF03D, kBadgeCamera},         {"fled", 0xF0E7, kBadgeRoad},
        {"speeding_", 0xF0E4, kBadgeRoad},         {"u_turn", 0xF021, kBadgeRoad},
        {"pedestrian_hit", 0xF007, kBadgeRoad},    {"puddle_splash", 0xF043, kBadgeRoad},
        {"bus_lane", 0xF1B9, kBadgeRoad},          {"passenger_drop", 0xF041, kBadgeRoad},
        {"cigarette", 0xF06D, kBadgeRoad},         {"oncoming_overtake", 0xF018, kBadgeRoad},
        {"dropping", 0xF043, kBadgeVehicle},       {"no_helmet", 0xF21C, kBadgeVehicle},
        {"search_weapon", 0xF05B, kBadgeSearch},   {"search_drugs", 0xF06B, kBadgeSearch},
        {"search_contraband", 0xF06A, kBadgeSearch}, {"search_jammer", 0xF095, kBadgeSearch},
        {"search_first_aid", 0xF067, kBadgeSearch}, {"search_extinguisher", 0xF06D, kBadgeSearch},
        {"search_", 0xF002, kBadgeSearch},
        {"no_taxi_licence", 0xF1BA, kBadgePapers}, {"taxi_", 0xF1BA, kBadgePapers},
        {"no_cargo_documents", 0xF0D1, kBadgePapers}, {"cargo_", 0xF0D1, kBadgePapers},
        {"permit_", 0xF024, kBadgePapers},
    };
    return rules;
}

}  // namespace

FineBadge BadgeOf(const std::string& pic) {
    // Searching backwards from position 0 tests the start of the name only, so "licence_" cannot
    // match in the middle of a longer name.
    for (const BadgeRule& rule : BadgeRules())
        if (pic.rfind(rule.prefix, 0) == 0) return {BadgeGlyph(rule.glyph), BadgeHex(rule.colour)};
    // An empty `pic` ends here too, since every prefix has at least one character.
    return {BadgeGlyph(0xF071), BadgeHex(kBadgePapers)};  // fa-exclamation-triangle
}

}  // namespace inspection
