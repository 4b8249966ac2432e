// A trigger volume at a door or a window. The player walking in plays a door's opening tween,
// or opens a window through its animator, switches its navigation obstacle on and makes the
// fleeing character plan its path anew; walking out closes the window.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

class AIController;

namespace engine {
class Animator;
class NavMeshObstacle;
class TweenAnimation;
}  // namespace engine

class Doors : public engine::MonoBehaviour {
public:
    enum class TriggerType { Door = 0, Window = 1 };

    TriggerType triggerType = TriggerType::Door;
    engine::Ref<engine::Animator> rightDoorAnimator;  // bools "IsOpen" and "IsClose"
    engine::Ref<engine::NavMeshObstacle> cabinetObstacle;
    engine::Ref<AIController> aiController;
    engine::Ref<engine::TweenAnimation> tween;

    // The window's step 0.1 s after it opens.
    void RepathAfterOpening();

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
