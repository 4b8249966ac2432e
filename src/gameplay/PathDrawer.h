// The route line of the play scene: drawn from the player to `targetPoint` while its host
// object is shown.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class PathDrawer : public engine::MonoBehaviour {
public:
    // The route line that woke last; reads empty once it is destroyed.
    static inline engine::StaticHandle<PathDrawer> instance;

    // End point of the line (the object's transform); none draws nothing.
    engine::Ref<engine::GameObject> targetPoint;

protected:
    void Awake() override;
};
