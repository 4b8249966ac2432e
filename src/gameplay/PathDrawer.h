// The route line's end point in the play scene: missions set `targetPoint` (the drop point while
// the mission's object is carried, the object to carry during a hint) and show or hide the host
// object. This component draws nothing: it gives no points to the LineRenderer on its host, so
// no line appears on screen yet, shown or not.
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
