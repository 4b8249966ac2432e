/*
 * Loads scenes behind a panel with a timed bar. The LoadScene overloads start the bar through
 * BeginBar and store the request in members; the two-argument one then loads directly, while the
 * others start a coroutine that polls the load and calls UpdateLoadingUI. The name of the open
 * additive scene is carried from one load to the next, so that the following load by name can
 * remove it.
 */
#include "game_flow/LoadingScript.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

using BrimCode::MethodDispatcher::MainThreadDispatcher;

LoadingScript* LoadingScript::Instance() { return _instance.GetOrFind(true); }

void LoadingScript::Start() {
    // Registered before the slider check, so a loader without a slider can still be reached
    // through Instance.
    _instance.Register(this);
    if (!loadingSlider) return;
    loadingSlider->SetMinValue(0);
    loadingSlider->SetMaxValue(100);
    loadingSlider->SetValue(0);
    // The callback holds Ref handles instead of a bare this, so it can test whether the loader
    // still exists before calling it.
    engine::Ref<LoadingScript> self(this);
    engine::Ref<engine::Slider> slider = loadingSlider;
    sliderListener_ = loadingSlider->onValueChanged.AddListener([self, slider](float) {
        if (self) self->OnSliderValueChanged(slider.get());
    });
}

void LoadingScript::OnDestroy() {
    _instance.Unregister(this);
    // The tween drives the slider and could otherwise run on after the loader is gone.
    if (bar_) bar_->Kill();
    if (loadingSlider) loadingSlider->onValueChanged.RemoveListener(sliderListener_);
}

void LoadingScript::BeginBar() {
    if (loadingSlider) {
        if (bar_) bar_->Kill();  // one bar at a time: a second request starts it afresh
        // Set back before the tween is made, so the bar runs the full way from 0: linear over 10
        // seconds, it stands at 30 after 3.
        loadingSlider->SetValue(0);
        bar_ = engine::Tweens::DOValue(loadingSlider.get(), 100, 10);
        bar_->SetEase(engine::Ease::Linear);
    }
    if (loadPanel) loadPanel->SetActive(true);
}

void LoadingScript::LoadScene(int sceneIndex) {
    BeginBar();
    _loadingSceneIndex = sceneIndex;
    StartCoroutine(LoadSceneAsync());
}

void LoadingScript::LoadScene(const std::string& sceneName, bool loadAdditive) {
    BeginBar();
    _isLoadAdditive = loadAdditive;
    _loadingSceneName = sceneName;
    engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Single);
}

void LoadingScript::LoadScene(const std::string& sceneName, bool loadAdditive,
                              std::function<void()> loadCompleteAction) {
    BeginBar();
    _isLoadAdditive = loadAdditive;
    _loadingSceneName = sceneName;
    if (loadCompleteAction) _loadCompleteAction = std::move(loadCompleteAction);
    StartCoroutine(LoadSceneAsync(sceneName));
}

engine::Routine LoadingScript::LoadSceneAsync() {
    // Lets a frame pass, so the panel can be drawn before the load begins.
    co_await engine::NextFrame{};
    int index = _loadingSceneIndex;
    auto op = engine::SceneManager::LoadSceneAsync(index, engine::LoadSceneMode::Single);
    if (!op) {
        engine::Debug::LogError("Failed to load scene: " + std::to_string(index));
        co_return;
    }
    // A single-mode load replaces the open scenes, so no additive scene is left to unload later.
    _currentAdditiveSceneName.clear();
    while (!op->isDone()) {
        co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(1);
        UpdateLoadingUI(op->progress());
        co_await engine::NextFrame{};
    }
}

engine::Routine LoadingScript::LoadSceneAsync(std::string sceneName) {
    // Copied at the start, because another request may change the member while this load is still
    // running.
    const bool additive = _isLoadAdditive;
    auto op = engine::SceneManager::LoadSceneAsync(
        sceneName, additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
    if (!op) {
        engine::Debug::LogError("Failed to load scene: " + sceneName);
        co_return;
    }
    while (!op->isDone()) {
        // Waits in real time, so polling goes on while game time is paused.
        co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(1);
        UpdateLoadingUI(op->progress());
        co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};
    // The unload reads the previous additive scene in its first segment, before it changes here.
    StartCoroutine(UnloadAdditiveScene());
    // With additive scene A open, a request for B loads B first, then starts unloading A, and B
    // becomes the remembered name.
    if (additive)
        _currentAdditiveSceneName = sceneName;
    else
        _currentAdditiveSceneName.clear();
}

engine::Routine LoadingScript::UnloadAdditiveScene() {
    std::string name = _currentAdditiveSceneName;
    if (name.empty()) co_return;
    auto op = engine::SceneManager::UnloadSceneAsync(name);
    if (!op) co_return;
    while (!op->isDone()) co_await engine::NextFrame{};
}

void LoadingScript::UpdateLoadingUI(float /*progress*/) {
    if (loadPanel) loadPanel->SetActive(false);
    if (_loadCompleteAction) _loadCompleteAction();
}

// Shows the nearest whole number, so 42.6 reads "43%".
void LoadingScript::OnSliderValueChanged(engine::Slider* slider) {
    if (!slider || !percentageTxt) return;
    percentageTxt->SetText(std::to_string(std::lround(slider->value())) + "%");
}
