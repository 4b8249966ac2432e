#include "platform/anim/internal/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

namespace engine {

AnimatorSystem& AnimatorSystem::Get() { return *Engine::Current().GetOrAddSystem<AnimatorSystem>(); }

void AnimatorSystem::Update() {
    const float dt = Time::deltaTime();
    // Animators run no game code while they advance, so the list cannot change under the loop.
    for (Animator* a : animators_) a->Update(dt);
}

void AnimatorSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimatorSystem::Remove(Animator* a) { std::erase(animators_, a); }

}  // namespace engine
