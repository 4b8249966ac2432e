// Advances every switched-on animator once per frame by the frame's game time (so animation
// stands still at time scale 0), after the game's own per-frame steps and before the late steps.
// Then it calls the animation events those advances passed: that is game code, which may switch
// animators on and off, so an animator removed meanwhile leaves an empty slot (closed up after
// the walk) and one added meanwhile waits for the next frame.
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
    bool dispatching_ = false;
    bool holes_ = false;
};

}  // namespace engine
