// The picture of a violation: an icon-font glyph on a badge whose colour tells the kind of
// violation (papers, driving, the vehicle, the driver, found by search), chosen by its `pic`.
#pragma once

#include <string>

#include "platform/math.h"

namespace inspection {

struct FineBadge {
    std::string glyph;  // UTF-8 of a Fork Awesome glyph
    engine::Color colour;
};

// The badge of a `fines.pic` value; an unknown value gets the warning triangle on the papers' blue.
FineBadge BadgeOf(const std::string& pic);

}  // namespace inspection
