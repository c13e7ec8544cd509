// Low-poly model parts made by code: each part is a child object with a shared primitive mesh
// (box, bevelled box, flat-sided cylinder, quad) and one flat colour. The car builders and the roadside
// props build with it; meshes of the same shape and size are one Mesh, so cars of one recipe
// share theirs.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/object.h"


namespace engine {
class MeshRenderer;
}

// The palette of fixed trim and lamps every model uses.
namespace ModelPalette {
inline constexpr engine::Color Glass{0x24 / 255.f, 0x30 / 255.f, 0x49 / 255.f};
inline constexpr engine::Color RoofCap{0xE9 / 255.f, 0xE4 / 255.f, 0xD6 / 255.f};
inline constexpr engine::Color Bumper{0x2B / 255.f, 0x2F / 255.f, 0x3A / 255.f};
inline constexpr engine::Color Chrome{0xC9 / 255.f, 0xCD / 255.f, 0xD4 / 255.f};
inline constexpr engine::Color Plate{0xF6 / 255.f, 0xF3 / 255.f, 0xEC / 255.f};
inline constexpr engine::Color Tyre{0x1A / 255.f, 0x1D / 255.f, 0x26 / 255.f};
inline constexpr engine::Color Hub{0x9A / 255.f, 0xA3 / 255.f, 0xB5 / 255.f};
inline constexpr engine::Color HeadLens{0xE9 / 255.f, 0xE4 / 255.f, 0xD6 / 255.f};
inline constexpr engine::Color HeadGlow{0xFF / 255.f, 0xF3 / 255.f, 0xD0 / 255.f};
inline constexpr engine::Color TailLens{0xD9 / 255.f, 0x53 / 255.f, 0x4F / 255.f};
inline constexpr engine::Color TailGlow{0xB0 / 255.f, 0x20 / 255.f, 0x20 / 255.f};
inline constexpr engine::Color BrakeGlow{0xFF / 255.f, 0x30 / 255.f, 0x30 / 255.f};
inline constexpr engine::Color Indicator{0xF2 / 255.f, 0xA5 / 255.f, 0x41 / 255.f};
inline constexpr engine::Color TaxiYellow{0xF2 / 255.f, 0xC2 / 255.f, 0x30 / 255.f};
inline constexpr engine::Color Checker{0x1A / 255.f, 0x1D / 255.f, 0x26 / 255.f};
inline constexpr engine::Color PatrolWhite{0xF6 / 255.f, 0xF3 / 255.f, 0xEC / 255.f};
inline constexpr engine::Color PoliceBlue{0x3F / 255.f, 0x7F / 255.f, 0xD9 / 255.f};
inline constexpr engine::Color BarRed{0xD9 / 255.f, 0x53 / 255.f, 0x4F / 255.f};
inline constexpr engine::Color BarRedLit{0xE0 / 255.f, 0x3A / 255.f, 0x36 / 255.f};
inline constexpr engine::Color BarRedLight{0xFF / 255.f, 0x30 / 255.f, 0x30 / 255.f};
inline constexpr engine::Color BarBlue{0x3F / 255.f, 0x7F / 255.f, 0xD9 / 255.f};
inline constexpr engine::Color BarBlueLit{0x3A / 255.f, 0x78 / 255.f, 0xFF / 255.f};
inline constexpr engine::Color BarBlueLight{0x3A / 255.f, 0x70 / 255.f, 0xFF / 255.f};
inline constexpr engine::Color HeadLight{0xFF / 255.f, 0xE2 / 255.f, 0xB0 / 255.f};
inline constexpr engine::Color Beam{0xFF / 255.f, 0xE6 / 255.f, 0xB0 / 255.f, 0.12f};
inline constexpr engine::Color Steel{0x5A / 255.f, 0x60 / 255.f, 0x70 / 255.f};
inline constexpr engine::Color Ink{0x1E / 255.f, 0x2A / 255.f, 0x44 / 255.f};
inline constexpr engine::Color RadarTrail{0x7F / 255.f, 0xB0 / 255.f, 0xFF / 255.f};
}  // namespace ModelPalette

// Engine colours from "#RRGGBB" texts, checked when the program starts.
engine::Color HexColor(const char* hex);

// Which way a flat part (a quad) faces.
enum class Facing { Front, Back, Left, Right, Up };

// Adds parts under one parent; every position is in the parent's space.
class ModelParts {
public:
    explicit ModelParts(engine::Transform* parent) : parent_(parent) {}

    // An empty object to group parts or mark a place.
    engine::GameObject* Group(const std::string& name, engine::Vec3 position,
                              engine::Transform* parent = nullptr) const;
    engine::MeshRenderer* Box(const std::string& name, engine::Vec3 center, engine::Vec3 size,
                              engine::Color color, engine::Transform* parent = nullptr) const;
    // A box with its edges cut (for cabins, bonnets and bodies).
    engine::MeshRenderer* Bevel(const std::string& name, engine::Vec3 center, engine::Vec3 size,
                                engine::Color color, engine::Transform* parent = nullptr) const;
    // A flat-sided cylinder of `diameter` and `length` along the x axis (wheels, axles) or,
    // upright, along y.
    engine::MeshRenderer* Cylinder(const std::string& name, engine::Vec3 center, float diameter, float length,
                                   int segments, engine::Color color, bool upright = false,
                                   engine::Transform* parent = nullptr) const;
    // A flat rectangle facing one way (lamps, plates, windows, signs).
    engine::MeshRenderer* Quad(const std::string& name, engine::Vec3 center, float width, float height,
                               Facing facing, engine::Color color, engine::Transform* parent = nullptr) const;
    // Any part turned by Euler angles (degrees) about its centre.
    engine::MeshRenderer* Turned(engine::MeshRenderer* part, engine::Vec3 eulerDegrees) const;

    engine::Transform* parent() const { return parent_; }

private:
    engine::MeshRenderer* Part(const std::string& name, engine::Vec3 center, const std::string& primitive,
                               engine::Vec3 size, int segments, engine::Color color,
                               engine::Transform* parent) const;
    engine::Transform* parent_;
};

// The see-through beam a radar or speed camera measures with: from `lens` along +z, `reach`
// long, falling gently to the road; inactive until the device measures.
engine::MeshRenderer* AddMeasuringBeam(const ModelParts& parts, engine::Vec3 lens, float reach,
                                       engine::Transform* parent = nullptr);

// Gathers the plain parts directly under `group` (leaves that only show a shape in one opaque
// colour) into meshes shared by every group built alike, so a model is a few objects: those
// `tinted` picks into one object named `tintedName` drawn in the first one's colour (a car's
// paint, repainted as one), the unlit others into one named `plainName` coloured per part, and
// lamps of one light into one named after the first of them. Fewer than two parts of a kind
// stay as they are.
void MergePlainParts(engine::Transform* group, const std::string& plainName,
                     bool (*tinted)(const std::string& name) = nullptr, const std::string& tintedName = "");

// The parts (mesh renderers) and triangles of a built model under `root`, inactive ones included.
struct ModelCount {
    int parts = 0;
    int triangles = 0;
};
ModelCount CountModel(const engine::GameObject* root);
