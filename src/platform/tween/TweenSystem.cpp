#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace engine {

void TweenSystem::Update() {
    const float game = Time::deltaTime();
    const float real = Time::unscaledDeltaTime();
    // Tweens made by a callback join in the next frame; the list may grow under us, so index.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        t->Advance(t->unscaled() ? real : game);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->IsActive(); });
}

std::size_t TweenSystem::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->IsActive(); }));
}

}  // namespace engine
