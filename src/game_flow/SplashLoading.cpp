/*
 * Lets the slider drive everything: the tween moves its value, the change notice updates the text,
 * and the same notice triggers the scene load.
 */
#include "game_flow/SplashLoading.h"

#include <string>

#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

void SplashLoading::Start() {
    if (!loadingSlider) return;
    // The listener holds a checked reference instead of a bare this, so a notice arriving after
    // destruction does nothing.
    engine::Ref<SplashLoading> self(this);
    sliderListener_ = loadingSlider->onValueChanged.AddListener([self](float) {
        if (self) self->OnSliderValueChange();
    });
    engine::Tweens::DOValue(loadingSlider.get(), 100, loadingTime)->SetEase(engine::Ease::Linear);
}

void SplashLoading::OnDestroy() {
    if (loadingSlider) loadingSlider->onValueChanged.RemoveListener(sliderListener_);
}

void SplashLoading::OnSliderValueChange() {
    if (!loadingSlider) return;
    // At 98.9 the text shows 98% and loading waits.
    int n = static_cast<int>(loadingSlider->value());  // truncated toward zero
    if (percentageTxt) percentageTxt->SetText(std::to_string(n) + "%");
    if (n >= 99) LoadScene();
}

void SplashLoading::LoadScene() {
    // Notices continue after 99, so this latch keeps later ones from loading again.
    if (isSceneLoading) return;
    isSceneLoading = true;
    engine::SceneManager::LoadScene(loadingSceneIndex, engine::LoadSceneMode::Single);
}
