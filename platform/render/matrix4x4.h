// A 4 × 4 matrix for the renderer: column-major (m[column * 4 + row]), as OpenGL takes it.
#pragma once

#include <array>

#include "platform/math.h"

namespace engine {

class Transform;

struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }
    const float* data() const { return m.data(); }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    // The point transformed with the perspective divide.
    Vec3 MultiplyPoint(Vec3 p) const;
    // The point transformed as an affine matrix (no divide).
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;
    // The inverse transpose of the upper 3 × 3, by columns (normals under non-uniform scale);
    // zero for a flat matrix.
    std::array<float, 9> NormalMatrix() const;
    // Each axis column times its scale: the matrix of a unit shape drawn at that size.
    Matrix4x4 WithAxesScaled(Vec3 scale) const;

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translate(Vec3 t);
    static Matrix4x4 Rotate(Quat q);
    static Matrix4x4 Scale(Vec3 s);
    static Matrix4x4 TRS(Vec3 t, Quat q, Vec3 s);
    // OpenGL projections: eye space looks down -z, clip space z runs from -1 (near) to 1 (far).
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The object's local-to-world matrix through its parents, worked out afresh (the
    // transform's own localToWorldMatrix keeps it between changes).
    static Matrix4x4 LocalToWorld(const Transform& t);
};

}  // namespace engine
