// Mesh helpers and the procedural primitives.
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Adds triangle (a, b, c), swapping b and c when that is needed to face `normal`.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 normal) {
    Vec3 face = Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    // The sign tells which side the winding faces, so callers may list corners in either order. A
    // zero dot product, as from a triangle without area, keeps the given order.
    if (Dot(face, normal) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

// Grows the three arrays together so one index serves position, normal and uv. Colours are not
// added here.
uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

}  // namespace

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Starts from a real vertex, since starting from zero would stretch the box to the origin for
    // a mesh that lies away from it.
    Vec3 lo = vertices.front(), hi = vertices.front();
    for (Vec3 v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Left unnormalised on purpose: its length is twice the triangle's area, which is what
        // weights the sum. Vertices are smoothed only where triangles share an index, so quads
        // from AddQuad stay flat.
        Vec3 face = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& n : normals) n = n.Normalized();
}

// Makes four vertices of its own, so neighbouring quads keep hard edges. The split runs along p0
// to p2. Bounds are not updated; call RecalculateBounds once everything is added.
void Mesh::AddQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal) {
    Vec3 n = normal.Normalized();
    uint32_t a = AddVertex(*this, p0, n, {0, 0});
    uint32_t b = AddVertex(*this, p1, n, {1, 0});
    uint32_t c = AddVertex(*this, p2, n, {1, 1});
    uint32_t d = AddVertex(*this, p3, n, {0, 1});
    AddTriangle(*this, a, b, c, n);
    AddTriangle(*this, a, c, d, n);
}

void Mesh::AddDisc(Vec3 centre, float radius, int sides) {
    const Vec3 up{0, 1, 0};
    const auto first = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < sides; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        Vec3 d{std::cos(a), 0, std::sin(a)};
        AddVertex(*this, centre + d * radius, up, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    // Six sides give four triangles, (0,1,2) to (0,4,5) counted from first. Fewer than three sides
    // give none.
    for (int i = 1; i + 1 < sides; ++i)
        AddTriangle(*this, first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1), up);
}

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vec3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it.
    const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (auto& f : faces) {
        Vec3 n = f[0], u = f[1], v = f[2];
        // The face's centre, with du and dv reaching half way across it. For size (2, 4, 6) the +x
        // face has centre (1, 0, 0), du (0, 2, 0) and dv (0, 0, 3), so one corner is (1, 2, 3).
        // The order of the axes does not matter, as AddTriangle corrects the winding.
        Vec3 c = Scale(n, h);
        Vec3 du = Scale(u, h), dv = Scale(v, h);
        m->AddQuad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
    }
    m->RecalculateBounds();
    return m;
}

float Mesh::StandardChamfer(Vec3 size) {
    return 0.08f * std::min({size.x, size.y, size.z});
}

std::shared_ptr<Mesh> Mesh::BevelBox(Vec3 size, float chamfer) {
    Vec3 h = size * 0.5f;
    // Stopping at 0.49 of the shortest side leaves the faces some width: a side of 1 keeps at
    // least 0.02.
    float c = std::clamp(chamfer, 0.0f, 0.49f * std::min({size.x, size.y, size.z}));
    if (c <= 0) return Box(size);
    auto m = std::make_shared<Mesh>();
    m->name = "BevelBox";
    // Every point of the hull lies on a corner (signs s) pulled in by c along two of the axes.
    auto at = [&](Vec3 s, int full) {
        // Pulls all three axes in by c, then puts the axis named by full back on the outer
        // surface. For size 2 and c 0.25, signs (1, 1, 1) with full 0 give (1, 0.75, 0.75).
        Vec3 p{s.x * (h.x - c), s.y * (h.y - c), s.z * (h.z - c)};
        if (full == 0) p.x = s.x * h.x;
        if (full == 1) p.y = s.y * h.y;
        if (full == 2) p.z = s.z * h.z;
        return p;
    };
    auto axis = [](int i, float v) {
        Vec3 a{};
        (i == 0 ? a.x : i == 1 ? a.y : a.z) = v;
        return a;
    };
    for (int i = 0; i < 3; ++i) {
        // Cyclic neighbours give the pairs (0,1), (1,2) and (2,0), so each of the twelve edges is
        // built once.
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float si : {-1.0f, 1.0f}) {
            // The face across axis i.
            Vec3 n = axis(i, si);
            auto corner = [&](float sj, float sk) { return at(n + axis(j, sj) + axis(k, sk), i); };
            m->AddQuad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n);
            // The edge between the faces across i and j, running along k.
            for (float sj : {-1.0f, 1.0f}) {
                // The sign along k is still 0 here; the calls below add it to reach both ends of
                // the edge. Two corners lie on face i and two on face j, listed around the quad.
                Vec3 s = n + axis(j, sj);
                Vec3 en = (n + axis(j, sj)).Normalized();
                m->AddQuad(at(s + axis(k, -1), i), at(s + axis(k, 1), i), at(s + axis(k, 1), j),
                           at(s + axis(k, -1), j), en);
            }
        }
    }
    // The corners: one triangle each, between the three faces that meet there.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                Vec3 s{sx, sy, sz};
                // The cut is equally deep on the three axes, so the triangle's true normal is the
                // diagonal of the signs, whatever the box's proportions.
                Vec3 n = s.Normalized();
                uint32_t a = AddVertex(*m, at(s, 0), n, {0, 0});
                uint32_t b = AddVertex(*m, at(s, 1), n, {1, 0});
                uint32_t d = AddVertex(*m, at(s, 2), n, {0, 1});
                AddTriangle(*m, a, b, d, n);
            }
    m->RecalculateBounds();
    return m;
}

