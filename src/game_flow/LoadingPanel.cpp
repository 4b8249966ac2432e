#include "game_flow/LoadingPanel.h"

#include <cmath>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/PerRun.h"
#include "platform/tween/Tweens.h"

namespace {
struct LoadingNotice {
    engine::UiEvent<SceneToLoad> event;
};
}  // namespace

engine::UiEvent<SceneToLoad>& LoadingPanel::OnLoading() { return engine::PerRun<LoadingNotice>().event; }

void LoadingPanel::Awake() {
    if (panel) panel->SetActive(false);
    if (fillImage) fillImage->SetFillAmount(0);
}

void LoadingPanel::Start() {
    OnLoading().AddListener(this, &LoadingPanel::Loading);
    if (isSplashScene) {
        sceneToLoadInternal = SceneToLoad::_main_menu;
        Activate();
    }
}

void LoadingPanel::OnDestroy() {
    if (_sliderTween) _sliderTween->Kill();
    OnLoading().RemoveListener(this, &LoadingPanel::Loading);
}

void LoadingPanel::Loading(SceneToLoad scene) {
    // A held load blocks every load queued after it, so a second target while one is pending
    // would never arrive: the panel is already on its way out, and says so.
    if (_preloadOp && !_preloadOp->isDone() && scene != sceneToLoadInternal) {
        engine::Debug::LogWarning("LoadingPanel: already loading " + SceneToLoadName(sceneToLoadInternal) +
                                  "; the request for " + SceneToLoadName(scene) + " is ignored");
        return;
    }
    sceneToLoadInternal = scene;
    Activate();
}

void LoadingPanel::Activate() {
    if (panel) panel->SetActive(true);
    SetFill(0);
    StartBar();
    StartPreload();
}

float LoadingPanel::Fill() const { return fillImage ? fillImage->fillAmount() : fill_; }

void LoadingPanel::SetFill(float f) {
    fill_ = f;
    if (fillImage) fillImage->SetFillAmount(f);
}

void LoadingPanel::StartBar() {
    if (_sliderTween) _sliderTween->Kill();
    _sliderTween = engine::Tweens::To([this] { return Fill(); }, [this](float f) { SetFill(f); }, 1.0f, loadingTime);
    _sliderTween->SetUpdate(true).SetLink(this);
    _sliderTween->OnUpdate([this] {
        if (percentageTxt) percentageTxt->SetText(std::to_string(std::lround(Fill() * 100.0f)) + "%");
    });
    _sliderTween->OnComplete([this] { ActivateScene(); });
}

void LoadingPanel::StartPreload() {
    if (_preloadOp && !_preloadOp->isDone()) return;  // the same scene is already on its way
    // An unknown scene is refused (and logged) by the scene manager; the bar still runs.
    _preloadOp =
        engine::SceneManager::LoadSceneAsync(SceneToLoadName(sceneToLoadInternal), engine::LoadSceneMode::Single);
    if (_preloadOp) _preloadOp->SetAllowSceneActivation(false);
}

void LoadingPanel::ActivateScene() {
    if (_preloadOp) _preloadOp->SetAllowSceneActivation(true);
    if (_sliderTween) _sliderTween->Kill();
}
