// Matrix products, transforms and projections for the renderer.
#include "platform/render/matrix4x4.h"

#include <cmath>

#include "platform/object.h"

namespace engine {

// Builds, combines and applies the renderer's matrices. Points are column vectors, so in a product
// the right-hand matrix acts first; TRS and LocalToWorld both rely on that order. A new Matrix4x4
// is the identity, and the builders overwrite just the entries they need, except Perspective,
// which clears it first.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vec3 Matrix4x4::MultiplyPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // With a Perspective matrix w is 0 for a point level with the eye; it is returned undivided
    // instead of as infinities.
    return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

Vec3 Matrix4x4::MultiplyPoint3x4(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the fourth column, so translation does not affect directions. Surface normals need
// NormalMatrix when the scale is uneven.
Vec3 Matrix4x4::MultiplyVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Keeps normals perpendicular to stretched surfaces: a scale of (2, 1, 1) gives the diagonal (0.5,
// 1, 1). The results are not unit length.
std::array<float, 9> Matrix4x4::NormalMatrix() const {
    float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Column-major inverse transpose = cofactor matrix / det, laid out by columns.
    return {(e * i - f * h) * inv,  -(b * i - c * h) * inv, (b * f - c * e) * inv,
            -(d * i - f * g) * inv, (a * i - c * g) * inv,  -(a * f - c * d) * inv,
            (d * h - e * g) * inv,  -(a * h - b * g) * inv, (a * e - b * d) * inv};
}

Matrix4x4 Matrix4x4::WithAxesScaled(Vec3 scale) const {
    if (scale.x == 1 && scale.y == 1 && scale.z == 1) return *this;
    Matrix4x4 r = *this;
    const float s[3] = {scale.x, scale.y, scale.z};
    // Same as multiplying by Scale(scale) on the right; column 3 is left alone, so the position
    // stays put.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 4; ++row) r.at(row, c) *= s[c];
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vec3 t) {
    Matrix4x4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quat q) {
    Matrix4x4 r;
    auto column = [&r](int c, Vec3 v) {
        r.at(0, c) = v.x;
        r.at(1, c) = v.y;
        r.at(2, c) = v.z;
    };
    // A matrix's columns are the images of the axes, so rotating the three axes gives the whole
    // rotation.
    column(0, q * Vec3::Right());
    column(1, q * Vec3::Up());
    column(2, q * Vec3::Forward());
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vec3 s) {
    Matrix4x4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// Translate(t) * Rotate(q) * Scale(s) written out: the rotation's columns times the scale, the
// translation in the last column (the same numbers without the two products).
Matrix4x4 Matrix4x4::TRS(Vec3 t, Quat q, Vec3 s) {
    Matrix4x4 r;
    auto column = [&r](int c, Vec3 v, float scale) {
        r.at(0, c) = v.x * scale;
        r.at(1, c) = v.y * scale;
        r.at(2, c) = v.z * scale;
    };
    column(0, q * Vec3::Right(), s.x);
    column(1, q * Vec3::Up(), s.y);
    column(2, q * Vec3::Forward(), s.z);
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    float c = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    Matrix4x4 r;
    // The identity's 1 at (3, 3) would otherwise be added to w.
    r.m.fill(0);
    r.at(0, 0) = c / aspect;
    r.at(1, 1) = c;
    r.at(2, 2) = -(f + n) / (f - n);
    r.at(2, 3) = -2.0f * f * n / (f - n);
    // Makes w the distance in front of the eye. At z = -n the third row gives -n, and dividing by
    // w = n yields -1; at z = -f it yields 1.
    r.at(3, 2) = -1;
    return r;
}

// No divide is needed, as w stays 1. Bounds symmetric about zero, as Camera passes, make the x and
// y offsets 0.
Matrix4x4 Matrix4x4::Ortho(float l, float r_, float b, float t, float n, float f) {
    Matrix4x4 r;
    r.at(0, 0) = 2.0f / (r_ - l);
    r.at(1, 1) = 2.0f / (t - b);
    r.at(2, 2) = -2.0f / (f - n);
    r.at(0, 3) = -(r_ + l) / (r_ - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::LocalToWorld(const Transform& t) {
    Matrix4x4 local = TRS(t.localPosition, t.localRotation, t.localScale);
    // Climbs to the root; each parent multiplies on the left, so the child's own transform applies
    // first.
    return t.parent() ? LocalToWorld(*t.parent()) * local : local;
}

}  // namespace engine
