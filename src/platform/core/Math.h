// Small value types of the engine: vectors, rotations, colours, bounds and rays.
// Left-handed, Y up, Z forward, angles in degrees at the public surface.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// An absolute threshold, not the float type's machine epsilon. ProjectOnPlane compares it with a
// squared length, where it corresponds to a length of 0.001.
inline constexpr float Epsilon = 1e-6f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged, so callers that clamp
// do not filter it out.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// a + b, stopping at the ends of int instead of wrapping.
inline int AddClamped(int a, int b) {
    // Widening one operand first makes the sum run in long long, where two ints cannot overflow.
    // INT_MAX + 1 becomes 2147483648 there and is then cut back to INT_MAX.
    const long long s = static_cast<long long>(a) + b;
    return s > INT_MAX ? INT_MAX : (s < INT_MIN ? INT_MIN : static_cast<int>(s));
}
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t outside 0..1 is held at the ends, so the result does not run past a or b; LerpUnclamped
// extrapolates instead, giving 15 for (0, 10, 1.5).
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero, so they give 0. The ends may be in descending order: (10, 0,
// 2.5) gives -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// Lands exactly on target once it is within maxDelta, so repeated calls settle instead of
// oscillating around it. A negative maxDelta moves away from target.
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude but has a floor of 8e-6, which keeps
    // comparisons near zero workable. Around 1000 it is 0.001; below magnitude 8 the floor
    // decides.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
// The cast alone truncates toward zero, so floor must come first: -0.5 gives -1, not 0. The result
// must fit in an int, as in the two conversions below, because casting an out-of-range float is
// undefined.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives
// 4.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// floor rather than truncation makes negative t wrap upward: (-1, 3) gives -1 + 3 = 2. The clamp
// catches rounding that lands slightly outside the range, so length itself can be returned. A zero
// length yields NaN.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // t now runs over a full there-and-back cycle, and the distance from its middle folds it into
    // a triangle wave. With length 3, t = 4 gives 3 - 1 = 2, and t = 7 wraps to 1 and gives 1.
    return length - std::fabs(t - length);
}
// Critically damped spring towards target; smoothTime and deltaTime in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vector3&) const = default;

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        // Vectors of length 1e-5 or less become zero rather than being divided by a tiny number,
        // so callers cannot assume the result has unit length.
        return m > 1e-5f ? *this / m : Vector3{};
    }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign. Cross(right, up) is forward.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.magnitude();
        // The zero test matters when maxDelta is negative: the first test then fails even at the
        // target, and the division below would be 0 / 0.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
        float sq = n.sqrMagnitude();
        // Dividing by the squared length means n need not be normalised: v = (1, 2, 3) with n =
        // (0, 2, 0) removes n * (4 / 4) and leaves (1, 0, 3). A near-zero n defines no plane, so v
        // is returned as it is.
        return sq < Mathf::Epsilon ? v : v - n * (Dot(v, n) / sq);
    }
    // Unsigned angle in degrees.
    static float Angle(const Vector3& a, const Vector3& b);
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                              float deltaTime);

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
};
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vector4&) const = default;
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Rotation by z, then x, then y degrees (the engine's Euler order).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float deg, const Vector3& axis);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Negating the vector part is the inverse only for unit quaternions; normalise others first.
    static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg);
    static float Angle(const Quaternion& a, const Quaternion& b);
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // The order of operands matters: (1, 0, 0, 0) * (0, 1, 0, 0) is (0, 0, 1, 0), and the reverse
    // order negates it. The result is not renormalised, so rounding error builds up over long
    // chains of products.
    Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(const Vector3& v) const;
    // Compares components exactly, so q and -q are unequal although they stand for the same
    // rotation.
    bool operator==(const Quaternion&) const = default;
    Quaternion normalized() const;
    Vector3 eulerAngles() const;  // degrees in [0, 360)
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static Color Lerp(const Color& a, const Color& b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Ray() = default;
    // Normalising here makes the distance given to GetPoint a true length along the ray. Writing
    // to direction directly bypasses this.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half size
    Bounds() = default;
    // Takes the full size but stores half: size (2, 4, 6) gives extents (1, 2, 3). A default
    // Bounds is a zero-size box at the origin.
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const;
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The low edges are inside and the high edges outside, so a point on the border shared by two
    // adjacent rectangles belongs to just one. A zero or negative width or height contains
    // nothing.
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

}  // namespace engine
