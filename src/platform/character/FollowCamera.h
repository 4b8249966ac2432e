// A third-person camera behind and above a target, orbiting with the look input. Sits on the
// camera's object; distance, height and field of view are what the game changes (for example
// pulling back while the character is giant). Moves in LateUpdate on game time, after the
// character has moved.
//
// It stays out of solid geometry: a sphere is cast from the target's head towards where the
// orbit around the (trailing) pivot puts the camera, and the camera stops short of what it meets, pulling in at once
// and easing back out when the way clears. Where the orbit leaves less than minDistance free,
// it looks down from higher up instead (up to maxPitch), or turns aside (up to a quarter turn),
// so it never comes closer than that while some such view leaves the room.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/physics/Physics.h"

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
    // What the camera keeps out of (triggers never count); the target's own layer is left out
    // unless it is the default layer.
    int obstacleLayers = Physics::DefaultRaycastLayers;
    float collisionRadius = 0.25f;  // metres: the camera's sphere, kept clear of obstacles
    float minDistance = 1.0f;       // metres from the pivot it comes no closer than, room allowing
    float pullOutRate = 4.0f;       // per second of game time, easing back out once clear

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
    // Metres from the head this frame (less than distance() where something is in the way).
    float currentDistance() const { return current_; }
    // The target's head, where the camera looks and casts from.
    Vector3 Pivot() const;
    // The pitch in use now: the orbit's, or higher where the orbit leaves too little room.
    float shownPitch() const { return shownPitch_; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    // Unit vector from the pivot back to the camera at that pitch and yaw.
    Vector3 Back(float pitchDeg, float yawDeg) const;
    // How far the camera's sphere travels from `from` towards `to` before it meets an obstacle.
    float FreeDistance(const Vector3& from, const Vector3& to) const;
    void Place(const Vector3& pivot, float dt, bool snap);
    int Mask() const;

    float distance_ = 3.0f;      // metres behind the pivot
    float height_ = 1.6f;        // metres above the target's origin (the pivot)
    float fieldOfView_ = 60.0f;  // degrees, vertical
    float smoothing_ = 10.0f;
    float yaw_ = 0;
    float pitch_ = 10;
    Vector3 pivot_;          // the smoothed pivot
    float current_ = 3.0f;   // metres from the head now
    float share_ = 1.0f;     // of the way from the head to where the orbit puts the camera
    float shownPitch_ = 10;  // the pitch in use now (raised where the orbit is too tight)
};

}  // namespace engine
