/*
 * A coroutine started once walks the object list, pausing checkInterval between passes, and turns
 * each object's distance and direction from the camera into an active flag. Start must filter the
 * list and set the view threshold before the first pass.
 */
#include "gameplay/ObjectVisibilityHandler.h"

#include "ads/AdObject.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

ObjectVisibilityHandler* ObjectVisibilityHandler::Instance() { return _instance.GetOrFind(); }

void ObjectVisibilityHandler::Awake() {
    ObjectVisibilityHandler* other = _instance.Get();
    // Removes only the older component, not its object; two handlers on one object are both left,
    // and the latest to wake is registered.
    if (other && other != this && &other->gameObject() != &gameObject()) engine::Destroy(other);
    _instance.Register(this);
}

void ObjectVisibilityHandler::Start() {
    if (!playerCamera) playerCamera = engine::Camera::main();
    // A placement of the in-world ad content is switched by AdVisibilityManager; two cullers on
    // one object would undo each other's decisions.
    std::erase_if(objects, [](const engine::Ref<engine::GameObject>& o) {
        if (!o || !o->GetComponent<AdObject>()) return false;
        engine::Debug::LogWarning("ObjectVisibilityHandler: " + o->name() +
                                  " is an AdObject placement, switched by AdVisibilityManager; left out of this list");
        return true;
    });
    if (objects.empty()) {
        engine::Debug::Log("No objects found => Lisy Empty");
        return;
    }
    _fovDotThreshold = 0.8660254f;  // cos 30 degrees
    StartCoroutine(CheckLoop());
}

engine::Routine ObjectVisibilityHandler::CheckLoop() {
    const engine::WaitForSeconds wait(checkInterval);  // one wait for every pass
    for (;;) {
        CheckNow();
        co_await wait;
    }
}

void ObjectVisibilityHandler::CheckNow() {
    // Looked up again on each pass while unset, so a camera that appears late is picked up.
    if (!playerCamera) playerCamera = engine::Camera::main();
    if (!playerCamera) return;
    const engine::Transform& cam = playerCamera->transform();
    _cameraForward = cam.forward();
    for (const engine::Ref<engine::GameObject>& ref : objects) {
        engine::GameObject* obj = ref.get();
        if (!obj) continue;
        const engine::Vector3 to = obj->transform().position() - cam.position();
        const float d = to.magnitude();
        if (isCamViewLimit) {
            if (maxDistance > 0 && d > maxDistance) {
                SetAdVisibility(obj, false);
                continue;
            }
            // Cosine of the angle off the view axis; an object exactly at the camera counts as
            // straight ahead, which also avoids dividing by zero. At 45 degrees c is about 0.71:
            // hidden under the 0.866 limit, shown when only c > 0 is asked.
            const float c = d > 0 ? engine::Vector3::Dot(to / d, _cameraForward) : 1.0f;
            SetAdVisibility(obj, useLimitedFOV ? c >= _fovDotThreshold : c > 0);
        } else if (d < maxDistance) {
            // At exactly maxDistance neither branch runs and the object keeps its state.
            SetAdVisibility(obj, true);
        } else if (maxDistance > 0 && d > maxDistance) {
            SetAdVisibility(obj, false);
        }
    }
}

void ObjectVisibilityHandler::SetAdVisibility(engine::GameObject* ad, bool isVisible) {
    // Compares the object's own flag, so an inactive parent does not cause repeated writes.
    if (ad && ad->activeSelf() != isVisible) ad->SetActive(isVisible);
}
