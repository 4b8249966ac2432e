// Walks a character by driving a dynamic capsule body from its CharacterInput, relative to the
// view camera: forward on the stick is away from the camera (along a follow camera's orbit
// heading), flattened to the ground. The
// character turns to face where it walks. With the movement lock on it stands (it still falls);
// switched off, it leaves the body alone. An impulse from outside (a kick) knocks it: the body
// flies as pushed, without steering, until it comes to rest again.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {

class Camera;
class CharacterInput;
class Rigidbody;

class ThirdPersonController final : public MonoBehaviour {
public:
    float walkSpeed = 2.5f;          // metres per second
    float sprintSpeed = 5.0f;        // metres per second
    float turnSpeed = 540.0f;        // degrees per second
    float jumpSpeed = 4.5f;          // metres per second, upward
    float groundProbe = 0.2f;        // metres below the feet that still count as standing
    float knockSeconds = 0.3f;       // shortest knock: the push must carry the body off the ground
    float knockLimitSeconds = 4.0f;  // longest: walking comes back even if it never comes to rest
    Ref<Camera> viewCamera;          // null: the main camera

    bool movementLocked() const { return movementLocked_; }
    void SetMovementLocked(bool locked) { movementLocked_ = locked; }
    bool isGrounded() const;
    // The world direction the controller walks in this step (unit, or zero).
    Vector3 moveDirection() const { return moveDirection_; }
    // Flying from a push from outside; walking is given back once it stands again.
    bool isKnocked() const { return knockedFor_ >= 0; }

protected:
    // Adds a capsule (0.3 m radius, 1.8 m tall, feet at the origin) and a body with frozen
    // rotation when the object has none.
    void Awake() override;
    void FixedUpdate() override;

private:
    bool movementLocked_ = false;
    Vector3 moveDirection_;
    int seenImpulses_ = 0;
    float knockedFor_ = -1;  // game seconds since the last push; below 0 when not knocked
    int restingSteps_ = 0;   // steps in a row the knocked body has not been falling
};

}  // namespace engine
