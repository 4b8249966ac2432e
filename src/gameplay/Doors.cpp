/*
 * Trigger events from the player are routed by triggerType: a door only restarts its tween, while
 * a window sets its animator and obstacle at once and leaves the repath to a delayed call.
 */
#include "gameplay/Doors.h"

#include "gameplay/AIController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenAnimation.h"

// Invoke finds the method by this name, so the string must match the one in OnTriggerEnter.
void Doors::Awake() { RegisterMethod("RepathAfterOpening", &Doors::RepathAfterOpening); }

void Doors::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (triggerType == TriggerType::Door) {
        if (tween)
            tween->DORestart();
        else
            engine::Debug::Log("DO is null");
        return;
    }
    if (rightDoorAnimator) {
        // The two bools are written as opposites, here and on exit.
        rightDoorAnimator->SetBool("IsOpen", true);
        rightDoorAnimator->SetBool("IsClose", false);
    }
    if (cabinetObstacle) cabinetObstacle->SetEnabled(true);
    Invoke("RepathAfterOpening", 0.1f);
}

void Doors::RepathAfterOpening() {
    if (cabinetObstacle) cabinetObstacle->SetEnabled(true);
    if (aiController) aiController->ForceRepath();
}

void Doors::OnTriggerExit(engine::Collider& other) {
    // A door has no exit step.
    if (!other.CompareTag("Player") || triggerType != TriggerType::Window) return;
    if (rightDoorAnimator) {
        rightDoorAnimator->SetBool("IsClose", true);
        rightDoorAnimator->SetBool("IsOpen", false);
    }
    if (cabinetObstacle) cabinetObstacle->SetEnabled(true);
}
