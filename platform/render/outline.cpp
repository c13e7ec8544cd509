// The outline highlight's fields for scene files and the console.
#include "platform/render/outline.h"

#include "platform/reflection.h"

using engine::Outline;
RW_COMPONENT(Outline) {
    r.Field("color", &Outline::color)
        .Field("width", &Outline::width)
        .Property<bool>(
            "enabled", [](const Outline& o) { return o.enabled(); },
            [](Outline& o, bool v) { o.set_enabled(v); });
}
