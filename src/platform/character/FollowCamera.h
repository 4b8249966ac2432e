// A third-person camera behind and above a target, orbiting with the look input. Sits on the
// camera's object; distance, height and field of view are what the game changes (for example
// pulling back while the character is giant). Moves in LateUpdate on game time, after the
// character has moved.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {

class CharacterInput;
class GameObject;

class FollowCamera final : public MonoBehaviour {
public:
    Ref<GameObject> target;
    Ref<CharacterInput> input;    // null: the target's own input component
    float lookSensitivity = 120;  // degrees per second at full look deflection
    float minPitch = -30;         // degrees, looking up
    float maxPitch = 70;          // degrees, looking down

    float distance() const { return distance_; }
    void SetDistance(float metres) { distance_ = std::max(0.0f, metres); }
    float height() const { return height_; }
    void SetHeight(float metres) { height_ = metres; }
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = Mathf::Clamp(degrees, 1.0f, 179.0f); }
    // All three at once.
    void SetCameraValues(float distance, float height, float fieldOfView);
    // Follow rate per second of game time (higher is snappier); 0 or less snaps.
    float smoothing() const { return smoothing_; }
    void SetSmoothing(float perSecond) { smoothing_ = perSecond; }

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    void SetOrbit(float yawDeg, float pitchDeg);
    // Jumps to the resting place at once (after a teleport, on start).
    void Snap();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Vector3 Desired() const;
    void Apply(const Vector3& position);

    float distance_ = 3.0f;      // metres behind the pivot
    float height_ = 1.6f;        // metres above the target's origin (the pivot)
    float fieldOfView_ = 60.0f;  // degrees, vertical
    float smoothing_ = 10.0f;
    float yaw_ = 0;
    float pitch_ = 10;
};

}  // namespace engine
