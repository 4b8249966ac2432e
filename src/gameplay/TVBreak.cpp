#include "gameplay/TVBreak.h"

#include "gameplay/Missions.h"
#include "gameplay/Pickables.h"
#include "platform/core/Debug.h"
#include "platform/physics/Collision.h"
#include "platform/render/Renderer.h"

void TVBreak::Start() { rend = GetComponentInChildren<engine::Renderer>(true); }

void TVBreak::OnCollisionEnter(engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    if (!other) return;
    engine::Debug::Log("TV hit by: " + other->name());
    if (broken) return;
    // Both parties of the impact hear of it in the physics engine's order; when the object's own
    // break came first it has cleared isThrown, so the impact itself is what counts.
    const Pickables* p = other->GetComponent<Pickables>();
    if ((p && p->WasThrownInThisImpact()) || other->CompareTag("Grabbable")) BreakTV();
}

void TVBreak::BreakTV() {
    broken = true;
    engine::Debug::Log("TV Broken");
    if (rend && !brokenTexture.empty()) rend->material().SetMainTexture(brokenTexture);
    if (Missions* mission = Missions::FindActive()) mission->RegisterTVBreak();
}
