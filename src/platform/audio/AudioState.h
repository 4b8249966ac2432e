// Per-run audio state kept on the engine: the listener volume and pause flag.
#pragma once

#include "platform/core/Engine.h"

namespace engine {

class AudioState final : public EngineSystem {
public:
    static AudioState& Get() { return *Engine::Current().GetOrAddSystem<AudioState>(); }
    float listenerVolume = 1.0f;  // 0..1
    bool listenerPaused = false;
};

}  // namespace engine
