/*
 * Ties a placement's life to the content service and the camera event. Waking finds what it is
 * drawn with and requests content; enabling starts listening for camera changes and marks it in
 * view, and disabling undoes both.
 */
#include "ads/AdObject.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PerRun.h"
#include "platform/render/Camera.h"
#include "sdk/PubScaleSdk.h"
#include "sdk/ServiceHub.h"

using namespace engine;

namespace {
struct CameraChange {
    UiEvent<> event;
};
}  // namespace

UiEvent<>& AdObject::MainCameraChange() { return PerRun<CameraChange>().event; }

void AdObject::Awake() {
    // References already set are kept. Otherwise the object itself is searched first, then its
    // children, inactive ones included.
    if (adType == AdType::UIWorldSpace) {
        if (!canvas) canvas = GetComponent<Canvas>();
        if (!canvas) canvas = gameObject().GetComponentInChildren<Canvas>(true);
        if (canvas) rectTransform = canvas->GetComponent<RectTransform>();
    } else if (!objectRenderer) {
        objectRenderer = GetComponent<Renderer>();
        if (!objectRenderer) objectRenderer = gameObject().GetComponentInChildren<Renderer>(true);
    }
    if (!objectRenderer && adType != AdType::UIWorldSpace)
        Debug::LogWarning("No Renderer found on " + gameObject().name());
    if (!canvas && adType == AdType::UIWorldSpace) Debug::LogWarning("No Canvas found on " + gameObject().name());
    sdk::ServiceHub::Get().pubScale().RequestContent(PlacementId());
}

void AdObject::OnEnable() {
    cameraHook_ = MainCameraChange().AddListener(this, &AdObject::AsssignActiveCamera);
    sdk::PubScaleSdk& service = sdk::ServiceHub::Get().pubScale();
    service.SetPlacementInView(PlacementId(), true);
    // A placement whose content did not come asks again each time it comes into view.
    if (!service.IsContentReady(PlacementId())) service.RequestContent(PlacementId());
}

// The camera listener goes first and needs no service. The engine or its service hub may already
// be gone when an object is disabled during shutdown, so both are checked before the service is
// told.
void AdObject::OnDisable() {
    MainCameraChange().RemoveListener(cameraHook_);
    cameraHook_ = 0;
    if (Engine* e = Engine::TryCurrent(); e && e->GetSystem<sdk::ServiceHub>())
        sdk::ServiceHub::Get().pubScale().SetPlacementInView(PlacementId(), false);
}

void AdObject::AsssignActiveCamera() {
    if (!canvas) return;
    canvas->worldCamera.reset();
    canvas->worldCamera = Camera::main();
}

// Only the content is reset; the in-view mark stays as it was.
void AdObject::DelayedReset() {
    Debug::Log(" <KorvelGames> Resetting Ad <>");
    sdk::ServiceHub::Get().pubScale().ResetPlacement(PlacementId());
}
