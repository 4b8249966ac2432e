#include "gameplay/MissionHandler.h"

#include <string>

#include "analytics/BrimAnalyticsEventManager.h"
#include "analytics/GameAnalyticsEvents.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundManager.h"
#include "gameplay/CarEnterExitSystem.h"
#include "gameplay/CatAI.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace Debug = engine::Debug;

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void ClearMissionFlag() {
    if (CatAI::Instance) CatAI::Instance->missionStarted = false;
}

// The level being played is the one chosen in the menu for the chosen mode; reported 1-based.
void ReportLevel(int progressionId) {
    if (auto* fanOut = BrimCode::Analytics::BrimAnalyticsEventManager::Instance())
        fanOut->ProgressionEvent(progressionId, PlayerPrefsHolder::SelectedLvl() + 1);
}

}  // namespace

void MissionHandler::Awake() { _random.seed(randomSeed); }

void MissionHandler::OnDestroy() {
    // Leaving the scene from a frozen panel (home from the complete panel) ends its pause.
    engine::Time::ReleaseFreeze(this);
}

void MissionHandler::Start() { StartCoroutine(CallMissionAfterDelay(missionCallDelay)); }

engine::Routine MissionHandler::CallMissionAfterDelay(float time) {
    co_await engine::WaitForSeconds(time);
    CallMission();
}

engine::Routine MissionHandler::RestartMissionAfterDelay(float time) {
    co_await engine::WaitForSeconds(time);
    CallMission();
}

void MissionHandler::CallMission() {
    if (missionTexts.empty() || missionPrefabs.empty()) return;
    if (missionTexts.size() != missionPrefabs.size()) {
        // Offer i shows text i and creates object i; lists of different lengths would offer one
        // mission and start another, so nothing is offered.
        Debug::LogError("MissionHandler: missionTexts has " + std::to_string(missionTexts.size()) +
                        " entries but missionPrefabs has " + std::to_string(missionPrefabs.size()) +
                        "; no mission is offered");
        return;
    }
    int index = progressionIndex;
    if (allSequentialDone) {
        std::uniform_int_distribution<int> pick(0, static_cast<int>(missionTexts.size()) - 1);
        index = pick(_random);
    }
    currentMissionIndex = index;
    if (missionTextUI) missionTextUI->SetText(missionTexts[index]);
    Show(missionPopup, true);
    engine::Time::Freeze(this);
}

void MissionHandler::AcceptMission() {
    engine::Time::ReleaseFreeze(this);
    SoundManager::PlayBtnClick();
    Show(missionPopup, false);
    if (currentMissionIndex < 0 || currentMissionIndex >= static_cast<int>(missionPrefabs.size())) {
        Debug::LogError("MissionHandler: no offered mission to accept (index " + std::to_string(currentMissionIndex) +
                        ")");
        return;
    }
    if (activeMission) engine::Destroy(activeMission.get());
    activeMission = engine::Instantiate(missionPrefabs[currentMissionIndex]);
    // Out of the car first, and a jump into one still in the air is called off.
    if (CarEnterExitSystem::instance &&
        (CarEnterExitSystem::instance->insideCar || CarEnterExitSystem::instance->isEntering()))
        CarEnterExitSystem::instance->ExitCar();
    const std::string& offer =
        currentMissionIndex < static_cast<int>(missionTexts.size()) ? missionTexts[currentMissionIndex] : "";
    Debug::Log("Mission Started: " + offer);
    GameAnalyticsEvents::Instance()->OnLevelStarted();
    ReportLevel(1);
}

void MissionHandler::DeclineMission() {
    engine::Time::ReleaseFreeze(this);
    SoundManager::PlayBtnClick();
    Show(missionPopup, false);
    StartCoroutine(CallMissionAfterDelay(missionCallDelay));
}

void MissionHandler::MissionComplete() {
    ClearMissionFlag();
    if (activeMission) engine::Destroy(activeMission.get());
    Show(MissionCompPanel, true);
    engine::Time::Freeze(this);
    // A won mission wins the level chosen in the menu: the next level of the mode opens.
    PlayerPrefsHolder::UnlockNextLvl(PlayerPrefsHolder::SelectedLvl());
    GameAnalyticsEvents::Instance()->OnLevelComplete();
    ReportLevel(2);
    if (allSequentialDone) return;
    ++progressionIndex;
    if (progressionIndex >= static_cast<int>(missionPrefabs.size())) allSequentialDone = true;
}

void MissionHandler::MissionFail() {
    Show(MissionFailPanel, true);
    engine::Time::Freeze(this);
    ClearMissionFlag();
}

void MissionHandler::ContinueGame() {
    SoundManager::PlayBtnClick();
    engine::Time::ReleaseFreeze(this);
    Show(MissionCompPanel, false);
    StartCoroutine(CallMissionAfterDelay(missionCallDelay));
}

void MissionHandler::RestartMission() {
    SoundManager::PlayBtnClick();
    engine::Time::ReleaseFreeze(this);
    Show(MissionCompPanel, false);
    Show(MissionFailPanel, false);
    if (activeMission) engine::Destroy(activeMission.get());
    StartCoroutine(RestartMissionAfterDelay(missionCallDelay));
}

void MissionHandler::timeScale(float time) { engine::Time::SetTimeScale(time); }
