// Switches the scene's in-world ad placements (AdObject) on and off: every checkInterval seconds
// of game time it activates the placements the player camera can see within their range and
// deactivates the others. A placement that stays hidden for its timeOut (real time) is reset.
//
// Checking starts 1 s of game time after the manager starts (the delayed call
// "StartCheckingVisibility"); the list of placements is filled then, once, from every AdObject
// of the loaded scenes (inactive ones too) when it was left empty. These placements are this
// manager's alone: the scene's other culler (ObjectVisibilityHandler) leaves AdObjects out.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "ads/AdObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "platform/render/Camera.h"
#include "platform/render/GeometryUtility.h"
#include "platform/ui/UiEvent.h"

class AdVisibilityManager : public engine::MonoBehaviour {
public:
    // The registered manager, else the first found, else a new scene object
    // "AdVisibilityManager" carrying one.
    static AdVisibilityManager* Instance();
    // Raised on a change of main camera; the manager and every enabled placement listen. Nothing
    // in the game raises it.
    static engine::UiEvent<>& onMainCameraChange();

    bool debugMode = false;
    engine::Ref<engine::Camera> playerCamera;  // the main camera when not set
    float checkInterval = 3;                   // seconds of game time
    bool isCamViewLimit = false;               // visibility also needs the camera to see it
    bool useLimitedFOV = true;                 // with the view limit: the 60-degree cone
    std::vector<engine::Ref<AdObject>> adObjects;
    std::array<engine::Plane, 6> frustumPlanes{};
    float fovDotThreshold = 0;  // set to cos 30 degrees when checking starts
    engine::Vector3 cameraForward;
    std::map<const AdObject*, engine::Coroutine> adResetRoutines;

    void StartCheckingVisibility();
    void AsssignActiveCamera();
    void SetDistanceFactorAdObject(float factor);
    void SetAdVisibility(AdObject* ad, bool isVisible);
    void PubScaleAdRefresh(AdObject* ad);
    // One pass of the check over the list, as the check routine makes it.
    void CheckNow();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine CheckRoutine();
    engine::Routine ResetRoutine(engine::Ref<AdObject> ad);
    bool Visible(AdObject& ad, const engine::Vector3& camPos) const;

    static engine::StaticHandle<AdVisibilityManager> _instance;
    int cameraHook_ = 0;
};
