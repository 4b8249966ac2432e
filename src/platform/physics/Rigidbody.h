// A body moved by the physics world. A dynamic body (the default) falls, collides and writes
// its object's transform after every physics step; a kinematic one is moved by its transform
// (or MovePosition) and pushes dynamic bodies aside without being pushed itself. The body is
// made of the non-trigger colliders on its own object and its children. Setting a velocity,
// adding a force or moving the body wakes it (a zero velocity set on a sleeping body leaves it
// asleep: nothing changes).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class PhysicsWorld;
struct BodyProxy;

enum class ForceMode {
    Force,          // newtons, spread over the next physics step (mass matters)
    Acceleration,   // metres per second squared over the next step (mass ignored)
    Impulse,        // newton seconds, at once (mass matters)
    VelocityChange  // metres per second, at once (mass ignored)
};

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// Bit flags, as the usual engine numbers them.
enum RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    // Kilograms; values below 1e-7 are clamped with a warning.
    void SetMass(float kg);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool v);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool v);
    // Linear drag per second of game time (0 = none) and angular drag.
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);
    bool freezeRotation() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool v);
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void SetCollisionDetectionMode(CollisionDetectionMode m);

    // Metres per second, world space.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second, world space.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    // How many impulses and velocity changes were added so far: a controller that sets the
    // velocity itself tells a push from outside by this changing.
    int impulseCount() const { return impulseCount_; }
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    // Moves the body at the next physics step (a kinematic body sweeps there and pushes what is
    // in the way; a dynamic one is placed there).
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);
    Vector3 position() const;
    Quaternion rotation() const;

    // Sleeping (Physics::sleepSettings): a body at rest stops being simulated until it is
    // touched by an awake or moving body, moved or pushed by code, rebuilt, or what it rests on
    // moves or goes. A body out of the world, or not built yet, is awake.
    bool IsSleeping() const;
    // Puts the body to sleep now, with no velocity and no pending force; anything that wakes a
    // sleeping body wakes it again (an awake body touching it does so at the next step).
    void Sleep();
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void Changed();

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    int constraints_ = None;
    int impulseCount_ = 0;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;

    // Held here while the body is out of the world, and pushed in when it enters.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 pendingForce_;         // newtons for the next step
    Vector3 pendingAcceleration_;  // m/s^2 for the next step
    Vector3 pendingTorque_;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;

    PhysicsWorld* world_ = nullptr;
    BodyProxy* proxy_ = nullptr;
};

}  // namespace engine
