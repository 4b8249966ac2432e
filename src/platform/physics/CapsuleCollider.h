// A capsule collider: centre, radius, end-to-end height and axis (0 = x, 1 = y, 2 = z).
// A height below twice the radius makes a sphere.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    // Anything but 0, 1 or 2 is refused with an error line.
    void SetDirection(int axis);

    ColliderShape shape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;  // metres
    float height_ = 2.0f;  // metres
    int direction_ = 1;
};

}  // namespace engine
