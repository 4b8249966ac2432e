// Planes, the camera frustum and box-against-frustum tests.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace engine {

class Camera;

// The points x with Dot(normal, x) + distance == 0; positive side is where normal points.
struct Plane {
    Vector3 normal;      // unit
    float distance = 0;  // metres
    Plane() = default;
    Plane(const Vector3& n, const Vector3& pointOnPlane)
        : normal(n.normalized()), distance(-Vector3::Dot(normal, pointOnPlane)) {}
    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0; }
};

namespace GeometryUtility {
// Six planes facing into the camera's view volume: left, right, bottom, top, near, far.
std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
// True when the box is inside or crosses the volume bounded by the planes.
bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
}  // namespace GeometryUtility

}  // namespace engine
