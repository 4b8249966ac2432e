// How a canvas's units map to pixels. With ScaleWithScreenSize the canvas is laid out for a
// reference resolution and scaled to the screen, following its width (match 0), its height
// (match 1) or a blend in between (geometric, so halving one side and doubling the other at
// match 0.5 keeps the scale). ConstantPixelSize uses scaleFactor as given.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;  // 0 width .. 1 height
    float scaleFactor = 1.0f;         // ConstantPixelSize only

    // Pixels per canvas unit on a screen of that size (at least a tiny positive number).
    float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
