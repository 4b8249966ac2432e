/*
 * Steps the registered animators in two passes per frame: all advance by the same delta time
 * before the first event is delivered, so handlers see every animator already moved.
 */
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
    dispatching_ = true;
    // The count is fixed and slots are indexed because an Add from a handler may reallocate the
    // vector.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->DispatchEvents();
    dispatching_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
}

void AnimatorSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
    if (!dispatching_) {
        std::erase(animators_, a);
        return;
    }
    // Erasing here would shift later animators down and make the walk skip one.
    std::replace(animators_.begin(), animators_.end(), a, static_cast<Animator*>(nullptr));
    holes_ = true;
}

}  // namespace engine
