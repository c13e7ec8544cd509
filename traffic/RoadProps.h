// Roadside props and road surfaces made by code: a prop of a kind at a place, and the flat-colour
// meshes the road layout merges its markings and kerbs into.
#pragma once

#include <memory>
#include <string>

#include "platform/math.h"

namespace engine {
class GameObject;
class Transform;
class Mesh;
}  // namespace engine

namespace traffic {

// Places a roadside prop of `kind` (a RoadProp kind, "field" or "wall") standing at `position`
// under `parent`, turned to face the road from its right (+x) or left side; long props run
// `length` along the road (0: their own length).
engine::GameObject* PlaceRoadProp(const std::string& kind, engine::Vec3 position, bool rightSide, float length,
                                  engine::Transform* parent);

// Adds a box of `size` centred on `centre` to `mesh`.
void AppendBox(engine::Mesh& mesh, engine::Vec3 centre, engine::Vec3 size);

// A child object of `parent` that shows `mesh` in one flat colour.
engine::GameObject* AddMeshObject(const std::string& name, std::shared_ptr<engine::Mesh> mesh, engine::Color color,
                                  engine::Transform* parent);
// A child object of `parent` showing a box primitive of `size` at `centre`.
engine::GameObject* AddBoxObject(const std::string& name, engine::Vec3 centre, engine::Vec3 size, engine::Color color,
                                 engine::Transform* parent);

}  // namespace traffic
