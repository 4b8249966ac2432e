/*
 * Computes the canvas scale, blending the width and height ratios as logarithms.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    constexpr float kMin = 1e-4f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(scaleFactor, kMin);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    const float logW = std::log2(screenWidth / referenceResolution.x);
    const float logH = std::log2(screenHeight / referenceResolution.y);
    // For a 1920x1080 reference and a 3840x1080 screen, logW is 1 and logH 0; match 0.5 gives
    // 2^0.5, about 1.41.
    return std::max(std::exp2(logW + (logH - logW) * match), kMin);
}

}  // namespace engine
