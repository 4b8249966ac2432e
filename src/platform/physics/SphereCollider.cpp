/*
 * Stores a sphere's local centre and non-negative radius, reports every change through
 * ShapeChanged, and hands out the unscaled description through shape().
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace engine {

void SphereCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius_ = std::fabs(r);
    ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

}  // namespace engine
