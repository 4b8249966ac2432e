// Grabbing by proximity instead of aiming: an object tagged "Grabbable" or "Cigarette" that
// enters the character's trigger volume is offered with the grab button. No throw, no rewarded
// grab and no mission hooks.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace engine

class PlayerGrabMobile : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> handPoint;
    engine::Ref<engine::GameObject> grabButton;
    engine::Ref<engine::GameObject> leaveButton;
    engine::Ref<engine::GameObject> nearbyObject;  // what the trigger volume offers
    engine::Ref<engine::GameObject> heldObject;
    engine::Ref<engine::Rigidbody> heldRb;
    engine::Ref<engine::Collider> heldCol;
    bool isHolding = false;
    engine::Ref<engine::Animator> anim;

    void GrabObject();
    void LeaveObject();

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
