/*
 * The pause, resume and home handlers play the click, switch the pause panel and take or release a
 * freeze keyed by this component. Going home then hands scene 1 to the loading script, or loads it
 * directly when there is no such script.
 */
#include "gameplay/OtherUIManager.h"

#include "ads/AdCallController.h"
#include "game_flow/GameConstants.h"
#include "game_flow/LoadingScript.h"
#include "game_flow/SoundManager.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void OtherUIManager::GamePause() {
    SoundManager::PlayBtnClick();
    Show(levelPausePanel, true);
    engine::Time::Freeze(this);
}

void OtherUIManager::Resume() {
    SoundManager::PlayBtnClick();
    Show(levelPausePanel, false);
    engine::Time::ReleaseFreeze(this);
}

void OtherUIManager::Home() {
    SoundManager::PlayBtnClick();
    Show(levelPausePanel, false);
    // The pause is lifted before the menu runs.
    engine::Time::ReleaseFreeze(this);
    Show(loadingPanel, true);
    if (LoadingScript* loader = LoadingScript::Instance())
        loader->LoadScene(1);
    else
        engine::SceneManager::LoadScene(1);
}

void OtherUIManager::ShowInter() { BrimCode::AdsManager::AdCallController::ShowInter(); }

// Destroyed while paused, this component can no longer receive a resume, so its freeze is released
// here.
void OtherUIManager::OnDestroy() { engine::Time::ReleaseFreeze(this); }
