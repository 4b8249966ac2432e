/*
 * Eases a camera towards a point behind and above its target car and turns it to look at the car,
 * doing nothing while there is no target.
 */
#include "platform/vehicle/CarCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/vehicle/CarController.h"

namespace engine {

void CarCamera::SetTarget(CarController* car) {
    target_ = car;
    Follow(1.0f);
}

void CarCamera::Follow(float k) {
    CarController* car = target_.get();
    if (!car) return;
    const Transform& t = car->transform();
    Vector3 back = Vector3::ProjectOnPlane(t.forward(), Vector3::up()).normalized();
    Vector3 desired = t.position() - back * distance + Vector3::up() * height;
    transform().SetPosition(Vector3::Lerp(transform().position(), desired, k));
    transform().LookAt(t.position() + Vector3::up() * (height * 0.4f));
}

// The exponential makes the pace independent of frame rate: smoothing 5 over 0.02 s closes about
// 9.5% of the gap.
void CarCamera::LateUpdate() { Follow(smoothing <= 0 ? 1.0f : 1.0f - std::exp(-smoothing * Time::deltaTime())); }

}  // namespace engine
