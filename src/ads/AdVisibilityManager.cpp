/*
 * A delayed call made in Start fills in the camera and the placement list, then starts a coroutine
 * that repeats CheckNow. Each pass measures the live placements from the camera, decides by
 * distance alone or by distance and view, and hands the answer to SetAdVisibility. That method
 * acts only on a change: hiding starts a timed reset, showing cancels it. adResetRoutines maps a
 * placement to its waiting reset, and disabling the manager empties it.
 */
#include "ads/AdVisibilityManager.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PerRun.h"
#include "platform/core/Transform.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

using namespace engine;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

StaticHandle<AdVisibilityManager> AdVisibilityManager::_instance;

AdVisibilityManager* AdVisibilityManager::Instance() { return _instance.GetOrCreate("AdVisibilityManager"); }

UiEvent<>& AdVisibilityManager::onMainCameraChange() { return AdObject::MainCameraChange(); }

void AdVisibilityManager::Awake() {
    _instance.Register(this);
    // Start's Invoke names the method by this same string, so the two must stay identical.
    RegisterMethod("StartCheckingVisibility", &AdVisibilityManager::StartCheckingVisibility);
}

void AdVisibilityManager::OnDestroy() { _instance.Unregister(this); }

void AdVisibilityManager::Start() { Invoke("StartCheckingVisibility", 1.0f); }

void AdVisibilityManager::OnEnable() {
    cameraHook_ = onMainCameraChange().AddListener(this, &AdVisibilityManager::AsssignActiveCamera);
}

void AdVisibilityManager::OnDisable() {
    onMainCameraChange().RemoveListener(cameraHook_);
    cameraHook_ = 0;
    // The check runs until the manager is disabled; the pending resets end with it.
    StopAllCoroutines();
    adResetRoutines.clear();
}

void AdVisibilityManager::AsssignActiveCamera() { playerCamera = Camera::main(); }

void AdVisibilityManager::StartCheckingVisibility() {
    if (!playerCamera) playerCamera = Camera::main();
    if (adObjects.empty())
        for (AdObject* ad : FindObjectsOfType<AdObject>(true)) adObjects.emplace_back(ad);
    fovDotThreshold = 0.8660254f;  // cos 30 degrees
    StartCoroutine(CheckRoutine());
}

Routine AdVisibilityManager::CheckRoutine() {
    // checkInterval is read once, here: a later change does not alter the pace of a routine
    // already running.
    const WaitForSeconds& wait = MainThreadDispatcher::GetWaitForSeconds(checkInterval);
    for (;;) {
        CheckNow();
        co_await wait;
    }
}

void AdVisibilityManager::CheckNow() {
    if (!playerCamera) return;  // no main camera: no placement changes state
    const Transform& cam = playerCamera->transform();
    cameraForward = cam.forward();
    const Vector3 camPos = cam.position();
    frustumPlanes = GeometryUtility::CalculateFrustumPlanes(*playerCamera);
    for (const Ref<AdObject>& ref : adObjects) {
        AdObject* ad = ref.get();
        if (!ad) continue;  // destroyed: skipped
        const float d = Vector3::Distance(camPos, ad->transform().position());
        // By distance alone, with maxDistance 20: 19.9 shows, 20.1 hides and exactly 20 keeps the
        // present state. A maxDistance of 0 meets neither test, so such a placement is left as it
        // is.
        if (!isCamViewLimit) {
            if (d < ad->maxDistance)
                SetAdVisibility(ad, true);
            else if (ad->maxDistance > 0 && d > ad->maxDistance)
                SetAdVisibility(ad, false);
            continue;
        }
        // With the view limit, a maxDistance of 0 means no range limit, and the view alone
        // decides.
        if (ad->maxDistance > 0 && d > ad->maxDistance) {
            SetAdVisibility(ad, false);
            continue;
        }
        SetAdVisibility(ad, Visible(*ad, camPos));
    }
}

