// What a contact notification carries: the other side and the touching points.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;         // world space, metres
    Vector3 normal;        // world space, unit; points from the other collider towards this one
    float separation = 0;  // metres; negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to OnCollisionEnter/Stay/Exit; describes the other collider as seen from the receiver.
// Valid for the duration of the call: keep copies of values, not the object.
class Collision {
public:
    Collision() = default;
    Collision(Collider* other, Collider* self, Vector3 relativeVelocity, std::vector<ContactPoint> contacts);

    Collider* collider() const { return other_.get(); }
    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
    // This side's velocity minus the other's just before the physics step, metres per second.
    Vector3 relativeVelocity() const { return relativeVelocity_; }
    const std::vector<ContactPoint>& contacts() const { return contacts_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    // The i-th contact; an index out of range logs an error and gives an empty contact.
    ContactPoint GetContact(int index) const;
    // The contact points expressed in `space`'s local coordinates (for example a shield's mesh).
    std::vector<Vector3> ContactPointsIn(const Transform& space) const;

private:
    // The world refills one Collision for message after message, keeping the contact storage.
    friend class PhysicsWorld;
    Ref<Collider> other_;
    Ref<Collider> self_;
    Vector3 relativeVelocity_;
    std::vector<ContactPoint> contacts_;
};

}  // namespace engine
