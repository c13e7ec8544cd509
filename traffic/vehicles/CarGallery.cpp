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

void CarGallery::Layout() {
    std::vector<GameObject*> old;
    for (engine::Transform* child : transform()->children()) old.push_back(child->gameObject());
    for (GameObject* o : old) engine::World::Current().DestroyImmediate(o);

    std::vector<const VehicleRecipe*> recipes;
    for (const std::string& prefab : VehicleRecipes::Prefabs()) {
        const VehicleRecipe& r = VehicleRecipes::Get(prefab);
        if (only.empty() || std::find(only.begin(), only.end(), prefab) != only.end() ||
            std::find(only.begin(), only.end(), r.kind) != only.end())
            recipes.push_back(&r);
    }
    shown_ = static_cast<int>(recipes.size());
    int cols = std::max(1, columns);
    // Each car takes the room of its turned footprint; rows sit one behind the other.
    float rad = yaw * 3.14159265f / 180.0f;
    auto across = [rad](const VehicleRecipe& r) {
        return std::abs(std::sin(rad)) * r.length + std::abs(std::cos(rad)) * r.width;
    };
    auto along = [rad](const VehicleRecipe& r) {
        return std::abs(std::cos(rad)) * r.length + std::abs(std::sin(rad)) * r.width;
    };
    float z = 0, width = 0, lastHalf = 0, firstHalf = 0;
    for (size_t first = 0; first < recipes.size(); first += cols) {
        size_t last = std::min(recipes.size(), first + cols);
        float depth = 0, x = 0;
        for (size_t i = first; i < last; ++i) depth = std::max(depth, along(*recipes[i]));
        if (first > 0) z += lastHalf + depth * 0.5f + gap * 2;
        lastHalf = depth * 0.5f;
        if (first == 0) firstHalf = lastHalf;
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
            model->Build();
            if (headLights) {
                model->SetHeadLights(true);
                model->SetTailLights(true);
                if (r.IsPatrol()) model->SetLightBar(true, false);
            }
            x += footprint + gap;
        }
        width = std::max(width, x - gap);
    }
    z += lastHalf;  // from the first row's centre to the last row's far side
    // Centre the grid on this object.
    for (engine::Transform* child : transform()->children())
        child->localPosition = roadView ? Vec3{child->localPosition.x - width * 0.5f, 0,
                                               firstHalf + 8 - child->localPosition.z}
                                        : child->localPosition + Vec3{-width * 0.5f, 0, (z - firstHalf) * 0.5f};

    engine::Camera* camera = engine::Camera::main();
    if (roadView && camera) {
        // The patrol road's view; the first row is 8 units ahead of the camera's foot.
        camera->fieldOfView = 62;
        camera->transform()->set_position(transform()->TransformPoint({0.6f, 9, -12}));
        camera->transform()->set_rotation(transform()->rotation() * engine::Quat::Euler(29, -2, 0));
        return;
    }
    if (!frameCamera || !camera) return;
    float vfov = camera->fieldOfView * 3.14159265f / 180.0f;
    float aspect = std::max(0.2f, camera->aspect());
    float hfov = 2 * std::atan(std::tan(vfov * 0.5f) * aspect);
    float prad = pitch * 3.14159265f / 180.0f;
    // Far enough that the grid's width fits across and its depth (foreshortened) up the view.
    float acrossView = (width * 0.5f + 2) / std::tan(hfov * 0.5f);
    float alongView = ((z + firstHalf) * 0.5f * std::sin(prad) + 2) / std::tan(vfov * 0.5f);
    float distance = std::max({acrossView, alongView, 8.0f});
    Vec3 centre = transform()->position();
    Vec3 back{0, std::sin(prad) * distance, -std::cos(prad) * distance};
    camera->transform()->set_position(centre + back);
    camera->transform()->set_rotation(engine::Quat::Euler(pitch, 0, 0));
}

RW_COMPONENT(CarGallery) {
    r.Property<std::vector<std::string>>(
         "only", [](const CarGallery& g) { return g.only; },
         [](CarGallery& g, std::vector<std::string> v) {
             g.only = std::move(v);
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
