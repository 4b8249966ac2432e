// One drivable car: its driver figure (shown in the seat while the player drives) and the
// points where the player gets out. Sits on the car's root object, next to the vehicle
// package's car controller, above the car's "Car"-tagged trigger collider.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class CarData : public engine::MonoBehaviour {
public:
    // The car data that woke last.
    static inline engine::StaticHandle<CarData> instance;

    engine::Ref<engine::GameObject> driverCharacter;
    engine::Ref<engine::GameObject> exitPoint;  // fallback exit
    engine::Ref<engine::GameObject> leftExit;   // preferred exit
    engine::Ref<engine::GameObject> rightExit;  // second choice

protected:
    void Awake() override { instance.Register(this); }
};
