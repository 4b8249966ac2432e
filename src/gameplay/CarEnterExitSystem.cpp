/*
 * Two trigger callbacks pick the car and show the enter button; the two buttons then drive a small
 * state machine held in entering_ and insideCar. EnterCar starts the jump and sets entering_, and
 * SwitchToCar, invoked by name after switchDelay, swaps the rigs and sets insideCar. ExitCar reads
 * both flags: it calls off a jump still in the air, or stops the engine, places the player and
 * restores the foot rig. These steps share currentCarData, which the enter trigger sets and which
 * may be gone by the time it is used.
 */
#include "gameplay/CarEnterExitSystem.h"

#include "game_flow/SoundManager.h"
#include "gameplay/CarData.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"

namespace Debug = engine::Debug;

namespace {

// An unset or destroyed reference is skipped, so a rig with a missing button or canvas still runs.
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void CarEnterExitSystem::Awake() {
    instance.Register(this);
    // Invoke and CancelInvoke find the method by this string, so the three spellings must stay the
    // same.
    RegisterMethod("SwitchToCar", &CarEnterExitSystem::SwitchToCar);
}

void CarEnterExitSystem::Start() {
    grabRaycast = engine::FindObjectOfType<PlayerGrabRaycast>();
    Show(carCamera, false);
    Show(carCanvas, false);
    Show(enterBtn, false);
    Show(exitBtn, false);
}

void CarEnterExitSystem::OnTriggerEnter(engine::Collider& other) {
    Debug::Log("enter car");
    // While driving, currentCarData must remain the driven car because ExitCar works on it, so
    // touching another car changes nothing.
    if (!other.CompareTag("Car") || insideCar) return;
    // A player carrying an object is never offered a car.
    if (grabRaycast && grabRaycast->isHolding) return;
    currentCar = &other.gameObject();
    // The tagged collider sits one level below the car's root; only the direct parent is searched,
    // and without CarData there no button appears.
    engine::Transform* parent = other.transform().parent();
    currentCarData = parent ? parent->gameObject().GetComponent<CarData>() : nullptr;
    if (currentCarData) Show(enterBtn, true);
}

void CarEnterExitSystem::OnTriggerExit(engine::Collider& other) {
    // Only the button goes. currentCarData is kept, so a jump begun just before leaving the
    // trigger still finds its car.
    if (other.CompareTag("Car")) Show(enterBtn, false);
}

void CarEnterExitSystem::EnterCar() {
    Debug::Log("enter press");
    SoundManager::PlayBtnClick();
    if (!currentCarData) return;
    Show(enterBtn, false);
    if (playerAnimator) playerAnimator->SetTrigger("JumpCar");
    entering_ = true;
    Invoke("SwitchToCar", switchDelay);
}

void CarEnterExitSystem::SwitchToCar() {
    Debug::Log("SwitchToCar called");
    // The jump may have been called off (a mission accepted, the car gone) while in the air.
    if (!entering_) return;
    entering_ = false;
    // All required references are tested before the first object is switched, so a missing one
    // leaves the foot rig as it was.
    if (!currentCarData) {
        Debug::LogError("CarData is NULL");
        return;
    }
    if (!currentCarData->driverCharacter) {
        Debug::LogError("DriverCharacter is NULL");
        return;
    }
    if (!footController) {
        Debug::LogError("FootController is NULL");
        return;
    }
    if (!carCamera) {
        Debug::LogError("CarCamera is NULL");
        return;
    }
    if (!carCanvas) {
        Debug::LogError("CarCanvas is NULL");
        return;
    }
    currentCarData->driverCharacter->SetActive(true);
    Show(footController, false);
    Show(footCamera, false);
    Show(footCanvas, false);
    Show(carCamera, true);
    Show(carCanvas, true);
    auto* car = currentCarData->GetComponent<engine::CarController>();
    if (auto* cam = carCamera->GetComponent<engine::CarCamera>()) cam->SetTarget(car);
    if (car) car->StartEngineInstantly();
    Show(exitBtn, true);
    insideCar = true;
}

void CarEnterExitSystem::ExitCar() {
    // Nothing has been swapped yet during the jump, so dropping the pending call and the flag is
    // enough.
    if (entering_) {
        CancelInvoke("SwitchToCar");
        entering_ = false;
        Debug::Log("CarEnterExitSystem: the jump into the car is called off");
        return;
    }
    if (!currentCarData) {
        // The car went while the player drove it: back on foot where the player is.
        if (insideCar) RestoreFootRig();
        return;
    }
    if (auto* car = currentCarData->GetComponent<engine::CarController>()) car->StopEngine();
    if (engine::GameObject* exit = ChooseExit()) {
        // The player is moved before the foot rig is shown again, and the velocity is cleared so
        // that old speed does not carry on at the exit. With no exit found, the player stays in
        // place.
        engine::Transform& who = footController ? footController->transform() : transform();
        who.SetPosition(exit->transform().position());
        if (auto* rb = who.gameObject().GetComponent<engine::Rigidbody>()) rb->SetVelocity({});
    }
    if (currentCarData->driverCharacter) currentCarData->driverCharacter->SetActive(false);
    RestoreFootRig();
}

// Uses no car data, which lets ExitCar call it even when the car no longer exists.
void CarEnterExitSystem::RestoreFootRig() {
    Show(footController, true);
    Show(footCamera, true);
    Show(footCanvas, true);
    Show(carCamera, false);
    Show(carCanvas, false);
    Show(exitBtn, false);
    insideCar = false;
}

// Needs a live currentCarData, which ExitCar has checked. The fallback is returned untested and
// may be null.
engine::GameObject* CarEnterExitSystem::ChooseExit() const {
    if (SideIsFree(currentCarData->leftExit.get())) return currentCarData->leftExit.get();
    if (SideIsFree(currentCarData->rightExit.get())) return currentCarData->rightExit.get();
    return currentCarData->exitPoint.get();
}

bool CarEnterExitSystem::SideIsFree(const engine::GameObject* side) const {
    if (!side) return false;
    const engine::Vector3 at = side->transform().position();
    // Along the car's own forward axis: a turned car's side is not the world's.
    const engine::Vector3 forward = currentCarData->transform().forward();
    // The inverted mask covers every layer except Player, so the player's own collider cannot
    // block an exit.
    const int notPlayer = ~engine::LayerMask::GetMask({"Player"});
    if (engine::Physics::Raycast(at, forward, 1.0f, notPlayer, engine::QueryTriggerInteraction::Ignore)) return false;
    // Nor a side that lies inside a wall or another car.
    const engine::Vector3 body = at + engine::Vector3::up() * 1.0f;
    // With the default clearance of 0.3, the probe spans heights from 0.7 to 1.3 metres above the
    // exit point.
    return !engine::Physics::CheckSphere(body, exitClearance, notPlayer, engine::QueryTriggerInteraction::Ignore);
}
