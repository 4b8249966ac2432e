/*
 * Ties a collider component to the physics world. Enabling attaches it; disabling, destroying and
 * the destructor detach it, but do so only while world_ is set, so it does no harm when several of
 * them run. Setting changes reach the world through ShapeChanged, which does nothing outside a
 * world. bounds() works from shape() and the transform alone and needs no world.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <array>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsWorld.h"

namespace engine {

// The derived part is already gone here, so nothing reached from this Detach may call shape().
Collider::~Collider() {
    if (world_) world_->Detach(this);
}

void Collider::SetIsTrigger(bool v) {
    if (isTrigger_ == v) return;
    isTrigger_ = v;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
    // Friction has a floor but no ceiling: friction -1 and bounciness 1.5 are stored as 0 and 1.
    material_ = {std::max(0.0f, m.friction), Mathf::Clamp01(m.bounciness)};
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) world_->ShapeChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { PhysicsWorld::Get().Attach(this); }

void Collider::OnDisable() {
    if (world_) world_->Detach(this);
}

void Collider::OnDestroy() {
    if (world_) world_->Detach(this);
}

Bounds Collider::bounds() const {
    const ColliderShape s = shape();
    const Transform& t = transform();
    Vector3 lo, hi;
    switch (s.kind) {
        case ShapeKind::Box:
            lo = s.center - s.size * 0.5f;
            hi = s.center + s.size * 0.5f;
            break;
        case ShapeKind::Sphere:
            lo = s.center - Vector3::one() * s.radius;
            hi = s.center + Vector3::one() * s.radius;
            break;
        case ShapeKind::Capsule: {
            Vector3 half = Vector3::one() * s.radius;
            // With radius 0.5 and height 2 this is 1; with height 0.6 it is max(0.5, 0.3) = 0.5, a
            // sphere.
            float axisHalf = std::max(s.radius, s.height * 0.5f);
            if (s.direction == 0)
                half.x = axisHalf;
            else if (s.direction == 1)
                half.y = axisHalf;
            else
                half.z = axisHalf;
            lo = s.center - half;
            hi = s.center + half;
            break;
        }
        case ShapeKind::Mesh: {
            // Without a vertex there is no first element to start lo and hi from.
            if (!s.vertices || s.vertices->empty()) return Bounds(t.position(), {});
            lo = hi = (*s.vertices)[0];
            for (const Vector3& v : *s.vertices) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
            break;
        }
    }
    // Starts from a real corner so that the world origin is not drawn into the box. All eight
    // corners are needed because rotation can make any of them the outermost; i = 5 picks hi.x,
    // lo.y, hi.z.
    Bounds b(t.TransformPoint(lo), {});
    for (int i = 0; i < 8; ++i)
        b.Encapsulate(t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return b;
}

}  // namespace engine
