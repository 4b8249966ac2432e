// Advances every switched-on animator once per frame by the frame's game time (so animation
// stands still at time scale 0), after the game's own per-frame steps and before the late steps.
#pragma once

#ifndef ENGINE_INTERNAL_ACCESS
#error "platform/anim/internal/AnimatorSystem.h is internal to the engine"
#endif

#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class Animator;

class AnimatorSystem final : public EngineSystem {
public:
    static AnimatorSystem& Get();
    void Update() override;
    void Add(Animator* a);
    void Remove(Animator* a);

private:
    std::vector<Animator*> animators_;
};

}  // namespace engine
