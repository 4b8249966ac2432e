// A sphere collider: centre in local space and radius, scaled by the largest axis of the
// transform's scale.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    // A negative radius is taken as its absolute value.
    void SetRadius(float r);

    ColliderShape shape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;  // metres
};

}  // namespace engine
