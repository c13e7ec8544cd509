// Static helpers of the behaviour bases: the record types of a table group, and scaling a
// background image to fill its canvas.
#pragma once

#include <string>
#include <vector>

#include "data/RecordTypes.h"

namespace engine {
class RectTransform;
}

namespace Mega {
struct Utils {
    // The record types of a group ("DictTypes", "MetricsTypes", "L10nTypes") in their order of definition.
    static std::vector<const data::RecordTypeInfo*> GetTypesInNamespace(const std::string& nameSpace);
    // Scales the image so that it fills the canvas height exactly and at least its width.
    static void adjustImageSize(engine::RectTransform* image, engine::RectTransform* canvas);
};
}  // namespace Mega