// The two flat ends of a cylinder or prism standing on y: a fan around a centre vertex each.
static void AddRoundEnds(Mesh& m, float radius, float halfHeight, int segments) {
    for (float side : {1.0f, -1.0f}) {
        Vec3 n{0, side, 0};
        // The ends get their own vertices with normals straight up or down, so the rim stays a
        // hard edge against the sides.
        uint32_t centre = AddVertex(m, {0, halfHeight * side, 0}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (int i = 0; i < segments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            Vec3 d{std::cos(a), 0, std::sin(a)};
            AddVertex(m, d * radius + Vec3{0, halfHeight * side, 0}, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        // The modulo closes the fan: with 8 segments the last triangle joins rim points 7 and 0.
        for (int i = 0; i < segments; ++i)
            AddTriangle(m, centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>((i + 1) % segments), n);
    }
}

std::shared_ptr<Mesh> Mesh::Prism(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Prism";
    // Three sides are the fewest that enclose a volume.
    segments = std::max(segments, 3);
    float hy = height * 0.5f;
    auto ring = [&](int i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        return Vec3{std::cos(a), 0, std::sin(a)} * radius;
    };
    for (int i = 0; i < segments; ++i) {
        Vec3 a = ring(i), b = ring(i + 1);
        // The sum of the two rim points aims at the middle of the side, which is the flat side's
        // own normal.
        Vec3 out = (a + b).Normalized();
        m->AddQuad(a + Vec3{0, -hy, 0}, b + Vec3{0, -hy, 0}, b + Vec3{0, hy, 0}, a + Vec3{0, hy, 0}, out);
    }
    AddRoundEnds(*m, radius, hy, segments);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Icosahedron(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Icosahedron";
    // The twelve corners lie on three golden rectangles; scaled so the box around them is `size`.
    const float phi = (1 + std::sqrt(5.0f)) / 2;
    const Vec3 corners[12] = {{-1, phi, 0}, {1, phi, 0},  {-1, -phi, 0}, {1, -phi, 0}, {0, -1, phi}, {0, 1, phi},
                              {0, -1, -phi}, {0, 1, -phi}, {phi, 0, -1},  {phi, 0, 1},  {-phi, 0, -1}, {-phi, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // The corner coordinates reach phi at most, so dividing by phi brings them to exactly half the
    // size on each axis.
    const Vec3 scale{size.x * 0.5f / phi, size.y * 0.5f / phi, size.z * 0.5f / phi};
    auto at = [&](int i) { return Vec3{corners[i].x * scale.x, corners[i].y * scale.y, corners[i].z * scale.z}; };
    for (const auto& f : faces) {
        Vec3 a = at(f[0]), b = at(f[1]), c = at(f[2]);
        // Outwards: the face's normal points away from the centre.
        Vec3 n = Cross(b - a, c - a).Normalized();
        // The mesh is centred on the origin, so a + b + c points outwards through the face. This
        // flips just the normal; AddTriangle then fixes the index order to match.
        if (Dot(n, a + b + c) < 0) n = n * -1.0f;
        uint32_t ia = AddVertex(*m, a, n, {0, 0});
        uint32_t ib = AddVertex(*m, b, n, {1, 0});
        uint32_t ic = AddVertex(*m, c, n, {0.5f, 1});
        AddTriangle(*m, ia, ib, ic, n);
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    segments = std::max(segments, 3);
    float hy = height * 0.5f;
    auto ring = [&](int i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        return Vec3{std::cos(a), 0, std::sin(a)};
    };
    // The side: a strip of quads with outward normals at the vertices.
    for (int i = 0; i <= segments; ++i) {
        // The last step repeats the first position with u = 1 instead of 0, so the texture does
        // not run backwards across the closing quad. 16 segments therefore make 17 columns.
        Vec3 d = ring(i);
        float u = static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(*m, d * radius + Vec3{0, -hy, 0}, d, {u, 0});
        AddVertex(*m, d * radius + Vec3{0, hy, 0}, d, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Each column adds its bottom vertex, then its top: for i = 3 the quad uses 6, 7, 8 and 9.
        // This counts from 0, so the side must be added before anything else in the mesh.
        uint32_t b0 = static_cast<uint32_t>(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // Only its sign against the face matters, so it is not normalised.
        Vec3 out = ring(i) + ring(i + 1);
        AddTriangle(*m, b0, t0, t1, out);
        AddTriangle(*m, b0, t1, b1, out);
    }
    AddRoundEnds(*m, radius, hy, segments);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    float hx = width * 0.5f, hy = height * 0.5f;
    m->AddQuad({-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}, {0, 0, -1});
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float length, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    // At least one cell, which also keeps the uv division away from zero.
    int n = std::max(subdivisions, 1);
    Vec3 up{0, 1, 0};
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(n),
                  v = static_cast<float>(j) / static_cast<float>(n);
            AddVertex(*m, {(u - 0.5f) * width, 0, (v - 0.5f) * length}, up, {u, v});
        }
    // A row holds n + 1 vertices, one more than its cells: with n = 10, at(2, 3) is 35. Cells
    // share these vertices, so 10 subdivisions need 121 vertices for 200 triangles.
    auto at = [n](int i, int j) { return static_cast<uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            AddTriangle(*m, at(i, j), at(i, j + 1), at(i + 1, j + 1), up);
            AddTriangle(*m, at(i, j), at(i + 1, j + 1), at(i + 1, j), up);
        }
    m->RecalculateBounds();
    return m;
}

}  // namespace engine
