// Triangle meshes and the procedural primitives (box, bevelled box, prism, cylinder, icosahedron,
// quad, plane).
// Front faces wind clockwise seen from the front: a triangle (a, b, c) faces Cross(b - a, c - a).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/physics/bounds.h"

namespace engine {

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;        // per vertex; empty when the material colour alone applies
    std::vector<uint32_t> triangles;  // three vertex indices per triangle
    Bounds bounds;                    // in the mesh's own space

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the area-weighted mean of its triangles' faces.
    void RecalculateNormals();

    // Adds a flat quad p0 p1 p2 p3 (in order around its edge) facing `normal`.
    void AddQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal);
    // Adds a flat disc facing up (+y) around `centre`, its rim `sides` straight edges: a fan of
    // triangles from the first corner, with no vertex in the middle.
    void AddDisc(Vec3 centre, float radius, int sides);

    // A box of `size` centred on the origin.
    static std::shared_ptr<Mesh> Box(Vec3 size = {1, 1, 1});
    // A box of `size` whose twelve edges are cut flat by `chamfer` (clamped to below half of
    // the shortest side): 26 flat faces, 44 triangles. A chamfer of 0 gives a plain box.
    static std::shared_ptr<Mesh> BevelBox(Vec3 size, float chamfer);
    // The chamfer the art style uses: 8 % of the shortest side.
    static float StandardChamfer(Vec3 size);
    // A prism along y: a cylinder with flat sides, each side one face with its own normal
    // (the flat-shaded look of wheels, poles and trunks).
    static std::shared_ptr<Mesh> Prism(float radius = 0.5f, float height = 1, int segments = 8);
    // A cylinder along y, centred on the origin, with `segments` sides and closed ends.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 16);
    // A flat-shaded icosahedron centred on the origin, fitted into a box of `size` (a sphere of
    // diameter d for size (d, d, d)): 20 triangles, each with its own face normal.
    static std::shared_ptr<Mesh> Icosahedron(Vec3 size = {1, 1, 1});
    // A quad in the xy plane facing -z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
    // A plane in the xz plane facing +y, split into `subdivisions` × `subdivisions` cells.
    static std::shared_ptr<Mesh> Plane(float width = 10, float length = 10, int subdivisions = 10);
};

}  // namespace engine
