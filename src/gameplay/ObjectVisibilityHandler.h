// Shows and hides the scene's listed in-world ad placements by their distance from the camera
// and, optionally, by whether the camera looks their way. Checks every checkInterval seconds of
// game time, not every frame, and touches an object only when its shown state changes. Objects
// carrying an AdObject are left out at start (AdVisibilityManager switches those).
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

namespace engine {
class Camera;
}  // namespace engine

class ObjectVisibilityHandler : public engine::MonoBehaviour {
public:
    static inline engine::StaticHandle<ObjectVisibilityHandler> _instance;
    // The scene's culler: the registered one, else the first found in the scene.
    static ObjectVisibilityHandler* Instance();

    engine::Ref<engine::Camera> playerCamera;  // the main camera when not set
    float checkInterval = 3;                   // seconds of game time
    bool isCamViewLimit = false;               // also hide what the camera does not look at
    bool useLimitedFOV = true;                 // "looks at": within 30 degrees, else in front
    float maxDistance = 100;                   // metres
    std::vector<engine::Ref<engine::GameObject>> objects;
    float _fovDotThreshold = 0;
    engine::Vector3 _cameraForward;

    void SetAdVisibility(engine::GameObject* ad, bool isVisible);
    // One pass over the list, as the check loop makes it.
    void CheckNow();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine CheckLoop();
};
