/*
 * Drives a rigidbody by setting its velocity outright in each physics step. SetDriveInput and the
 * engine calls just store state; FixedUpdate reads it, moves the forward speed towards a target,
 * turns the car and writes the velocity back. Awake prepares the colliders and body this relies
 * on.
 */
#include "platform/vehicle/CarController.h"

#include <cmath>

#include "platform/character/CharacterInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void CarController::Awake() {
    // Arcade driving: the controller owns the car's speed, so its colliders slide on the road
    // instead of the road's friction fighting the throttle.
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true))
        if (!c->isTrigger()) c->SetMaterial({0.0f, c->material().bounciness});
    if (!GetComponent<Rigidbody>()) {
        auto* rb = gameObject().AddComponent<Rigidbody>();
        rb->SetMass(1200.0f);
        // Pitch and roll are locked so the car can't tip over; yaw stays free for steering.
        rb->SetConstraints(FreezeRotationX | FreezeRotationZ);
    }
}

void CarController::StartEngineInstantly() { engineRunning_ = true; }

void CarController::StopEngine() {
    engineRunning_ = false;
    throttle_ = steer_ = 0;
}

void CarController::SetDriveInput(float throttle, float steer) {
    throttle_ = Mathf::Clamp(throttle, -1.0f, 1.0f);
    steer_ = Mathf::Clamp(steer, -1.0f, 1.0f);
}

float CarController::speed() const {
    auto* rb = GetComponent<Rigidbody>();
    return rb ? Vector3::Dot(rb->velocity(), transform().forward()) : 0.0f;
}

void CarController::FixedUpdate() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb || rb->isKinematic()) return;
    const float dt = Time::fixedDeltaTime();
    float throttle = throttle_, steer = steer_;
    if (CharacterInput* in = input.get()) {
        Vector2 a = in->moveInput();
        throttle = a.y;
        steer = a.x;
    }
    // The target becomes 0, so the car brakes to a halt even with an input component set.
    if (!engineRunning_) throttle = 0;

    float v = speed();
    float target = throttle >= 0 ? throttle * maxSpeed : throttle * maxReverseSpeed;
    // Against the motion (or no throttle) the car brakes; with it, it accelerates.
    bool slowing =
        throttle == 0 || (v > 0.1f && target < v && throttle < 0) || (v < -0.1f && target > v && throttle > 0);
    // At 10 m/s with throttle -1 the target is -6 and braking applies: a 0.02 s step takes off
    // 0.24 m/s.
    v = Mathf::MoveTowards(v, target, (slowing ? braking : acceleration) * dt);

    if (engineRunning_ && std::fabs(v) > 0.5f) {
        float grip = Mathf::Clamp01(std::fabs(v) / 5.0f);
        // Turning fades in up to 5 m/s (half the rate at 2.5), and its sign flips in reverse so
        // the nose swings the other way.
        float yaw = steer * turnRate * grip * dt * (v >= 0 ? 1.0f : -1.0f);
        transform().SetRotation(Quaternion::AngleAxis(yaw, Vector3::up()) * transform().rotation());
    }
    // Forward is read after the turn, so the speed follows the new heading; the old vertical part
    // is kept so that falling is not cancelled.
    Vector3 vel = rb->velocity();
    Vector3 along = transform().forward() * v;
    rb->SetVelocity({along.x, vel.y, along.z});
}

}  // namespace engine
