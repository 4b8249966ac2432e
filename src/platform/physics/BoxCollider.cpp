/*
 * Stores a box's centre and absolute size; both setters report through ShapeChanged, and shape()
 * copies the current values into the description the world reads.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace engine {

void BoxCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

}  // namespace engine
