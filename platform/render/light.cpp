// The light's fields for scene files.
#include "platform/render/light.h"

#include "platform/reflection.h"

using engine::Light;
// Registers the light's settings by name; enabled goes through its accessors, so a change runs
// set_enabled instead of writing a field.
RW_COMPONENT(Light) {
    r.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Property<bool>(
            "enabled", [](const Light& l) { return l.enabled(); },
            [](Light& l, bool v) { l.set_enabled(v); });
}
