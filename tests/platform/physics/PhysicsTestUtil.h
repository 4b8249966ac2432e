// Small builders shared by the physics tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

// The size goes to the collider while the transform keeps its default scale, so size is the
// collider's extent in world units. No Rigidbody is added here; pass the result to Body for an
// object that needs one.
inline engine::GameObject* Box(const std::string& name, engine::Vector3 pos,
                               engine::Vector3 size = engine::Vector3::one(), bool trigger = false) {
    auto* go = engine::GameObject::Create(name);
    go->transform().SetPosition(pos);
    auto* b = go->AddComponent<engine::BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return go;
}

// Meant to wrap Box, as in Body(Box("a", pos), 2), and returns the body so that a test can go on
// to set its motion.
inline engine::Rigidbody* Body(engine::GameObject* go, float mass = 1.0f) {
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetMass(mass);
    return rb;
}

// Records every physics message it receives, by kind and the other object's name.
class Recorder : public engine::MonoBehaviour {
public:
    // Entries read "Kind:Name" and are appended in arrival order. Nothing here clears them, so
    // counts cover the recorder's whole life.
    std::vector<std::string> events;
    std::vector<engine::ContactPoint> lastContacts;
    // Written on enter alone; a later stay or exit leaves the value of the last enter.
    engine::Vector3 lastRelativeVelocity;
    std::vector<engine::Vector3> lastLocalPoints;
    // Compares whole entries, so Count("TriggerEnter:Box") can match but Count("TriggerEnter")
    // gives 0.
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& s : events) n += s == e;
        return n;
    }

protected:
    void OnTriggerEnter(engine::Collider& o) override { events.push_back("TriggerEnter:" + o.gameObject().name()); }
    void OnTriggerStay(engine::Collider& o) override { events.push_back("TriggerStay:" + o.gameObject().name()); }
    void OnTriggerExit(engine::Collider& o) override { events.push_back("TriggerExit:" + o.gameObject().name()); }
    void OnCollisionEnter(engine::Collision& c) override {
        events.push_back("CollisionEnter:" + c.gameObject()->name());
        // Kept in members so that a test can look at them after the callback has returned.
        lastContacts = c.contacts();
        lastRelativeVelocity = c.relativeVelocity();
        lastLocalPoints = c.ContactPointsIn(transform());
    }
    void OnCollisionStay(engine::Collision& c) override {
        events.push_back("CollisionStay:" + c.gameObject()->name());
        lastContacts = c.contacts();
    }
    // The contacts are left alone, so after a separation lastContacts still holds those of the
    // last enter or stay.
    void OnCollisionExit(engine::Collision& c) override { events.push_back("CollisionExit:" + c.gameObject()->name()); }
};

}  // namespace physics_test
