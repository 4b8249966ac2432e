// The vehicle rig of the play scene, on the player: offers the enter button beside a car,
// jumps in and swaps the on-foot rig (controller, follow camera, controls) for the car's
// (car camera, car controls, the driver figure) with the engine running; the exit button
// swaps back and sets the player down beside the car, left side first.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class CarData;
class PlayerGrabRaycast;

namespace engine {
class Animator;
}  // namespace engine

class CarEnterExitSystem : public engine::MonoBehaviour {
public:
    // The rig that woke last; reads empty once that rig is destroyed.
    static inline engine::StaticHandle<CarEnterExitSystem> instance;

    engine::Ref<engine::GameObject> footController;  // the on-foot player (moved on exit)
    engine::Ref<engine::GameObject> footCamera;
    engine::Ref<engine::GameObject> footCanvas;
    engine::Ref<engine::GameObject> carCamera;
    engine::Ref<engine::GameObject> carCanvas;
    engine::Ref<engine::GameObject> enterBtn;
    engine::Ref<engine::GameObject> exitBtn;
    engine::Ref<engine::Animator> playerAnimator;  // trigger "JumpCar"
    engine::Ref<engine::GameObject> currentCar;
    engine::Ref<CarData> currentCarData;
    engine::Ref<PlayerGrabRaycast> grabRaycast;
    // True while the player drives a car.
    bool insideCar = false;
    // The garage's vehicle the scene offers (its index in the menu's list, the player's choice);
    // the house puts that car first.
    int offeredVehicle = 0;
    // Seconds of game time from the enter press to the seat.
    float switchDelay = 1.2f;
    // Metres: a side exit whose probe of this radius, a metre up, touches a solid is refused.
    float exitClearance = 0.3f;

    // True from the enter press until the switch to the car or its cancellation.
    bool isEntering() const { return entering_; }

    void EnterCar();
    void SwitchToCar();
    // Takes the player out of the car and back on foot; a jump not yet in the seat is called
    // off instead.
    void ExitCar();

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // Where the player gets out of the current car: left, else right, else the exit point.
    engine::GameObject* ChooseExit() const;
    bool SideIsFree(const engine::GameObject* side) const;
    void RestoreFootRig();
    bool entering_ = false;
};
