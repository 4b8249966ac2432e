#include "gameplay/Teleport.h"

#include "platform/core/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void Teleport::OnTriggerEnter(engine::Collider& other) {
    engine::Debug::Log("Player enter");
    if (!other.CompareTag("Player") || !teleportPoint) return;
    engine::Transform& target = teleportPoint->transform();
    other.transform().SetPositionAndRotation(target.position(), target.rotation());
    // The walk that carried the player in does not carry on at the far end.
    if (auto* rb = other.GetComponent<engine::Rigidbody>()) rb->SetVelocity({});
}
