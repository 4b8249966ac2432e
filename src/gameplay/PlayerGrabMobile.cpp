/*
 * Offers an object that enters the trigger volume, then carries it at handPoint until it is left.
 * The trigger handlers maintain nearbyObject, GrabObject copies it to heldObject and takes the
 * body out of the simulation, and LeaveObject undoes that and clears the held references.
 * isHolding separates the two states and blocks new offers while the hand is full.
 */
#include "gameplay/PlayerGrabMobile.h"

#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void PlayerGrabMobile::Start() {
    anim = GetComponentInChildren<engine::Animator>(true);
    Show(grabButton, false);
    Show(leaveButton, false);
}

void PlayerGrabMobile::OnTriggerEnter(engine::Collider& other) {
    if (isHolding) return;
    if (!other.CompareTag("Grabbable") && !other.CompareTag("Cigarette")) return;
    nearbyObject = &other.gameObject();
    Show(grabButton, true);
}

void PlayerGrabMobile::OnTriggerExit(engine::Collider& other) {
    // Only the object on offer can withdraw the offer. If A enters and then B, B is offered, and A
    // leaving changes nothing.
    if (!nearbyObject || &other.gameObject() != nearbyObject.get()) return;
    nearbyObject.reset();
    Show(grabButton, false);
}

void PlayerGrabMobile::GrabObject() {
    if (!nearbyObject || isHolding) return;
    heldObject = nearbyObject;
    engine::GameObject& obj = *heldObject;
    heldRb = obj.GetComponent<engine::Rigidbody>();
    heldCol = obj.GetComponent<engine::Collider>();
    if (heldRb) {
        heldRb->SetUseGravity(false);
        // A simulated body would be moved by physics away from the hand it is parented to.
        heldRb->SetIsKinematic(true);
    }
    // Only a mesh collider is switched off: other shapes stay on while carried.
    if (auto* mesh = obj.GetComponent<engine::MeshCollider>()) mesh->SetEnabled(false);
    if (handPoint) {
        obj.transform().SetPosition(handPoint->transform().position());
        obj.transform().SetParent(&handPoint->transform(), true);
    }
    isHolding = true;
    Show(grabButton, false);
    Show(leaveButton, true);
    if (obj.CompareTag("Cigarette")) {
        if (auto* smoke = obj.GetComponentInChildren<engine::ParticleSystem>(true)) smoke->Play();
        if (anim) anim->SetBool("IsSmoking", true);
    }
}

void PlayerGrabMobile::LeaveObject() {
    if (!isHolding || !heldObject) return;
    engine::GameObject& obj = *heldObject;
    if (obj.CompareTag("Cigarette")) {
        if (auto* smoke = obj.GetComponentInChildren<engine::ParticleSystem>(true))
            smoke->Stop();
        else
            engine::Debug::Log("Smoke is null");
        engine::Debug::Log("Smoke stopped");
        if (anim) anim->SetBool("IsSmoking", false);
    }
    // Detached before physics is given back, so the body starts its fall free of the hand's
    // movement.
    obj.transform().SetParent(nullptr);
    if (heldRb) {
        heldRb->SetUseGravity(true);
        heldRb->SetIsKinematic(false);
    }
    if (heldCol) heldCol->SetEnabled(true);
    heldObject.reset();
    heldRb.reset();
    heldCol.reset();
    isHolding = false;
    Show(leaveButton, false);
}
