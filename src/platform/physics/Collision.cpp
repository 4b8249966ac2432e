/*
 * Answers questions about the other side of a contact. The lookups start from other_ and give null
 * when it yields no collider, while the contact points are read from the stored list.
 */
#include "platform/physics/Collision.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Collision::Collision(Collider* other, Collider* self, Vector3 relativeVelocity, std::vector<ContactPoint> contacts)
    : other_(other), self_(self), relativeVelocity_(relativeVelocity), contacts_(std::move(contacts)) {}

Rigidbody* Collision::rigidbody() const {
    Collider* c = other_.get();
    return c ? c->attachedRigidbody() : nullptr;
}

GameObject* Collision::gameObject() const {
    Collider* c = other_.get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    // The body wins over the collider: for a collider on a child of the body this is the body's
    // transform, whereas gameObject() still gives the child.
    if (Rigidbody* rb = rigidbody()) return &rb->transform();
    Collider* c = other_.get();
    return c ? &c->transform() : nullptr;
}

ContactPoint Collision::GetContact(int index) const {
    // An index equal to contactCount() is refused too, so with no contacts even 0 logs and returns
    // null colliders.
    if (index < 0 || index >= contactCount()) {
        Debug::LogError("Collision.GetContact: index " + std::to_string(index) + " out of range (" +
                        std::to_string(contactCount()) + " contacts)");
        return {};
    }
    return contacts_[static_cast<std::size_t>(index)];
}

std::vector<Vector3> Collision::ContactPointsIn(const Transform& space) const {
    std::vector<Vector3> out;
    out.reserve(contacts_.size());
    for (const ContactPoint& c : contacts_) out.push_back(space.InverseTransformPoint(c.point));
    return out;
}

}  // namespace engine
