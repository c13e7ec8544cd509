// Laying out the car models of the showcase scene.
#include "traffic/vehicles/CarGallery.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "traffic/vehicles/CarModel.h"
#include "traffic/vehicles/VehicleRecipe.h"

using engine::GameObject;
using engine::Vec3;

// Rebuilds the showcase from nothing: removes all children, picks the recipes, sets the cars in
// rows, centres the grid and then aims the camera. The order matters, as the camera is fitted to
// the cars' final places.
void CarGallery::Layout() {
    // Collected first, because destroying a child changes the list being walked. They must be gone
    // at once, or the loops over the children below would move and frame the old cars too.
    std::vector<GameObject*> old;
    for (engine::Transform* child : transform()->children()) old.push_back(child->gameObject());
    for (GameObject* o : old) engine::World::Current().DestroyImmediate(o);

    std::vector<const VehicleRecipe*> recipes;
    for (const std::string& prefab : VehicleRecipes::Prefabs()) {
        const VehicleRecipe& r = VehicleRecipes::Get(prefab);
        // An entry matches a prefab or a kind. The cars keep the order of Prefabs(), and an entry
        // that matches nothing adds nothing.
        if (only.empty() || std::find(only.begin(), only.end(), prefab) != only.end() ||
            std::find(only.begin(), only.end(), r.kind) != only.end())
            recipes.push_back(&r);
    }
    shown_ = static_cast<int>(recipes.size());
    // At least one column, or the row loop below would never advance.
    int cols = std::max(1, columns);
    // Each car takes the room of its turned footprint; rows sit one behind the other.
    float rad = yaw * 3.14159265f / 180.0f;
    // At yaw 205 a car 4.5 long and 1.8 wide takes 0.42 * 4.5 + 0.91 * 1.8, about 3.5 across, and
    // about 4.8 along.
    auto across = [rad](const VehicleRecipe& r) {
        return std::abs(std::sin(rad)) * r.length + std::abs(std::cos(rad)) * r.width;
    };
    auto along = [rad](const VehicleRecipe& r) {
        return std::abs(std::cos(rad)) * r.length + std::abs(std::sin(rad)) * r.width;
    };
    float z = 0, lastHalf = 0, firstHalf = 0;
    for (size_t first = 0; first < recipes.size(); first += cols) {
        size_t last = std::min(recipes.size(), first + cols);
        float depth = 0, x = 0;
        for (size_t i = first; i < last; ++i) depth = std::max(depth, along(*recipes[i]));
        // Centre to centre: half the previous row, half this one and two gaps. With depths of 4.8
        // and a gap of 1.2 that is 2.4 + 2.4 + 2.4 = 7.2.
        if (first > 0) z += lastHalf + depth * 0.5f + gap * 2;
        lastHalf = depth * 0.5f;
        if (first == 0) firstHalf = lastHalf;
        std::vector<engine::Transform*> row;
        for (size_t i = first; i < last; ++i) {
            const VehicleRecipe& r = *recipes[i];
            float footprint = across(r);
            GameObject* car = engine::World::Current().CreateObject(r.prefab, gameObject()->scene());
            car->tag = r.prefab.rfind("police_", 0) == 0 ? "Police Car" : "Car";
            car->transform()->SetParent(transform(), false);
            car->transform()->localPosition = {x + footprint * 0.5f, 0, -z};
            car->transform()->localRotation = engine::Quat::Euler(0, yaw, 0);
            auto* model = car->AddComponent<CarModel>();
            model->SetModel(r.prefab);
            // Switched after SetModel, because Build ends by turning the light bar off.
            if (headLights) {
                model->SetHeadLights(true);
                model->SetTailLights(true);
                if (r.IsPatrol()) model->SetLightBar(true, false);
            }
            row.push_back(car->transform());
            x += footprint + gap;
        }
        // x has run one gap past the last car. Two cars of 3.5 with a gap of 1.2 give x = 9.4 and
        // a shift of 4.1, so the row spans -4.1 to 4.1.
        for (engine::Transform* t : row) t->localPosition.x -= (x - gap) * 0.5f;  // each row centred
    }
    // From the first row's near side to the last row's far side, centred on this object (or,
    // seen from the road, running ahead of the camera).
    float nearSide = firstHalf, farSide = z + lastHalf;
    // With half depths of 2.4 and a second row at -7.2 the grid spans 2.4 to -9.6; the shift of
    // 3.6 makes it 6 to -6. In the road view the rows go to 10.4 and 17.6 instead, the near edge
    // at 8.
    for (engine::Transform* child : transform()->children())
        child->localPosition.z = roadView ? firstHalf + 8 - child->localPosition.z
                                          : child->localPosition.z + (farSide - nearSide) * 0.5f;

    engine::Camera* camera = engine::Camera::main();
    // The road view wins over frameCamera, which is not looked at here.
    if (roadView && camera) {
        // The patrol road's view; the first row is 8 units ahead of the camera's foot.
        camera->fieldOfView = 62;
        camera->transform()->set_position(transform()->TransformPoint({0.6f, 9, -12}));
        camera->transform()->set_rotation(transform()->rotation() * engine::Quat::Euler(29, -2, 0));
        return;
    }
    if (!frameCamera || !camera) return;
    // Back off along the view until every car's box is inside the picture.
    std::vector<Vec3> corners;
    for (engine::Transform* child : transform()->children()) {
        auto* model = child->gameObject()->GetComponent<CarModel>();
        if (!model) continue;
        Vec3 size = model->bodySize();
        // The eight corners of the box, with y from 0 to the full height because a model's origin
        // is on the ground.
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {0.0f, 1.0f})
                for (float sz : {-0.5f, 0.5f})
                    corners.push_back(child->TransformPoint({size.x * sx, size.y * sy, size.z * sz}));
    }
    Vec3 centre = transform()->position();
    engine::Quat view = engine::Quat::Euler(pitch, 0, 0);
    camera->transform()->set_rotation(view);
    // Each try stands 6 percent farther off, at most 95 tries from 8 to below 2000. If none fits,
    // the camera stays at the last one; with no cars the first one passes.
    for (float distance = 8; distance < 2000; distance *= 1.06f) {
        camera->transform()->set_position(centre - view * Vec3::Forward() * distance);
        bool inside = true;
        for (Vec3 c : corners) {
            Vec3 v = camera->WorldToViewportPoint(c);
            // A 3 percent margin is kept on each side. A corner at or behind the camera has no
            // meaningful picture position, so its depth is tested too.
            if (v.z <= 0 || v.x < 0.03f || v.x > 0.97f || v.y < 0.03f || v.y > 0.97f) {
                inside = false;
                break;
            }
        }
        if (inside) break;
    }
}

RW_COMPONENT(CarGallery) {
    r.Property<std::vector<std::string>>(
         "only", [](const CarGallery& g) { return g.only; },
         [](CarGallery& g, std::vector<std::string> v) {
             g.only = std::move(v);
             // Only this field lays the cars out anew when set; after changing the others, call
             // Layout.
             if (g.isActiveAndEnabled()) g.Layout();
         })
        .Field("columns", &CarGallery::columns)
        .Field("yaw", &CarGallery::yaw)
        .Field("gap", &CarGallery::gap)
        .Field("frameCamera", &CarGallery::frameCamera)
        .Field("pitch", &CarGallery::pitch)
        .Field("roadView", &CarGallery::roadView)
        .Field("headLights", &CarGallery::headLights)
        .Property<int>(
            "shown", [](const CarGallery& g) { return g.shown(); }, nullptr)
        .Operation("Layout", &CarGallery::Layout);
}
