// The size of the screen the cameras draw to; read and set it through Screen.
#pragma once

#include "platform/app/Screen.h"
#include "platform/core/Engine.h"

namespace engine {

// Per-engine screen state (in the engine's state registry, so each engine, and each test, has
// its own; never stepped by the frame loop).
class ScreenModel final {
public:
    int width = 1280;  // pixels
    int height = 720;  // pixels
};

}  // namespace engine
