// The size of the screen the cameras draw to; read and set it through Screen.
#pragma once

#include "platform/app/Screen.h"
#include "platform/core/Engine.h"

namespace engine {

// Per-engine screen state (an engine system so each engine, and each test, has its own).
class ScreenModel final : public EngineSystem {
public:
    int width = 1280;  // pixels
    int height = 720;  // pixels
};

}  // namespace engine
