// A chase camera behind the car it is given. Moves in LateUpdate on game time.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace engine {

class CarController;

class CarCamera final : public MonoBehaviour {
public:
    float distance = 6.0f;   // metres behind the car
    float height = 2.5f;     // metres above the car's origin
    float smoothing = 5.0f;  // follow rate per second of game time; 0 or less snaps

    CarController* target() const { return target_.get(); }
    // The camera jumps behind the new car at once.
    void SetTarget(CarController* car);

protected:
    void LateUpdate() override;

private:
    void Follow(float k);
    Ref<CarController> target_;
};

}  // namespace engine
