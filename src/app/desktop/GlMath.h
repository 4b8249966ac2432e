// Column-major 4 x 4 matrices for the OpenGL renderer, and the conversion from the engine's
// left-handed world (x right, y up, z forward) to OpenGL's eye space (z towards the viewer).
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace app {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    const float* data() const { return m.data(); }
    Mat4 operator*(const Mat4& o) const;
    engine::Vector3 TransformPoint(const engine::Vector3& p) const;  // with the perspective divide
};

Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
// The view of an eye at `position` with `rotation` (engine conventions) in OpenGL eye space.
Mat4 ViewFrom(const engine::Vector3& position, const engine::Quaternion& rotation);
// An object's placement: its world matrix from where its transform puts the unit axes.
Mat4 FromAxes(const engine::Vector3& origin, const engine::Vector3& x, const engine::Vector3& y,
              const engine::Vector3& z);
Mat4 Inverse(const Mat4& a);
// The inverse transpose of the upper 3 x 3, for normals (row-major 9 floats, column-major out).
std::array<float, 9> NormalMatrix(const Mat4& model);

}  // namespace app
