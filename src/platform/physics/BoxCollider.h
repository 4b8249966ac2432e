// A box collider: centre and full size in the object's local space (scaled by the transform).
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);
    Vector3 size() const { return size_; }
    // Negative extents are taken as their absolute value.
    void SetSize(const Vector3& s);

    ColliderShape shape() const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();  // metres
};

}  // namespace engine