bool AdVisibilityManager::Visible(AdObject& ad, const Vector3& camPos) const {
    const Vector3 to = ad.transform().position() - camPos;
    const float d = to.magnitude();
    // A placement exactly at the camera has no direction; taking the camera's own avoids dividing
    // by zero and counts it as straight ahead.
    const Vector3 u = d > 0 ? to / d : cameraForward;
    const float dot = Vector3::Dot(u, cameraForward);
    // A placement 10 ahead and 5 to the side gives 10 / 11.18 = 0.894 and passes the cone; 6 to
    // the side gives 0.857 and does not.
    const bool inView = useLimitedFOV ? dot >= fovDotThreshold : dot > 0;
    switch (ad.adType) {
        case AdType::Billboard:
            if (!inView || !ad.objectRenderer) return false;
            // Turned before the bounds are read, so the frustum test sees the placement as it will
            // stand.
            ad.transform().SetRotation(Quaternion::LookRotation(u));
            return GeometryUtility::TestPlanesAABB(frustumPlanes, ad.objectRenderer->bounds());
        case AdType::UIWorldSpace: {
            // The cone plays no part for a canvas: one corner inside the viewport and in front of
            // the camera is enough.
            if (!ad.canvas || ad.canvas->renderMode != RenderMode::WorldSpace || !ad.rectTransform) return false;
            std::array<Vector3, 4> corners;
            ad.rectTransform->GetWorldCorners(corners);
            for (const Vector3& c : corners) {
                const Vector3 v = playerCamera->WorldToViewportPoint(c);
                if (v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z > 0) return true;
            }
            return false;
        }
        case AdType::Renderer3D:
            return inView && ad.objectRenderer &&
                   GeometryUtility::TestPlanesAABB(frustumPlanes, ad.objectRenderer->bounds());
    }
    return false;
}

void AdVisibilityManager::SetAdVisibility(AdObject* ad, bool isVisible) {
    if (!ad) return;
    GameObject& go = ad->gameObject();
    // An unchanged state returns before the pending reset is touched, so repeated checks of a
    // hidden placement do not restart its timeOut.
    if (go.activeSelf() == isVisible) return;
    auto pending = adResetRoutines.find(ad);
    if (pending != adResetRoutines.end()) {
        StopCoroutine(pending->second);
        adResetRoutines.erase(pending);
    }
    if (!isVisible) {
        // Runs as the manager's coroutine, not the placement's, because the placement is about to
        // be deactivated.
        Coroutine c = StartCoroutine(ResetRoutine(Ref<AdObject>(ad)));
        if (c) adResetRoutines[ad] = c;
    }
    go.SetActive(isVisible);
    if (debugMode) Debug::Log("Ad " + go.name() + " is now " + (isVisible ? "visible" : "invisible"));
}

Routine AdVisibilityManager::ResetRoutine(Ref<AdObject> ad) {
    // Kept for the map alone: once the placement is destroyed the Ref reads as null, and this
    // pointer still finds the entry to erase. It is not dereferenced.
    const AdObject* key = ad.get();
    if (debugMode && ad) Debug::Log(" <KorvelGames> PubScaleAdReset <>" + ad->gameObject().name());
    co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(ad ? ad->timeOut : 0.0f);
    if (!ad) {
        adResetRoutines.erase(key);
        co_return;
    }
    if (debugMode) Debug::Log(" <KorvelGames> PubScaleAdReset <>");
    ad->DelayedReset();
    adResetRoutines.erase(ad.get());
}

// Despite its name, `factor` is an absolute distance: it replaces each listed placement's own
// range and does not multiply it. The next check applies it.
void AdVisibilityManager::SetDistanceFactorAdObject(float factor) {
    for (const Ref<AdObject>& ad : adObjects)
        if (ad) ad->maxDistance = factor;
}

void AdVisibilityManager::PubScaleAdRefresh(AdObject* ad) {
    if (!ad) return;
    ad->DelayedReset();
    adResetRoutines.erase(ad);
}
