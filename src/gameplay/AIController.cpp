/*
 * Steers a navigation agent that follows the player or runs from them. In Update, a targetLayer
 * hit within radius sets InRadius, after which the agent follows every frame or picks a flight
 * target. RunAwaySmart fans out directions and TryDirection takes the first that is clear and
 * fully reachable. StartEscape runs the same search in a coroutine that also turns the body and
 * searches again at the door.
 */
#include "gameplay/AIController.h"

#include <cmath>

#include "gameplay/Doors.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Physics.h"

void AIController::Awake() {
    if (!agent) agent = GetComponent<engine::NavMeshAgent>();
}

void AIController::Update() {
    if (!player) return;
    // While a target is inside the sphere hasRun is cleared every frame, so the flight target is
    // chosen anew each time; once it leaves, the last choice stands.
    if (engine::Physics::CheckSphere(transform().position(), radius, targetLayer.value)) {
        InRadius = true;
        hasRun = false;
    }
    if (!InRadius || !agent) return;
    if (isFollowing) {
        agent->SetIsStopped(false);
        agent->SetDestination(player->transform().position());
        return;
    }
    if (!hasRun) {
        RunAwaySmart();
        hasRun = true;
    }
}

// If no direction passes, the agent's destination stays as it was.
void AIController::RunAwaySmart() {
    if (!player) return;
    engine::Vector3 away = transform().position() - player->transform().position();
    away.y = 0;
    // Directly above or below the player the flattened vector is zero and has no direction, so the
    // agent's own forward is used.
    away = away.sqrMagnitude() > 0 ? away.normalized() : transform().forward();
    // 0, -0, +20, -20, ... +180, -180 degrees about the vertical.
    for (int step = 0; step <= 9; ++step) {
        for (int sign : {1, -1}) {
            const float angle = static_cast<float>(step * 20 * sign);
            const engine::Vector3 dir = engine::Quaternion::Euler(0, angle, 0) * away;
            if (TryDirection(dir)) return;
        }
    }
}

// Needs a clear ray, a navmesh point within 2 units of the spot runDistance away, and a complete
// path, since a partial one would stop short. The destination is set only after all three pass.
bool AIController::TryDirection(const engine::Vector3& dir) {
    const engine::Vector3 from = transform().position();
    if (engine::Physics::Raycast(from + engine::Vector3::up() * obstacleRayHeight, dir, obstacleCheckDistance,
                                 obstructionLayer.value, engine::QueryTriggerInteraction::Ignore))
        return false;
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(from + dir * runDistance, hit, 2.0f, engine::NavMesh::AllAreas)) return false;
    if (!agent || !agent->CalculatePath(hit.position, _path) ||
        _path.status() != engine::NavMeshPathStatus::PathComplete)
        return false;
    agent->SetDestination(hit.position);
    return true;
}

bool AIController::IsEscaping() const {
    return _escape && engine::Engine::Current().scheduler().IsRoutineRunning(_escape);
}

void AIController::ForceRepath() {
    if (!agent || !agent->isOnNavMesh()) return;
    agent->ResetPath();
    // Lets the next Update pick a new flight target, if InRadius is set and the agent is not
    // following.
    hasRun = false;
}

void AIController::StartEscape() {
    engine::Debug::Log("Start escape");
    hasRun = false;
    if (agent) agent->SetIsStopped(false);
    // One escape at a time: a new one replaces the old.
    if (_escape) StopCoroutine(_escape);
    _escape = StartCoroutine(SmoothEscape());
}

engine::Routine AIController::SmoothEscape() {
    engine::Debug::Log("Smooth Escape");
    RunAwaySmart();
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    Doors* door = engine::FindObjectOfType<Doors>();
    int doorMask = 0;
    if (door && door->cabinetObstacle) {
        door->cabinetObstacle->SetEnabled(true);
        // Layer masks hold one bit per layer, so layer 8 gives 256; a mask of 0 skips the door
        // test below.
        doorMask = 1 << door->cabinetObstacle->gameObject().layer();
    }
    // remainingDistance means little until the path is computed, so a pending path keeps the loop
    // going.
    while (agent && (agent->pathPending() || agent->remainingDistance() > 0.1f)) {
        // A target the agent cannot reach would keep the routine waiting for ever.
        if (!agent->pathPending() && agent->pathStatus() != engine::NavMeshPathStatus::PathComplete) {
            engine::Debug::Log("Escape target unreachable; the escape ends");
            break;
        }
        const engine::Vector3 v = agent->desiredVelocity();
        // A near-zero velocity gives no direction to face, so the rotation is kept.
        if (v.sqrMagnitude() > 0.01f)
            transform().SetRotation(engine::Quaternion::Slerp(
                transform().rotation(), engine::Quaternion::LookRotation(v), engine::Time::deltaTime() * 10));
        const engine::Vector3 toTarget = agent->destination() - transform().position();
        // The cabinet lies within 1 unit on the straight line to the target, so another target is
        // searched for.
        if (doorMask != 0 && toTarget.sqrMagnitude() > 0 &&
            engine::Physics::Raycast(transform().position() + engine::Vector3::up() * obstacleRayHeight,
                                     toTarget.normalized(), 1.0f, doorMask)) {
            hasRun = false;
            RunAwaySmart();
        }
        co_await engine::NextFrame{};
    }
    // Clears the handle so that StartEscape does not try to stop a finished routine.
    _escape = {};
}
