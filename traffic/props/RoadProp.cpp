// Building a roadside prop of its kind.
#include "traffic/props/RoadProp.h"

#include <algorithm>

#include "platform/reflection.h"
#include "traffic/props/PropBuilders.h"
#include "traffic/vehicles/ModelParts.h"

// Rebuilds a prop's generated children from its fields. SetKind accepts only names in the list
// below, and once a build has succeeded it builds again at once; before that it just stores the
// name for Awake's Build.
const std::vector<std::string>& RoadProp::Kinds() {
    static const std::vector<std::string> kinds = {
        "tree",    "bush",      "house",      "shop",      "lamp_post",   "fence",
        "bench",   "bus_stop",  "trash_can",  "guard_rail", "billboard",  "cone",
        "noise_wall", "gantry_sign", "speed_camera"};
    return kinds;
}

void RoadProp::SetKind(const std::string& kind) {
    const auto& kinds = Kinds();
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
        std::string known;
        for (auto& k : kinds) known += (known.empty() ? "" : ", ") + k;
        throw engine::ReflectionError("unknown prop kind '" + kind + "' (" + known + ")");
    }
    kind_ = kind;
    if (built_) Build();
}

void RoadProp::Build() {
    // The old group must be gone before the new "Prop" is made, or two groups of that name would
    // stand side by side and Find could return the old one.
    if (engine::Transform* old = transform()->Find("Prop")) engine::World::Current().DestroyImmediate(old->gameObject());
    ModelParts root(transform());
    engine::GameObject* group = root.Group("Prop", {});
    // length and variant are copied here, so changing them later shows only after another Build.
    PropBuild b{ModelParts(group->transform()), length, variant};
    built_ = BuildProp(kind_, b);
    if (built_ && mergePlainParts) MergePlainParts(group->transform(), "Parts");
}

RW_COMPONENT(RoadProp) {
    r.Property<std::string>(
         "kind", [](const RoadProp& p) { return p.kind(); },
         [](RoadProp& p, std::string v) { p.SetKind(v); })
        .Field("length", &RoadProp::length)
        .Field("variant", &RoadProp::variant)
        .Field("mergePlainParts", &RoadProp::mergePlainParts)
        .Operation("Build", &RoadProp::Build);
}
