// The shape of an object for the physics world. On an object with a Rigidbody the non-trigger
// colliders move with the body; anywhere else a collider is static and follows its transform.
// A switched-off collider, one on an inactive object or a destroyed one is out of the world:
// no query finds it and it takes part in no notification.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderProxy;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// Plain description of a collider's shape in its object's local space, unscaled.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;                                  // metres
    Vector3 size = Vector3::one();                   // box: full size, metres
    float radius = 0.5f;                             // sphere and capsule, metres
    float height = 2.0f;                             // capsule: end to end, metres
    int direction = 1;                               // capsule axis: 0 = x, 1 = y, 2 = z
    const std::vector<Vector3>* vertices = nullptr;  // mesh: triangle list, three per triangle
};

// Surface response of a collider. Two touching surfaces combine by multiplying frictions and
// taking the larger bounciness.
struct PhysicMaterial {
    float friction = 0.6f;    // 0 = ice
    float bounciness = 0.0f;  // 0..1
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and blocks nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool v);
    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& m);
    // World-space box around the collider as its transform stands now.
    Bounds bounds() const;
    // The Rigidbody on this object or its nearest ancestor, or null.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShape shape() const = 0;

protected:
    Collider() = default;
    // Derived classes call this when a shape setting changes.
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    PhysicMaterial material_;
    PhysicsWorld* world_ = nullptr;
    ColliderProxy* proxy_ = nullptr;
};

}  // namespace engine
