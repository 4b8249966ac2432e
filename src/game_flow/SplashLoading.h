// The splash progress bar: runs its slider from where it stands to 100 over loadingTime seconds
// (game time, linear) and opens the scene at loadingSceneIndex once the shown percentage reaches
// 99. Binds itself to the slider's value-change notice when it starts.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class SplashLoading : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Slider> loadingSlider;  // range 0..100
    engine::Ref<engine::Text> percentageTxt;
    float loadingTime = 3.0f;   // seconds of game time for the bar to reach 100
    int loadingSceneIndex = 1;  // build index opened when the bar is nearly full
    bool isSceneLoading = false;

    void OnSliderValueChange();
    // Opens the scene, once.
    void LoadScene();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int sliderListener_ = 0;
};
