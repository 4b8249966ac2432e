/*
 * Places a camera on an orbit around a point above its target. LateUpdate turns look input into
 * yaw and pitch, Desired works out the resting place from them, and Apply writes position,
 * rotation and field of view. Only the position is smoothed; the rotation follows the angles at
 * once.
 */
#include "platform/character/FollowCamera.h"

#include <cmath>

#include "platform/character/CharacterInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace engine {

void FollowCamera::SetCameraValues(float distance, float height, float fieldOfView) {
    SetDistance(distance);
    SetHeight(height);
    SetFieldOfView(fieldOfView);
}

void FollowCamera::SetOrbit(float yawDeg, float pitchDeg) {
    yaw_ = yawDeg;
    pitch_ = Mathf::Clamp(pitchDeg, minPitch, maxPitch);
}

void FollowCamera::Start() {
    // Starts behind the target by taking its heading, which replaces any yaw set before Start.
    if (GameObject* t = target.get()) yaw_ = t->transform().eulerAngles().y;
    Snap();
}

// Needs a live target, which Snap and LateUpdate check before calling.
Vector3 FollowCamera::Desired() const {
    const Vector3 pivot = target->transform().position() + Vector3::up() * height_;
    return pivot - Quaternion::Euler(pitch_, yaw_, 0) * Vector3::forward() * distance_;
}

void FollowCamera::Apply(const Vector3& position) {
    transform().SetPosition(position);
    transform().SetRotation(Quaternion::Euler(pitch_, yaw_, 0));
    if (auto* cam = GetComponent<Camera>()) cam->SetFieldOfView(fieldOfView_);
}

void FollowCamera::Snap() {
    if (!target) return;
    Apply(Desired());
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    const float dt = Time::deltaTime();
    CharacterInput* in = input ? input.get() : target->GetComponent<CharacterInput>();
    if (in) {
        Vector2 look = in->lookInput();
        // Wrapping keeps the angle small, so float precision does not fade after many turns.
        yaw_ = std::fmod(yaw_ + look.x * lookSensitivity * dt, 360.0f);
        // Positive pitch looks down, so pushing the look axis up subtracts.
        pitch_ = Mathf::Clamp(pitch_ - look.y * lookSensitivity * dt, minPitch, maxPitch);
    }
    const Vector3 desired = Desired();
    if (smoothing_ <= 0) {
        Apply(desired);
        return;
    }
    // The exponential makes the follow independent of frame rate: at smoothing 10, one step of 0.1
    // s covers about 63% of the gap, and so do two of 0.05 s.
    const float k = 1.0f - std::exp(-smoothing_ * dt);
    Apply(Vector3::Lerp(transform().position(), desired, k));
}

}  // namespace engine
