/*
 * Stores a capsule's centre, radius, height and axis, passes accepted changes on through
 * ShapeChanged, and copies the current values out in shape().
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>
#include <string>

#include "platform/core/Debug.h"

namespace engine {

void CapsuleCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = std::fabs(r);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = std::fabs(h);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // A refused axis returns before anything is stored, so the old direction stays and no change
    // is reported.
    if (axis < 0 || axis > 2) {
        Debug::LogError("CapsuleCollider: direction must be 0, 1 or 2, not " + std::to_string(axis));
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

}  // namespace engine
