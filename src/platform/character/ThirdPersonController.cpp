#include "platform/character/ThirdPersonController.h"

#include <cmath>

#include "platform/character/CharacterInput.h"
#include "platform/character/FollowCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace engine {

void ThirdPersonController::Awake() {
    if (!GetComponent<Collider>()) {
        auto* capsule = gameObject().AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        // Half the height of 1.8, which puts the bottom of the capsule at the object's origin.
        capsule->SetCenter({0, 0.9f, 0});
        // The controller sets the walking speed itself; friction would only fight it and
        // make the character stick to walls.
        capsule->SetMaterial({0.0f, 0.0f});
    }
    if (!GetComponent<Rigidbody>()) {
        auto* rb = gameObject().AddComponent<Rigidbody>();
        rb->SetMass(60.0f);
        rb->SetFreezeRotation(true);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    }
}

bool ThirdPersonController::isGrounded() const {
    // From just above the feet, so the character's own capsule (the ray starts inside it) is
    // not what is found.
    Vector3 origin = transform().position() + Vector3::up() * 0.1f;
    const Rigidbody* own = GetComponent<Rigidbody>();
    // Starting 0.1 above the feet, a ray of 0.1 + 0.2 reaches 0.2 below them with the default
    // probe. Hits on this object or on its own body, such as a child's collider, do not count as
    // ground.
    for (const RaycastHit& hit : Physics::RaycastAll(origin, Vector3::down(), 0.1f + groundProbe,
                                                     Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
        if (&hit.collider->gameObject() != &gameObject() && (!own || hit.rigidbody != own)) return true;
    return false;
}

void ThirdPersonController::FixedUpdate() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb || rb->isKinematic()) return;
    // Setting the velocity below would cancel a kick's push on the very next step and leave only
    // its lift: the character would hop on the spot, still in reach of whoever kicked it.
    if (rb->impulseCount() != seenImpulses_) {
        seenImpulses_ = rb->impulseCount();
        knockedFor_ = 0;
    }
    if (knockedFor_ >= 0) {
        // Landed once it has stopped falling for a few steps: at the top of a throw the vertical
        // speed is near zero for one step only. No ground ray here: this runs every step of a
        // flight, and a ray query's hit list allocates.
        knockedFor_ += Time::fixedDeltaTime();
        restingSteps_ = std::fabs(rb->velocity().y) < 0.05f ? restingSteps_ + 1 : 0;
        if (knockedFor_ < knockSeconds || (restingSteps_ < 3 && knockedFor_ < knockLimitSeconds)) return;
        knockedFor_ = -1;
        restingSteps_ = 0;
    }
    auto* input = GetComponent<CharacterInput>();
    Vector2 axes = (input && !movementLocked_) ? input->moveInput() : Vector2{};

    Vector3 forward = Vector3::forward(), right = Vector3::right();
    if (Camera* cam = viewCamera ? viewCamera.get() : Camera::main()) {
        // A follow camera's orbit heading, not where it looks this frame: turned aside by a wall
        // or trailing the character, it would bend the walk.
        const auto* follow = cam->GetComponent<FollowCamera>();
        const Quaternion view = follow ? Quaternion::Euler(0, follow->yaw(), 0) : cam->transform().rotation();
        Vector3 f = Vector3::ProjectOnPlane(view * Vector3::forward(), Vector3::up());
        Vector3 r = Vector3::ProjectOnPlane(view * Vector3::right(), Vector3::up());
        if (f.sqrMagnitude() > 1e-6f) forward = f.normalized();
        if (r.sqrMagnitude() > 1e-6f) right = r.normalized();
    }
    Vector3 move = forward * axes.y + right * axes.x;
    if (move.sqrMagnitude() > 1.0f) move = move.normalized();
    moveDirection_ = move.normalized();

    const float speed = (input && input->sprint() && !movementLocked_) ? sprintSpeed : walkSpeed;
    Vector3 v = rb->velocity();
    Vector3 planar = move * speed;
    float vy = v.y;
    if (input && !movementLocked_ && input->jump() && isGrounded()) {
        input->ConsumeJump();
        vy = jumpSpeed;
    }
    rb->SetVelocity({planar.x, vy, planar.z});

    if (move.sqrMagnitude() > 0.01f) {
        Quaternion target = Quaternion::LookRotation(moveDirection_);
        transform().SetRotation(
            Quaternion::RotateTowards(transform().rotation(), target, turnSpeed * Time::fixedDeltaTime()));
    }
}

}  // namespace engine
