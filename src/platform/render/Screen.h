// The screen the cameras draw to, in pixels. Headless runs keep the default 1280 x 720; the
// desktop front-end sets the window's size.
#pragma once

#include "platform/core/Engine.h"

namespace engine {

// Per-engine screen state (an engine system so each engine, and each test, has its own).
class ScreenModel final : public EngineSystem {
public:
    int width = 1280;  // pixels
    int height = 720;  // pixels
};

namespace Screen {
int width();
int height();
// Sizes below 1 pixel are refused with an error line.
void SetResolution(int width, int height);
}  // namespace Screen

}  // namespace engine
