// The procedural shapes of the low-poly art: the bevelled box, the flat-sided prism and the
// icosahedron are closed, face outwards, fill the size asked for and keep their triangle budgets.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"

using engine::Mesh;
using engine::Vec3;

namespace {

// Every triangle faces away from the centre and along its vertices' normals, and every edge is
// shared by exactly two triangles (the surface is closed).
void ExpectClosedAndOutward(const Mesh& m) {
    std::map<std::tuple<long, long, long, long, long, long>, int> edges;
    auto key = [](Vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        Vec3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
        Vec3 face = engine::Cross(b - a, c - a);
        Vec3 centroid = (a + b + c) * (1.0f / 3);
        EXPECT_GT(engine::Dot(face, centroid), 0) << "triangle " << i / 3 << " faces inwards";
        EXPECT_GT(engine::Dot(face, m.normals[m.triangles[i]]), 0) << "triangle " << i / 3;
        Vec3 corners[3] = {a, b, c};
        for (int e = 0; e < 3; ++e) {
            auto p = key(corners[e]), q = key(corners[(e + 1) % 3]);
            auto edge = p < q ? std::tuple_cat(p, q) : std::tuple_cat(q, p);
            ++edges[edge];
        }
    }
    for (auto& [edge, count] : edges) EXPECT_EQ(count, 2);
}

TEST(MeshShapes, ABevelledBoxIsAClosedBoxWithItsEdgesCut) {
    Vec3 size{4.4f, 0.7f, 1.9f};
    auto m = Mesh::BevelBox(size, Mesh::StandardChamfer(size));
    EXPECT_EQ(m->triangleCount(), 44);
    EXPECT_EQ(m->bounds.size(), size);
    ExpectClosedAndOutward(*m);
    // The corner is cut: no vertex sits on it.
    for (Vec3 v : m->vertices) EXPECT_FALSE(std::abs(v.x) > 2.19f && std::abs(v.y) > 0.34f && std::abs(v.z) > 0.94f);
    EXPECT_FLOAT_EQ(Mesh::StandardChamfer(size), 0.08f * 0.7f);
    EXPECT_EQ(Mesh::BevelBox(size, 0)->triangleCount(), 12) << "no chamfer is a plain box";
}

TEST(MeshShapes, APrismHasFlatSidesAndClosedEnds) {
    auto m = Mesh::Prism(0.36f, 0.32f, 14);
    EXPECT_EQ(m->triangleCount(), 14 * 4);
    ExpectClosedAndOutward(*m);
    // Each side's vertices share the side's one normal.
    for (size_t i = 0; i + 3 < 14 * 4; i += 4) {
        EXPECT_EQ(m->normals[i], m->normals[i + 1]);
        EXPECT_EQ(m->normals[i], m->normals[i + 2]);
    }
    EXPECT_NEAR(m->bounds.size().y, 0.32f, 1e-5f);
    EXPECT_NEAR(m->bounds.size().x, 0.72f, 1e-5f);
}

TEST(MeshShapes, AnIcosahedronIsAClosedFlatShadedBallOfTwentyFaces) {
    Vec3 size{0.6f, 0.6f, 0.6f};
    auto m = Mesh::Icosahedron(size);
    EXPECT_EQ(m->triangleCount(), 20);
    ExpectClosedAndOutward(*m);
    EXPECT_NEAR(m->bounds.size().x, 0.6f, 1e-5f);
    EXPECT_NEAR(m->bounds.size().y, 0.6f, 1e-5f);
    EXPECT_NEAR(m->bounds.size().z, 0.6f, 1e-5f);
    // Every corner lies on one sphere, and each face's three vertices share its normal.
    const float radius = m->vertices.front().Length();
    for (Vec3 v : m->vertices) EXPECT_NEAR(v.Length(), radius, 1e-5f);
    for (size_t i = 0; i < m->vertices.size(); i += 3) {
        EXPECT_EQ(m->normals[i], m->normals[i + 1]);
        EXPECT_EQ(m->normals[i], m->normals[i + 2]);
    }
    engine::MeshFilter filter;
    filter.primitive = "icosahedron";
    filter.size = size;
    ASSERT_NE(filter.mesh(), nullptr);
    EXPECT_EQ(filter.mesh()->name, "Icosahedron");
    EXPECT_TRUE(engine::MeshFilter::IsPrimitive("icosahedron"));
}

TEST(MeshShapes, FiltersShareTheNewShapesByName) {
    engine::MeshFilter a, b;
    for (auto* f : {&a, &b}) {
        f->primitive = "bevel_box";
        f->size = {1, 2, 3};
    }
    EXPECT_EQ(a.mesh(), b.mesh());
    EXPECT_EQ(a.mesh()->name, "BevelBox");
    a.primitive = "prism";
    EXPECT_EQ(a.mesh()->name, "Prism");
    EXPECT_TRUE(engine::MeshFilter::IsPrimitive("prism"));
}

}  // namespace
