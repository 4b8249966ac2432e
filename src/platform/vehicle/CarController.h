// Arcade driving of a car body: throttle and steering from CharacterInput (or set directly),
// an engine that must be running to drive. With the engine off the car rolls to a stop and
// stays; it never starts by itself.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {

class CharacterInput;

class CarController final : public MonoBehaviour {
public:
    float maxSpeed = 20.0f;        // metres per second forward
    float maxReverseSpeed = 6.0f;  // metres per second backward
    float acceleration = 8.0f;     // metres per second squared
    float braking = 12.0f;         // metres per second squared, also the engine-off roll-out
    float turnRate = 80.0f;        // degrees per second at full steer and speed above 5 m/s
    Ref<CharacterInput> input;     // null: only SetDriveInput drives

    bool engineRunning() const { return engineRunning_; }
    void StartEngineInstantly();
    void StopEngine();
    // Throttle -1..1 (negative reverses), steer -1..1 (positive right); ignored while an
    // input component is set.
    void SetDriveInput(float throttle, float steer);
    float speed() const;  // metres per second along the car's forward axis

protected:
    // Makes the colliders the car has when it wakes frictionless and adds a 1200 kg body when the object has none.
    void Awake() override;
    void FixedUpdate() override;

private:
    bool engineRunning_ = false;
    float throttle_ = 0;
    float steer_ = 0;
};

}  // namespace engine
