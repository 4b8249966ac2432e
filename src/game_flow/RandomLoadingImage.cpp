/*
 * Runs the show as one endless coroutine that awaits fade-in, hold and fade-out in turn, so the
 * steps cannot overlap. Start seeds the generator before launching it, since the first picture is
 * drawn from it.
 */
#include "game_flow/RandomLoadingImage.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

void RandomLoadingImage::Start() {
    rng_.seed(seed);
    StartCoroutine(Slideshow());
}

engine::Routine RandomLoadingImage::Slideshow() {
    if (loadingSprites.empty()) {
        engine::Debug::LogWarning("RandomLoadingImage '" + gameObject().name() +
                                  "': no loading pictures; the slide show does not run");
        co_return;
    }
    for (;;) {
        // Both bounds are inclusive, hence size() - 1; the empty check above keeps that from
        // wrapping around. The same picture may come up twice running.
        std::uniform_int_distribution<std::size_t> pick(0, loadingSprites.size() - 1);
        if (loadingImage) loadingImage->sprite = loadingSprites[pick(rng_)];
        co_await Fade(0, 1);
        co_await engine::WaitForSeconds{std::max(0.0f, displayTime)};
        co_await Fade(1, 0);
    }
}

engine::Routine RandomLoadingImage::Fade(float from, float to) {
    float t = 0;
    // A duration of 0 or less skips the loop, and with it the division, and jumps to the end
    // value. Fade(1, 0) over 1 s has alpha 0.75 at t = 0.25.
    while (t < fadeDuration) {
        t += engine::Time::deltaTime();
        SetAlpha(from + engine::Mathf::Clamp01(t / fadeDuration) * (to - from));
        co_await engine::NextFrame{};
    }
    SetAlpha(to);
}

void RandomLoadingImage::SetAlpha(float a) {
    if (canvasGroup) canvasGroup->SetAlpha(a);
}
