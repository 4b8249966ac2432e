/*
 * Builds and combines the matrices that take a point from an object's own space to OpenGL clip
 * space. FromAxes places the object, ViewFrom moves the world in front of the eye, and Perspective
 * or Orthographic maps eye space to the -1..1 range. With column vectors the rightmost factor acts
 * first, so the chain reads projection * view * model. A default Mat4 is the identity, and several
 * functions rely on that for the elements they do not set.
 */
#include "app/desktop/GlMath.h"

#include <cmath>

namespace app {

using engine::Vector3;

// Each element is row rr of this matrix times column c of o. The result goes to a separate matrix,
// so an operand may be overwritten by the assignment afterwards.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
            r.at(rr, c) = s;
        }
    return r;
}

Vector3 Mat4::TransformPoint(const Vector3& p) const {
    const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w of 0 has no finite image, so the undivided coordinates are returned; for an affine
    // matrix w is 1 and the division changes nothing.
    return w != 0 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

// Maps eye z = -nearZ to -1 and z = -farZ to 1 after the divide. With near 1 and far 3 the two z
// terms are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3 = 1. The aspect
// must not be 0, and near and far must differ.
Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    const float f = 1.0f / std::tan(fovYDegrees * 0.5f * engine::Mathf::Deg2Rad);
    Mat4 r;
    // Clears the identity's diagonal; a 1 left at (3, 3) would be added to w.
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    // Puts -z into w, so dividing by w shrinks things with distance.
    r.at(3, 2) = -1;
    return r;
}

// Scales and shifts each range to -1..1, leaving w at 1. With l = 0 and rt = 800, x = 0 gives -1
// and x = 800 gives 1. Passing b greater than t turns y over, which suits coordinates that grow
// downwards. No pair of bounds may be equal.
Mat4 Orthographic(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    r.at(0, 0) = 2 / (rt - l);
    r.at(1, 1) = 2 / (t - b);
    r.at(2, 2) = -2 / (f - n);
    r.at(0, 3) = -(rt + l) / (rt - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 ViewFrom(const Vector3& position, const engine::Quaternion& rotation) {
    // Rows: the eye's right, up and backward (OpenGL looks down -z) axes in the world.
    const Vector3 right = rotation * Vector3::right(), up = rotation * Vector3::up(),
                  fwd = rotation * Vector3::forward();
    Mat4 r;
    const Vector3 rows[3] = {right, up, fwd * -1.0f};
    for (int i = 0; i < 3; ++i) {
        r.at(i, 0) = rows[i].x;
        r.at(i, 1) = rows[i].y;
        r.at(i, 2) = rows[i].z;
        // Moves the eye to the origin, measured along its own axes. An unrotated eye at (0, 0, -5)
        // gets -5 in the z row, so the world origin lands 5 units ahead, at eye z = -5.
        r.at(i, 3) = -Vector3::Dot(rows[i], position);
    }
    return r;
}

// The axes are the columns, as offsets from o and not as points: (1, 0, 0) maps to o + x. The
// bottom row stays 0, 0, 0, 1 from the identity.
Mat4 FromAxes(const Vector3& o, const Vector3& x, const Vector3& y, const Vector3& z) {
    Mat4 r;
    const Vector3 cols[4] = {x, y, z, o};
    for (int c = 0; c < 4; ++c) {
        r.at(0, c) = cols[c].x;
        r.at(1, c) = cols[c].y;
        r.at(2, c) = cols[c].z;
    }
    return r;
}

Mat4 Inverse(const Mat4& a) {
    // Cofactor expansion (the general 4 x 4 inverse).
    const auto& m = a.m;
    // Filled with the transposed cofactors, still to be divided by the determinant.
    std::array<float, 16> inv{};
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // The first column of a times the first row of the cofactor table, which reuses the products
    // above.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    Mat4 r;
    // A singular matrix, such as one with a zero scale, yields the identity instead of infinities.
    if (det == 0) return r;
    for (std::size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

// Keeps normals perpendicular to surfaces under uneven scale: a scale of 2 along x multiplies a
// normal's x by 0.5. Lengths are not preserved, so the results need normalising.
std::array<float, 9> NormalMatrix(const Mat4& model) {
    const Mat4 inv = Inverse(model);
    // Transpose of the inverse, column-major: element (row r, col c) = inv(c, r).
    std::array<float, 9> n{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) n[static_cast<std::size_t>(c * 3 + r)] = inv.at(c, r);
    return n;
}

}  // namespace app
