// One in-world ad placement of the in-world ad content service: a board, screen or panel of the
// scenery, switched on and off by AdVisibilityManager. Its adType says how its visibility is
// judged: by its renderer's bounds (Renderer3D), by the corners of its world-space canvas
// (UIWorldSpace), or by its renderer after it turns to face along the camera's line of sight
// (Billboard).
//
// The placement tells the content service about itself: it asks for content when it wakes, is
// in view while its object is active (the service counts an impression for a view with content),
// and asks for fresh content when it is reset after staying hidden for timeOut.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

enum class AdType { Renderer3D = 0, UIWorldSpace = 1, Billboard = 2 };

class AdObject : public engine::MonoBehaviour {
public:
    float timeOut = 10;  // seconds of real time hidden before the placement is reset
    AdType adType = AdType::Renderer3D;
    float maxDistance = 80;                            // metres from the camera; 0 or less: unlimited
    engine::Ref<engine::Renderer> objectRenderer;      // Renderer3D, Billboard; found on wake
    engine::Ref<engine::Canvas> canvas;                // UIWorldSpace; found on wake
    engine::Ref<engine::RectTransform> rectTransform;  // the canvas's; found on wake
    std::string placementId;                           // at the content service; the object's name when empty

    // Raised on a change of main camera (it is AdVisibilityManager::onMainCameraChange); kept with
    // the placements, which listen, so that they need not know their manager. One per run.
    static engine::UiEvent<>& MainCameraChange();
    // Points the canvas (when there is one) at the current main camera.
    void AsssignActiveCamera();
    // A placement hidden for timeOut: logs " <KorvelGames> Resetting Ad <>" and asks the content
    // service for fresh content.
    void DelayedReset();
    const std::string& PlacementId() const { return placementId.empty() ? gameObject().name() : placementId; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int cameraHook_ = 0;
};
