/*
 * Converts points between screen pixels, viewport coordinates (0 to 1 across the picture) and
 * world space for a perspective camera, and finds the run's main camera. The conversions share one
 * model: the tangent of half the vertical field of view gives the half-height of the view at depth
 * 1, and aspect() widens it. Cameras add themselves to a per-run list when constructed, which
 * main() searches first.
 */
#include "platform/render/Camera.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PerRun.h"
#include "platform/render/Screen.h"

namespace engine {

// The limits keep the half-angle tangent above zero and finite; at 0 degrees the projection would
// divide by zero.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = Mathf::Clamp(degrees, 1.0f, 179.0f); }

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

// Zero stands for following the screen, so zero or a negative value removes an earlier override.
void Camera::SetAspect(float a) { aspect_ = a > 0 ? a : 0; }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

namespace {

// Every camera made in this run, destroyed ones pruned when next asked.
struct CameraList {
    std::vector<Ref<Camera>> cameras;
};

bool IsMain(const Camera& cam) {
    const GameObject& go = cam.gameObject();
    return !go.destroyPending() && go.activeInHierarchy() && go.CompareTag("MainCamera") && cam.enabled();
}

}  // namespace

// A camera constructed while no engine is current is not listed.
Camera::Camera() {
    if (Engine::TryCurrent()) PerRun<CameraList>().cameras.emplace_back(this);
}

Camera* Camera::main() {
    // Asked for every physics step by the character controller: no allocation, and no walk over
    // every object unless two cameras qualify.
    std::vector<Ref<Camera>>& cameras = PerRun<CameraList>().cameras;
    std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
    Camera* only = nullptr;
    int qualifying = 0;
    for (const Ref<Camera>& c : cameras)
        if (IsMain(*c) && ++qualifying == 1) only = c.get();
    // With two or more candidates, the order of VisitObjects decides, not the order in which
    // cameras were made.
    if (qualifying <= 1) return only;
    Camera* found = nullptr;
    Engine::Current().VisitObjects([&](GameObject* go) {
        if (go->destroyPending() || !go->activeInHierarchy() || !go->CompareTag("MainCamera")) return false;
        for (auto& c : go->components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) {
                found = cam;
                return true;
            }
        return false;
    });
    return found;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

// With a 90 degree field of view t is 1, so at aspect 2 the viewport point (1, 0.5) gives local
// (2, 0, 1). That z of 1 is why the unnormalized vector times near_ lies exactly at depth near_.
Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const float t = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    Vector3 local{(v.x * 2 - 1) * t * aspect(), (v.y * 2 - 1) * t, 1.0f};
    const Quaternion rot = transform().rotation();
    Vector3 dir = (rot * local).normalized();
    // The ray starts on the near plane, as the usual engine's does.
    return Ray(transform().position() + rot * (local * near_), dir);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const float t = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    // Avoids dividing by zero for points level with the camera, keeping the side they are on.
    // Points behind it return a negative z.
    if (std::fabs(local.z) < 1e-6f) local.z = local.z < 0 ? -1e-6f : 1e-6f;
    float x = local.x / (local.z * t * aspect());
    float y = local.y / (local.z * t);
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

// Inverse of WorldToViewportPoint, with v.z as depth along the view axis, not distance. At 90
// degrees and aspect 2, local (2, 0, 4) maps to (0.625, 0.5, 4), and here 0.25 * 2 * 4 gives 2
// again.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const float t = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    Vector3 local{(v.x * 2 - 1) * t * aspect() * v.z, (v.y * 2 - 1) * t * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

}  // namespace engine
