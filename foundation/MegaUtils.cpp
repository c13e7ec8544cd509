/*
 * Forwards the record type query and scales background images to cover a canvas.
 */
#include "foundation/MegaUtils.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace Mega {

std::vector<const data::RecordTypeInfo*> Utils::GetTypesInNamespace(const std::string& nameSpace) {
    return data::GetTypesInNamespace(nameSpace);
}

void Utils::adjustImageSize(engine::RectTransform* image, engine::RectTransform* canvas) {
    if (!image || !canvas) return;
    engine::Rect i = image->rect(), c = canvas->rect();
    if (i.width == 0 || i.height == 0) return;
    float wRatio = c.width / i.width, hRatio = c.height / i.height;
    engine::Transform* t = image->transform();
    // A 100x50 image on a 150x100 canvas has ratios 1.5 and 2 and becomes 200x100; on 300x100 it
    // is stretched to 300x100.
    t->localScale = {std::max(wRatio, hRatio), hRatio, t->localScale.z};
}

}  // namespace Mega
