#include "platform/render/GeometryUtility.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace engine::GeometryUtility {

std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera) {
    const Transform& t = camera.transform();
    const Quaternion q = t.rotation();
    const Vector3 p = t.position();
    const Vector3 f = q * Vector3::forward();
    const float tv = std::tan(camera.fieldOfView() * 0.5f * Mathf::Deg2Rad);
    const float th = tv * camera.aspect();
    // Inward normals in camera space, each perpendicular to its edge of the view pyramid.
    return {
        Plane(q * Vector3{1, 0, th}, p),          Plane(q * Vector3{-1, 0, th}, p),
        Plane(q * Vector3{0, 1, tv}, p),          Plane(q * Vector3{0, -1, tv}, p),
        Plane(f, p + f * camera.nearClipPlane()), Plane(-f, p + f * camera.farClipPlane()),
    };
}

bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& pl : planes) {
        // The corner farthest along the normal; if even that one is behind, the box is out.
        Vector3 far{b.center.x + (pl.normal.x >= 0 ? b.extents.x : -b.extents.x),
                    b.center.y + (pl.normal.y >= 0 ? b.extents.y : -b.extents.y),
                    b.center.z + (pl.normal.z >= 0 ? b.extents.z : -b.extents.z)};
        if (pl.GetDistanceToPoint(far) < 0) return false;
    }
    return true;
}

}  // namespace engine::GeometryUtility
