// A slide show of loading pictures: a random one fades in (game time), stays displayTime
// seconds, fades out, and the next is drawn, until the object goes away.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

class RandomLoadingImage : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Image> loadingImage;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    std::vector<std::string> loadingSprites;  // sprite names
    float fadeDuration = 1.0f;                // seconds of game time per fade
    float displayTime = 2.0f;                 // seconds of game time a picture stays
    std::uint32_t seed = 1;                   // the draw is repeatable per run

protected:
    void Start() override;

private:
    engine::Routine Slideshow();
    engine::Routine Fade(float from, float to);
    void SetAlpha(float a);
    std::mt19937 rng_;
};
