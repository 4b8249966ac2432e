/*
 * Holds a rigid body's settings and passes changes on to the physics world while the body is
 * attached, that is while world_ is set. Velocities are then read from the world, and the fields
 * here serve when it is detached. Forces and continuous torques pile up until ApplyPendingForces
 * spends them, and move targets wait for SyncBody, while impulses go through the velocity setters
 * at once.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/physics/internal/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
    if (world_) world_->Detach(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Attach(this); }

void Rigidbody::OnDisable() {
    if (world_) world_->Detach(this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->Detach(this);
}

void Rigidbody::Changed() {
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetMass(float kg) {
    // Written as a negated comparison so that NaN is caught too. The floor keeps the divisions by
    // mass_ in AddForce and AddTorque away from zero.
    if (!(kg >= 1e-7f)) {
        Debug::LogWarning("Rigidbody on '" + gameObject().name() + "': mass must be positive; using 1e-7 kg");
        kg = 1e-7f;
    }
    mass_ = kg;
    if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::SetUseGravity(bool v) {
    if (useGravity_ == v) return;
    useGravity_ = v;
    Changed();
}

void Rigidbody::SetIsKinematic(bool v) {
    if (isKinematic_ == v) return;
    // Read while the body is still dynamic: the fields can be stale, since the world has been the
    // one changing the velocity.
    if (world_ && !isKinematic_)
        velocity_ = world_->BodyVelocity(this), angularVelocity_ = world_->BodyAngularVelocity(this);
    isKinematic_ = v;
    Changed();
}

void Rigidbody::SetDrag(float d) {
    // Negative values and NaN both end up as 0, because the comparison inside max fails for NaN.
    drag_ = std::max(0.0f, d);
    Changed();
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    Changed();
}

void Rigidbody::SetConstraints(int flags) {
    // Drops bits outside the six axis flags: 145 (128 + 16 + 1) is stored as 16.
    constraints_ = flags & FreezeAll;
    Changed();
}

void Rigidbody::SetFreezeRotation(bool v) {
    // Position locks survive either way: clearing turns 126 into 14. It also clears a rotation
    // axis that was frozen singly.
    SetConstraints(v ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
    if (ccd_ == m) return;
    ccd_ = m;
    if (world_) world_->BodySettingsChanged(this);
}

Vector3 Rigidbody::velocity() const { return world_ ? world_->BodyVelocity(this) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
    // Refreshes the other velocity first, as ApplyVelocity receives only the body and the held
    // value may be out of date.
    angularVelocity_ = angularVelocity();
    velocity_ = v;
    if (world_) world_->ApplyVelocity(this);
}

Vector3 Rigidbody::angularVelocity() const { return world_ ? world_->BodyAngularVelocity(this) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    velocity_ = velocity();
    angularVelocity_ = w;
    if (world_) world_->ApplyVelocity(this);
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (isKinematic_) return;  // the usual engine ignores forces on kinematic bodies
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += f;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += f;
            break;
        // Impulses change the velocity at once, so a read right after sees the kick.
        case ForceMode::Impulse:
            // With a mass of 2 kg, an impulse of 10 adds 5 m/s.
            SetVelocity(velocity() + f / mass_);
            ++impulseCount_;
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity() + f);
            ++impulseCount_;
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += t;
            break;
        case ForceMode::Acceleration:
            // Mass is taken at the time of the call, whereas AddForce's acceleration is multiplied
            // by the mass at the step.
            pendingTorque_ += t * mass_;
            break;
        case ForceMode::Impulse:
            SetAngularVelocity(angularVelocity() + t / mass_);
            break;
        case ForceMode::VelocityChange:
            SetAngularVelocity(angularVelocity() + t);
            break;
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    // A later call before the next sync replaces the target. The first query of a frame can also
    // apply it, not just a step.
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    // SyncBody's rotation comparison relies on unit length.
    moveRotation_ = q.normalized();
    hasMoveRotation_ = true;
}

bool Rigidbody::IsSleeping() const { return world_ && world_->BodySleeping(this); }

void Rigidbody::Sleep() {
    // Leftover forces would make ApplyPendingForces activate the body again. A pending move is
    // kept, and can still wake it.
    pendingForce_ = pendingAcceleration_ = pendingTorque_ = {};
    if (world_) world_->SleepBody(this);
}

void Rigidbody::WakeUp() {
    if (world_) world_->WakeBody(this);
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

}  // namespace engine
