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

Vector3 FollowCamera::Pivot() const {
    return target ? target->transform().position() + Vector3::up() * height_ : transform().position();
}

int FollowCamera::Mask() const {
    const int layer = target ? target->layer() : 0;
    return layer == 0 ? obstacleLayers : obstacleLayers & ~(1 << layer);
}

Vector3 FollowCamera::Back(float pitchDeg, float yawDeg) const {
    return -(Quaternion::Euler(pitchDeg, yawDeg, 0) * Vector3::forward());
}

float FollowCamera::FreeDistance(const Vector3& from, const Vector3& to) const {
    const Vector3 way = to - from;
    const float length = way.magnitude();
    if (length < 1e-4f) return 0;
    RaycastHit hit;
    if (!Physics::SphereCast(from, collisionRadius, way / length, hit, length, Mask(), QueryTriggerInteraction::Ignore))
        return length;
    return std::max(0.0f, hit.distance);
}

void FollowCamera::Place(const Vector3& pivot, float dt, bool snap) {
    // The cast runs from the head itself (the pivot may trail it) to where the orbit puts the
    // camera: the orbit itself when that leaves room enough; else, from the orbit outwards, the
    // first higher pitch and then the first turn to either side (up to a quarter) that does;
    // else whichever leaves the most.
    const Vector3 head = Pivot();
    const float wanted = std::min(minDistance, distance_);
    auto spot = [&](float p, float y) { return pivot + Back(p, y) * distance_; };
    float usePitch = pitch_, useYaw = yaw_, free = FreeDistance(head, spot(pitch_, yaw_));
    if (free < wanted) {
        static constexpr float kTurns[] = {0, 30, -30, 60, -60, 90, -90};
        float best = free;
        bool found = false;
        for (float turn : kTurns) {
            for (float p = pitch_; p <= maxPitch + 0.01f && !found; p += 10) {
                if (turn == 0 && p == pitch_) continue;
                const float f = FreeDistance(head, spot(p, yaw_ + turn));
                if (f > best) {
                    best = f;
                    usePitch = p;
                    useYaw = yaw_ + turn;
                }
                found = f >= wanted;
            }
            if (found) break;
        }
        free = best;
    }
    // The share of the way from the head to the spot the camera takes: in at once, so it never
    // ends up inside what it met; out again gently. (A share, not a length: the lag lengthens the
    // way while the target moves.)
    shownPitch_ = usePitch;
    const Vector3 way = spot(usePitch, useYaw) - head;
    const float length = way.magnitude();
    const float share = length > 1e-4f ? std::min(1.0f, free / length) : 1.0f;
    if (snap || share <= share_ || pullOutRate <= 0)
        share_ = share;
    else
        share_ += (share - share_) * (1.0f - std::exp(-pullOutRate * dt));
    const Vector3 at = head + way * share_;
    current_ = (at - head).magnitude();
    transform().SetPosition(at);
    // Looking at the head, wherever the lag and the walls have put the camera.
    const Vector3 look = head - at;
    transform().SetRotation(look.sqrMagnitude() > 1e-6f ? Quaternion::LookRotation(look)
                                                        : Quaternion::Euler(usePitch, useYaw, 0));
    if (auto* cam = GetComponent<Camera>()) cam->SetFieldOfView(fieldOfView_);
}

void FollowCamera::Snap() {
    if (!target) return;
    pivot_ = Pivot();
    Place(pivot_, 0, true);
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    const float dt = Time::deltaTime();
    CharacterInput* in = input ? input.get() : target->GetComponent<CharacterInput>();
    if (in) {
        Vector2 look = in->lookInput();
        yaw_ = std::fmod(yaw_ + look.x * lookSensitivity * dt, 360.0f);
        pitch_ = Mathf::Clamp(pitch_ - look.y * lookSensitivity * dt, minPitch, maxPitch);
    }
    // The pivot trails the head a little (the camera's lag); the cast starts from the head, so the
    // line from the head to the camera is always clear.
    const Vector3 head = Pivot();
    if (smoothing_ <= 0) {
        pivot_ = head;
    } else {
        pivot_ = Vector3::Lerp(pivot_, head, 1.0f - std::exp(-smoothing_ * dt));
    }
    Place(pivot_, dt, false);
}

}  // namespace engine
