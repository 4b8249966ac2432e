// The vehicle rig of the play scene: puts the player into a car and takes them out again.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class CarEnterExitSystem : public engine::MonoBehaviour {
public:
    // The rig that woke last; reads empty once that rig is destroyed.
    static inline engine::StaticHandle<CarEnterExitSystem> instance;

    // True while the player drives a car.
    bool insideCar = false;
    // The garage's vehicle the scene offers (its index in the menu's list, the player's choice).
    // The house has no drivable cars yet, so nothing reads it beyond the scene's set-up.
    int offeredVehicle = 0;

    // Takes the player out of the car and back on foot; nothing to do when on foot already.
    void ExitCar();

protected:
    void Awake() override;
};
