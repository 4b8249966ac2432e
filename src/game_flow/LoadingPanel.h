// A loading panel with a fill bar of fixed length in real time: it preloads the target scene
// with activation held and lets it in when the bar is full, so the switch comes at the later of
// "bar full" and "scene loaded". On the splash (isSplashScene) it opens the main menu by itself.
#pragma once

#include <memory>

#include "game_flow/SceneToLoad.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

class LoadingPanel : public engine::MonoBehaviour {
public:
    // Ask the open panels to show themselves and load that scene. One per run.
    static engine::UiEvent<SceneToLoad>& OnLoading();

    bool isSplashScene = false;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Image> fillImage;     // fill 0..1 is the bar
    engine::Ref<engine::Text> percentageTxt;  // may be absent
    float loadingTime = 1.0f;                 // seconds of real time for the bar
    SceneToLoad sceneToLoadInternal = SceneToLoad::_main_menu;

    void Loading(SceneToLoad scene);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Activate();
    void StartBar();
    void StartPreload();
    void ActivateScene();
    float Fill() const;
    void SetFill(float f);

    engine::TweenPtr _sliderTween;
    std::shared_ptr<engine::AsyncOperation> _preloadOp;
    float fill_ = 0;  // the bar's value, kept even without an image
};
