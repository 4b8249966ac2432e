/*
 * Wanders between random nav mesh points until the player comes within the detection radius, then
 * stops and kicks. Update compares squared distances, lowers the player's mass on entry and
 * restores it on exit, and steps a timed kick through wind-up, push and recovery. The player's
 * mass and collision mode are borrowed, so each is saved before it is changed and handed back on
 * every way out, including disabling and destruction.
 */
#include "gameplay/OldManAI.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

using engine::Vector3;

void OldManAI::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    anim = GetComponent<engine::Animator>();
    _random.seed(randomSeed);
    if (player) {
        playerRb = player->GetComponent<engine::Rigidbody>();
        // Read before any change to the mass; this is the value GiveMassBack restores.
        if (playerRb) originalPlayerMass = playerRb->mass();
    } else {
        engine::Debug::LogWarning("OldManAI: no player set on '" + gameObject().name() + "'; he only wanders");
    }
    // Computed once, so a later change to detectRadius has no effect on the checks in Update.
    detectRadiusSqr = detectRadius * detectRadius;
    SetNewDestination();
}

Vector3 OldManAI::RandomNavMeshPoint(const Vector3& center, float distance) {
    // Uniform inside the sphere: a direction by rejection, the radius by the cube root.
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Vector3 d;
    // Draws from the enclosing cube until a point falls inside the unit sphere; about 52% do, so
    // two draws are typical.
    do {
        d = {unit(_random), unit(_random), unit(_random)};
    } while (d.sqrMagnitude() > 1.0f);
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(center + d * distance, hit, distance, engine::NavMesh::AllAreas))
        return hit.position;
    // With no mesh nearby he is sent to where he already stands, and Update can soon try another
    // point.
    return transform().position();
}

void OldManAI::SetNewDestination() {
    if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return;
    agent->SetDestination(RandomNavMeshPoint(transform().position(), roamRadius));
}

void OldManAI::Update() {
    if (!player) return;
    const float d2 = (player->transform().position() - transform().position()).sqrMagnitude();
    if (playerRb) {
        // playerInsideRadius makes this act only on crossing the radius, not on every frame spent
        // inside.
        if (d2 <= detectRadiusSqr && !playerInsideRadius) {
            playerRb->SetMass(1);
            playerInsideRadius = true;
        } else if (d2 > detectRadiusSqr && playerInsideRadius) {
            GiveMassBack();
        }
    }
    if (!attacking) {
        if (d2 <= detectRadiusSqr) {
            KickSequence(player->transform().position() - transform().position());
            return;
        }
        // A path still being computed is not judged by its remaining distance.
        if (agent && !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance())
            SetNewDestination();
    }
    const bool walking = agent && agent->velocity().sqrMagnitude() > 0.01f;
    if (walking != isWalking) {
        isWalking = walking;
        if (anim) anim->SetBool("isWalking", walking);
    }
    // Last, so a kick that ends here lets the next one start on the next frame at the earliest.
    AdvanceKick(engine::Time::deltaTime());
}

void OldManAI::KickSequence(Vector3 diff) {
    attacking = true;
    if (agent) agent->SetIsStopped(true);
    // Flattened so that he turns without tilting; a player directly above or below leaves no
    // direction, and the rotation is kept.
    diff.y = 0;
    if (diff.sqrMagnitude() > 0) transform().SetRotation(engine::Quaternion::LookRotation(diff.normalized()));
    if (anim) {
        anim->SetBool("isWalking", false);
        anim->SetBool("kick", true);
    }
    // The direction is fixed here, so moving during the wind-up does not change where the kick
    // pushes.
    kickDiff_ = diff;
    kickPhase_ = KickPhase::WindUp;
    kickLeft_ = kickDelay;
}

void OldManAI::AdvanceKick(float dt) {
    if (kickPhase_ == KickPhase::None) return;
    kickLeft_ -= dt;
    if (kickLeft_ > 0) return;
    if (kickPhase_ == KickPhase::WindUp) {
        Kick();
        kickPhase_ = KickPhase::Recovery;
        // The delay is set afresh, so time overshot in the wind-up is not taken off the recovery.
        kickLeft_ = recoverDelay;
        return;
    }
    EndKick();
}

void OldManAI::Kick() {
    if (!playerRb) return;
    Vector3 dir = kickDiff_.normalized();
    if (Vector3::Dot(dir, transform().forward()) <= 0) dir = -dir;
    // About 70 m/s on a 1-kg player: 1.4 m a physics step, more than a wall is thick.
    if (!sweeping_) {
        // Saved only when no sweep is active; otherwise a second kick could record the temporary
        // mode as the player's own.
        playerMode_ = playerRb->collisionDetectionMode();
        sweeping_ = true;
    }
    playerRb->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
    // Clearing the old velocity lets the impulse alone decide the speed, which is impulse divided
    // by mass.
    playerRb->SetVelocity(Vector3::zero());
    playerRb->AddForce(dir * kickForce + Vector3::up() * upForce, engine::ForceMode::Impulse);
    if (onKick) onKick();
}

void OldManAI::EndKick() {
    kickPhase_ = KickPhase::None;
    EndKickSweep();
    if (anim) anim->SetBool("kick", false);
    if (agent) agent->SetIsStopped(false);
    // If the player is still in range, the next Update starts another kick.
    attacking = false;
    SetNewDestination();
}

void OldManAI::EndKickSweep() {
    if (sweeping_ && playerRb) playerRb->SetCollisionDetectionMode(playerMode_);
    sweeping_ = false;
}

void OldManAI::GiveMassBack() {
    if (playerInsideRadius && playerRb) playerRb->SetMass(originalPlayerMass);
    playerInsideRadius = false;
}

void OldManAI::OnDisable() {
    // A kick under way ends here, and the player's mass and collision mode are given back.
    if (attacking) {
        // Unlike EndKick, no new destination is chosen, since he is being switched off.
        kickPhase_ = KickPhase::None;
        attacking = false;
        if (anim) anim->SetBool("kick", false);
        if (agent) agent->SetIsStopped(false);
    }
    GiveMassBack();
    EndKickSweep();
}

void OldManAI::OnDestroy() {
    // Both calls check their own flags, so they change nothing if OnDisable has already restored
    // the player.
    GiveMassBack();
    EndKickSweep();
}
