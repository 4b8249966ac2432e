// The route line of the play scene, from the player to a target: straight, or along the
// navigation mesh, recomputed every updateRate seconds into one reused path, with a texture
// that scrolls along it. Missions set `targetPoint` (the drop point while the mission's object
// is carried, the object to carry during a hint) and show or hide the host object. The points go
// to the LineRenderer on the host, which the desktop build draws.
#pragma once

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "platform/nav/NavMeshPath.h"

namespace engine {
class LineRenderer;
class Material;
}  // namespace engine

class PathDrawer : public engine::MonoBehaviour {
public:
    // The route line that woke last; reads empty once it is destroyed.
    static inline engine::StaticHandle<PathDrawer> instance;

    engine::Ref<engine::GameObject> startPoint;   // where the line starts (the player)
    engine::Ref<engine::GameObject> targetPoint;  // where it ends; none draws nothing
    float updateRate = 0.2f;                      // seconds between recomputations
    float scrollSpeed = 0.5f;                     // texture widths per second
    bool isUsingNavmesh = false;                  // along the mesh, else a straight line
    engine::Ref<engine::LineRenderer> line;
    float timer = 0;
    engine::Material* lineMat = nullptr;  // the line's own material instance
    engine::NavMeshPath navPath;

    // Switches the line's drawing on or off until the next frame's step.
    void ShowPath(bool show);
    void SetTarget(engine::GameObject* target) { targetPoint = target; }
    // Computes the line's points now.
    void Recompute();

protected:
    void Awake() override;
    void Update() override;
};
