// Internal to the engine: the physics world of an engine, a Bullet world behind this interface,
// created on first use (Engine::GetOrAddSystem<PhysicsWorld>()). Game code uses Physics.h and the
// components; the entry points below are how the components reach the world.
//
// It steps with the engine's fixed step on game time, so at time scale 0 nothing moves and no
// notification is sent. After each step it writes dynamic bodies' transforms and sends trigger
// and contact notifications, in the order exits, then enters and stays, to the MonoBehaviours on
// both objects (and on each side's body object when that is another object).
//
// Resting bodies sleep (Bullet's deactivation, with the engine's sleep settings): a sleeping
// body is neither integrated nor collided nor solved, and its transform is not written. A pair
// in which neither side is awake (a sleeping body against a sleeping body or an unmoved static
// collider) still touches, so it sends no exit, but it sends no stays either until a side wakes.
// Static colliders count as awake in the step after they were added or moved, so a trigger or
// wall moved onto a sleeping body meets it. What wakes a body: an awake body touching its
// island, a moving kinematic body touching it, the game moving it or setting a non-zero velocity
// or force, a rebuild of its body (kinematic, gravity, drag or collider changes), and a collider
// or body near it being removed, switched off, rebuilt or (unless a trigger) moved.
//
// Cost: attaching, detaching or changing a collider or body is O(1) (plus its own object's
// subtree when a body comes or goes); the rebuild of what changed happens once, at the next step
// or query. A steady step allocates nothing of its own.
#pragma once

#ifndef ENGINE_INTERNAL_ACCESS
#error "platform/physics/internal/PhysicsWorld.h is internal to the engine"
#endif

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the running engine, made on first use.
    static PhysicsWorld& Get();

    void FixedStep(float dt) override;

    // Queries (see Physics.h for the contracts).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q);
    bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                    QueryTriggerInteraction q);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q);
    // Into `out` (cleared first); with `firstOnly` it stops at the first collider found.
    void OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q,
                       std::vector<Collider*>& out, bool firstOnly);
    void SyncTransforms();

    // Layers and the collision matrix.
    int NameToLayer(std::string_view name);
    std::string LayerToName(int layer) const;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    void IgnoreCollision(Collider* a, Collider* b, bool ignore);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }
    const SleepSettings& sleepSettings() const { return sleep_; }
    void SetSleepSettings(const SleepSettings& s);

    // Counters for tests and benchmarks: objects in the Bullet world, and touching pairs as of
    // the last step whose colliders are both still in the world.
    int bulletObjectCount() const;
    int trackedPairCount() const;

    // Entry points for the components.
    void Attach(Collider* c);
    void Detach(Collider* c);
    void ShapeChanged(Collider* c);
    void Attach(Rigidbody* rb);
    void Detach(Rigidbody* rb);
    void BodyChanged(Rigidbody* rb);
    // Mass or collision detection changed: applied to the live body in place (nothing is
    // rebuilt, nothing allocated); a body waiting for a rebuild or a kinematic one takes the
    // change at its rebuild.
    void BodySettingsChanged(Rigidbody* rb);
    void ApplyVelocity(Rigidbody* rb);
    Vector3 BodyVelocity(const Rigidbody* rb) const;
    Vector3 BodyAngularVelocity(const Rigidbody* rb) const;
    bool BodySleeping(const Rigidbody* rb) const;
    void SleepBody(Rigidbody* rb);
    void WakeBody(Rigidbody* rb);

    // Bullet-side state (internal/PhysicsWorldImpl.h), split over the sources by concern:
    // PhysicsWorldBuild.cpp (shapes and bodies), PhysicsWorldSync.cpp (transforms, forces,
    // sweeps), PhysicsWorldContacts.cpp (pairs and messages), PhysicsWorldQueries.cpp.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::array<std::string, 32> layerNames_;
    std::array<unsigned, 32> ignoreMatrix_{};  // bit b of row a: layers a and b pass through
    Vector3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = true;
    SleepSettings sleep_;
};

}  // namespace engine
