// A perspective camera: where the player looks from. No pixels: it answers the questions the
// game asks (rays through screen points, where a world point lands on screen, the frustum).
// Viewport coordinates run 0..1 from the bottom-left; screen coordinates are pixels of the
// Screen; the z of a projected point is its distance in metres along the camera's forward axis.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Camera final : public Behaviour {
public:
    Camera();
    // Vertical field of view, degrees; clamped to 1..179.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    // Width over height; follows the screen until set.
    float aspect() const;
    void SetAspect(float a);
    void ResetAspect() { aspect_ = 0; }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float metres) { near_ = metres; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float metres) { far_ = metres; }
    int pixelWidth() const;
    int pixelHeight() const;

    // The first enabled camera on an active object tagged "MainCamera", or null. Looks through
    // the run's cameras only (every camera is listed when made); when several qualify, the first
    // in scene order is found by a walk over the loaded objects, as before the list existed.
    static Camera* main();

    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;

private:
    float fieldOfView_ = 60.0f;
    float aspect_ = 0;  // 0: the screen's
    float near_ = 0.3f;
    float far_ = 1000.0f;
};

}  // namespace engine
