// Per-run audio state kept on the engine: the listener volume and pause flag.
#pragma once

#include "platform/core/Engine.h"

namespace engine {

// State only: kept in the engine's state registry, never stepped by the frame loop.
class AudioState final {
public:
    static AudioState& Get() { return Engine::Current().State<AudioState>(); }
    float listenerVolume = 1.0f;  // 0..1
    bool listenerPaused = false;
};

}  // namespace engine
