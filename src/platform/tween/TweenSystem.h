// Runs the tweens of the engine once per frame, after the per-frame steps and routines: game-time
// tweens advance by the frame's game delta, real-time ones by its real delta.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

namespace engine {

class TweenSystem final : public EngineSystem {
public:
    static TweenSystem& Get() { return *Engine::Current().GetOrAddSystem<TweenSystem>(); }

    void Add(const std::shared_ptr<Tween>& t) { tweens_.push_back(t); }
    void Update() override;
    // Tweens not yet killed.
    std::size_t activeCount() const;

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace engine
