// Building a car's model from its recipe, painting it and switching its lamps.
#include "traffic/vehicles/CarModel.h"

#include <array>

#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/reflection.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "traffic/vehicles/ModelParts.h"
#include "traffic/vehicles/VehicleBuilders.h"

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;

namespace {

// The children a build makes (SignAnchor is kept across rebuilds: the sign may hang on it).
constexpr std::array<const char*, 8> kCarModelChildren = {"Body",         "HeadLights",  "TailLights",
                                                          "IndicatorLeft", "IndicatorRight", "LightBarRed",
                                                          "LightBarBlue", "RadarDevice"};

// Used both to sort parts when merging and to find them when painting, so the merged object's
// name, "PaintBody", has to begin with the same prefix.
bool IsCarPaintPart(const std::string& name) {
    return name.rfind("Paint", 0) == 0;
}

// Counts SignAnchor as part of the model; ClearModel leaves it out by its own test. Children with
// other names are neither cleared nor counted.
bool IsCarModelChild(const std::string& name) {
    for (const char* n : kCarModelChildren)
        if (name == n) return true;
    return name == "SignAnchor";
}

void LightLamps(Transform* root, const char* child, Color glow, bool on) {
    Transform* t = root->Find(child);
    // A model without this child is left as it is, so callers need not ask whether a car has a
    // light bar.
    if (!t) return;
    for (MeshRenderer* r : t->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
        r->emissionColor = on ? glow : Color::Black();
}

void SwitchPointLight(Transform* lamp, bool on) {
    if (!lamp) return;
    for (auto* l : lamp->gameObject()->GetComponentsInChildren<engine::Light>(true)) l->set_enabled(on);
}

}  // namespace

void CarModel::SetModel(const std::string& prefab) {
    // Checked before model_ changes, so a failed call leaves the old name and the built parts as
    // they were.
    VehicleRecipes::Get(prefab);  // an unknown model is an error here, with its name
    model_ = prefab;
    // A live model (made by code, or already built) is rebuilt at once; one being loaded is
    // built at its Awake.
    if (built_ || isActiveAndEnabled()) Build();
}

Color CarModel::color() const {
    // A colour that was set wins over the recipe's, and it stays when the model is changed. White
    // is only for a component with no recipe.
    if (colorSet_) return color_;
    const VehicleRecipe* r = recipe();
    return r ? r->color : Color::White();
}

// Before the model is built the colour is just stored; Build paints with it at its end.
void CarModel::SetColor(Color c) {
    color_ = c;
    colorSet_ = true;
    if (built_) Paint();
}

void CarModel::SetColorCode(const std::string& code) {
    SetColor(engine::ParseColor(engine::json(code)));
}

const VehicleRecipe* CarModel::recipe() const {
    return model_.empty() ? nullptr : VehicleRecipes::Find(model_);
}

void CarModel::Awake() {
    Build();
}

// Gathers first and destroys afterwards, since destroying alters the child list. It is done
// immediately because Build adds children of the same names next, and Find("Body") must not return
// the old one.
void CarModel::ClearModel() {
    std::vector<GameObject*> old;
    for (Transform* child : transform()->children()) {
        const std::string& n = child->gameObject()->name;
        if (IsCarModelChild(n) && n != "SignAnchor") old.push_back(child->gameObject());
    }
    for (GameObject* o : old) engine::World::Current().DestroyImmediate(o);
}

// Clears, builds, merges, fits the collider, then paints and sets the lamps, which need the
// finished parts. Without a recipe the old parts are still removed and built_ stays false; an
// empty name is no error, an unknown one is logged.
void CarModel::Build() {
    ClearModel();
    built_ = false;
    const VehicleRecipe* r = recipe();
    if (!r) {
        if (!model_.empty()) engine::Log::Error("CarModel: no car model '" + model_ + "'");
        return;
    }
    BuildVehicle(*r, transform());
    // The body's parts are two objects: the paint, and the trim in its own colours. A
    // two-wheeler keeps its parts: its ground shadow is the box round them, and one box round a
    // slim bike and its rider turned on the road would cast a much wider one.
    Transform* body = transform()->Find("Body");
    if (body && r->kind != "motorbike" && r->kind != "scooter") MergePlainParts(body, "Trim", IsCarPaintPart, "PaintBody");
    // The collider covers the body from the ground up.
    auto* collider = GetComponent<engine::BoxCollider>();
    // A collider already on the object is reused, so rebuilding does not pile up more of them.
    if (!collider) collider = gameObject()->AddComponent<engine::BoxCollider>();
    // Half the height up, as the origin is on the ground: a car 1.5 high gets its centre at 0.75
    // and spans 0 to 1.5.
    collider->center = {0, r->height * 0.5f, 0};
    collider->size = bodySize();
    built_ = true;
    // Comes after the merge because painting finds the parts by their final names.
    Paint();
    // Head, tail and brake lamps return to their remembered state after a rebuild. Indicators and
    // light bar are not remembered and start dark, so a caller that wants them lit must switch
    // them again.
    SetHeadLights(headOn_);
    ApplyTail();
    SetIndicators(false, false);
    SetLightBar(false, false);
}

// A zero size when there is no recipe.
engine::Vec3 CarModel::bodySize() const {
    const VehicleRecipe* r = recipe();
    return r ? engine::Vec3{r->width, r->height, r->length} : engine::Vec3{};
}

void CarModel::Paint() {
    Transform* body = transform()->Find("Body");
    if (!body) return;
    Color c = color();
    for (MeshRenderer* r : body->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
        if (IsCarPaintPart(r->gameObject()->name)) r->color = c;
}

int CarModel::partCount() const {
    int n = 0;
    for (Transform* child : transform()->children())
        if (IsCarModelChild(child->gameObject()->name)) n += CountModel(child->gameObject()).parts;
    return n;
}

int CarModel::triangleCount() const {
    int n = 0;
    for (Transform* child : transform()->children())
        if (IsCarModelChild(child->gameObject()->name)) n += CountModel(child->gameObject()).triangles;
    return n;
}

void CarModel::SetHeadLights(bool on) {
    // Kept even when there are no lamps yet, so a call made before the build takes effect in
    // Build.
    headOn_ = on;
    Transform* head = transform()->Find("HeadLights");
    if (!head) return;
    for (MeshRenderer* r : head->gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        // The beam is shown or hidden as an object, while the lens stays visible and only loses
        // its glow.
        if (r->gameObject()->name == "Beam")
            r->gameObject()->SetActive(on);
        else
            r->emissionColor = on ? ModelPalette::HeadGlow : Color::Black();
    }
    SwitchPointLight(head, on);
}

void CarModel::SetTailLights(bool on) {
    tailOn_ = on;
    ApplyTail();
}

void CarModel::SetBrakeLights(bool on) {
    brakeOn_ = on;
    ApplyTail();
}

// Tail and brake lamps share the same renderers, so both flags are settled here. Braking with the
// tail lamps on shows BrakeGlow; releasing the brake goes back to TailGlow, and to black only if
// the tail lamps are off too.
void CarModel::ApplyTail() {
    Color glow = brakeOn_ ? ModelPalette::BrakeGlow : ModelPalette::TailGlow;
    LightLamps(transform(), "TailLights", glow, brakeOn_ || tailOn_);
}

// Each call sets both sides, so passing true for one and false for the other puts the other out.
void CarModel::SetIndicators(bool left, bool right) {
    LightLamps(transform(), "IndicatorLeft", ModelPalette::Indicator, left);
    LightLamps(transform(), "IndicatorRight", ModelPalette::Indicator, right);
}

void CarModel::SetLightBar(bool red, bool blue) {
    Transform* r = transform()->Find("LightBarRed");
    Transform* b = transform()->Find("LightBarBlue");
    LightLamps(transform(), "LightBarRed", ModelPalette::BarRedLit, red);
    LightLamps(transform(), "LightBarBlue", ModelPalette::BarBlueLit, blue);
    // On a car without a light bar r and b are null, which SwitchPointLight accepts.
    SwitchPointLight(r, red);
    SwitchPointLight(b, blue);
}

RW_COMPONENT(CarModel) {
    r.Property<std::string>(
         "model", [](const CarModel& m) { return m.model(); },
         [](CarModel& m, std::string v) {
             // Turns the recipe error into the reflection layer's own kind, keeping its message
             // with the model's name.
             try {
                 m.SetModel(v);
             } catch (const VehicleRecipeError& e) {
                 throw engine::ReflectionError(e.what());
             }
         })
        .Property<Color>(
            "color", [](const CarModel& m) { return m.color(); }, [](CarModel& m, Color c) { m.SetColor(c); })
        .Property<std::string>(
            "kind", [](const CarModel& m) { return m.recipe() ? m.recipe()->kind : std::string(); }, nullptr)
        .Property<int>(
            "parts", [](const CarModel& m) { return m.partCount(); }, nullptr)
        .Property<int>(
            "triangles", [](const CarModel& m) { return m.triangleCount(); }, nullptr)
        .Property<bool>(
            "headLights", [](const CarModel& m) { return m.headLightsOn(); },
            [](CarModel& m, bool on) { m.SetHeadLights(on); })
        .Operation("SetHeadLights", &CarModel::SetHeadLights)
        .Operation("SetTailLights", &CarModel::SetTailLights)
        .Operation("SetBrakeLights", &CarModel::SetBrakeLights)
        .Operation("SetIndicators", &CarModel::SetIndicators)
        .Operation("SetLightBar", &CarModel::SetLightBar)
        .Operation("SetColorCode", &CarModel::SetColorCode);
}
