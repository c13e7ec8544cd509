// The procedural shapes of the low-poly art: the bevelled box, the flat-sided prism and the
// icosahedron are closed, face outwards, fill the size asked for and keep their triangle budgets.
#include <gtest/gtest.h>

#include <map>
#include <string>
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

TEST(MeshShapes, ADiscAddedToAMeshIsAFanFacingUpInsideItsRim) {
    Mesh m;
    m.AddQuad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0});  // what was there stays first
    m.AddDisc({2, 0.5f, -1}, 0.25f, 12);
    ASSERT_EQ(m.vertexCount(), 4 + 12);
    EXPECT_EQ(m.triangleCount(), 2 + 10);
    for (size_t i = 6; i < m.triangles.size(); i += 3) {
        ASSERT_GE(m.triangles[i], 4u) << "the disc's triangles index its own corners";
        Vec3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
        EXPECT_GT(engine::Cross(b - a, c - a).y, 0) << "triangle " << i / 3 << " faces down";
    }
    for (int i = 4; i < m.vertexCount(); ++i) {
        EXPECT_NEAR((m.vertices[i] - Vec3{2, 0.5f, -1}).Length(), 0.25f, 1e-5f);
        EXPECT_EQ(m.normals[i], (Vec3{0, 1, 0}));
    }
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

// The renderer draws a box, quad, prism or cylinder of any size as one unit shape at a scale:
// scaled, its corners are the sized shape's (a box's exactly), so every size draws together.
// Shapes a size does not simply stretch, and flat sizes, keep their own mesh.
TEST(MeshShapes, FiltersDrawStretchableShapesAsOneUnitShapeAtTheirSize) {
    struct Case {
        const char* primitive;
        Vec3 size;
        Vec3 scale;  // {1, 1, 1}: the filter's own mesh
        float tolerance;
    };
    const Case cases[] = {
        {"box", {4.4f, 0.7f, 1.9f}, {4.4f, 0.7f, 1.9f}, 0},
        {"quad", {3, 0.25f, 9}, {3, 0.25f, 1}, 0},
        {"prism", {0.6f, 0.3f, 7}, {0.6f, 0.3f, 0.6f}, 1e-6f},
        {"cylinder", {1.3f, 2.5f, 1}, {1.3f, 2.5f, 1.3f}, 1e-6f},
        {"bevel_box", {4.4f, 0.7f, 1.9f}, {1, 1, 1}, 0},
        {"icosahedron", {1, 2, 1}, {1, 1, 1}, 0},
        {"plane", {10, 1, 10}, {1, 1, 1}, 0},
        {"box", {2, 0, 1}, {1, 1, 1}, 0},   // flat: a zero scale would lose its normals
        {"box", {2, -1, 1}, {1, 1, 1}, 0},  // inside out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.primitive) + " " + std::to_string(c.size.x) + " " + std::to_string(c.size.y));
        engine::MeshFilter filter, other;
        filter.primitive = other.primitive = c.primitive;
        filter.size = c.size;
        other.size = c.size * 2.0f;
        Vec3 scale, otherScale;
        const auto& drawn = filter.drawnMesh(scale);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(scale.x, c.scale.x);
        EXPECT_EQ(scale.y, c.scale.y);
        EXPECT_EQ(scale.z, c.scale.z);
        const auto& sized = filter.mesh();
        if (c.scale.x == 1 && c.scale.y == 1 && c.scale.z == 1) {
            EXPECT_EQ(drawn, sized);
            continue;
        }
        EXPECT_EQ(drawn, other.drawnMesh(otherScale)) << "another size shares the unit shape";
        EXPECT_EQ(otherScale.x, c.scale.x * 2);
        ASSERT_EQ(drawn->vertices.size(), sized->vertices.size());
        ASSERT_EQ(drawn->triangles, sized->triangles);
        for (size_t i = 0; i < sized->vertices.size(); ++i) {
            Vec3 stretched = engine::Scale(drawn->vertices[i], scale), want = sized->vertices[i];
            EXPECT_NEAR(stretched.x, want.x, c.tolerance) << i;
            EXPECT_NEAR(stretched.y, want.y, c.tolerance) << i;
            EXPECT_NEAR(stretched.z, want.z, c.tolerance) << i;
        }
    }
    // A mesh set by code is drawn as it is.
    engine::MeshFilter custom;
    custom.set_mesh(Mesh::Box({2, 2, 2}));
    Vec3 scale;
    EXPECT_EQ(custom.drawnMesh(scale), custom.mesh());
    EXPECT_EQ(scale.x, 1);
}

}  // namespace
