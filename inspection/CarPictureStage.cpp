// Building the car picture's stage.
#include "inspection/CarPictureStage.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/textures.h"
#include "platform/scene_file.h"

namespace {

// Takes the copy off every layer and tag the game's rays and searches look at.
void StageQuiet(engine::GameObject* o) {
    o->tag = "Untagged";
    o->layer = 0;
    for (engine::Transform* child : o->transform()->children()) StageQuiet(child->gameObject());
}

// The car template reduced to its model and the collider the model sizes: no driving, no
// physics, no sign canvas, so the copy stands still in front of the stage's camera.
engine::Template PictureOnly(const engine::Template& car) {
    engine::json root = car.root();
    engine::json kept = engine::json::array();
    for (const auto& c : root.value("components", engine::json::array()))
        if (c.value("type", "") == "CarModel" || c.value("type", "") == "BoxCollider") kept.push_back(c);
    root["components"] = kept;
    root.erase("children");
    return engine::Template(car.name(), std::move(root));
}

}  // namespace

engine::GameObject* CarPictureStage::Build(const std::string& prefab, engine::Color colour,
                                           const std::string& textureName) {
    engine::World& world = engine::World::Current();
    engine::GameObject* stage = world.CreateObject("CarPictureStage");
    stage->AddComponent<CarPictureStage>();
    stage->transform()->localPosition = {0, kDepth, 0};

    // The car itself, or a box when the model is missing.
    engine::GameObject* car = nullptr;
    if (auto model = engine::Resources::LoadTemplate("Cars/" + prefab)) {
        try {
            car = engine::Instantiate(PictureOnly(*model), stage->transform());
        } catch (const std::exception& e) {
            engine::Log::Error("CarPictureStage: Cars/" + prefab + ": " + e.what());
        }
    }
    float length = 4.4f, height = 1.6f;
    if (car) {
        StageQuiet(car);
        car->transform()->localPosition = {0, 0, 0};
        // The model is painted in the stopped car's colour; its collider has the body's size.
        for (auto& c : car->components()) {
            if (c->TypeName() == "CarModel") engine::SetField(c.get(), "color", engine::ColorToHex(colour));
            if (c->TypeName() != "BoxCollider") continue;
            const engine::json size = engine::GetField(c.get(), "size");
            if (size.is_array() && size.size() == 3) {
                height = size[1].get<float>();
                length = size[2].get<float>();
            }
            world.Destroy(c.get());  // measured; the picture needs no body in the physics world
        }
    } else {
        car = world.CreateObject("Box");
        car->transform()->SetParent(stage->transform(), false);
        car->transform()->localPosition = {0, 0.8f, 0};
        car->transform()->localScale = {1.9f, 1.6f, 4.4f};
        car->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::Box());
        car->AddComponent<engine::MeshRenderer>()->color = colour;
    }

    // A three-quarter view from the front left, aimed at the middle of the body as built and
    // far enough back for the whole of it.
    engine::Bounds body{stage->transform()->position() + engine::Vec3{0, height * 0.5f, 0},
                        engine::Vec3{0.95f, height * 0.5f, length * 0.5f}};
    bool measured = false;
    for (engine::MeshRenderer* r : car->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!measured) body = r->bounds();
        else body.Encapsulate(r->bounds());
        measured = true;
    }
    const float reach = std::max(length, 3.0f);
    constexpr float kFieldOfView = 38;
    const float fit = body.extents.Length() / std::sin(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
    const engine::Vec3 from = engine::Vec3{-0.78f, 0.42f, 0.95f}.Normalized();
    engine::GameObject* eye = world.CreateObject("Camera");
    eye->transform()->SetParent(stage->transform(), false);
    // Aimed a little below the middle, so the body sits above the plate drawn over the picture.
    const float lowered = body.extents.y * 0.6f;
    const engine::Vec3 aim = body.center - engine::Vec3{0, lowered, 0};
    // Far enough that the top stays in view too (a rider's head on a short scooter).
    const float halfView = std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float distance = std::max(fit * 0.85f, (body.extents.y + lowered) * 1.08f / halfView);
    eye->transform()->set_position(aim + from * distance);
    eye->transform()->LookAt(aim);
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0.231f, 0.251f, 0.314f, 1};  // the window's well
    camera->targetWidth = kPictureWidth;
    camera->targetHeight = kPictureHeight;
    camera->targetTexture = textureName;
    engine::Textures::SetRenderTarget(textureName, kPictureWidth, kPictureHeight);

    engine::GameObject* lamp = world.CreateObject("Lamp");
    lamp->transform()->SetParent(stage->transform(), false);
    lamp->transform()->localPosition = {-reach * 0.5f, height + reach * 0.6f, reach * 0.7f};
    auto* light = lamp->AddComponent<engine::Light>();
    light->type = engine::Light::Type::Point;
    light->intensity = 1.6f;
    light->range = reach * 4;
    return stage;
}

RW_COMPONENT(CarPictureStage) {}
