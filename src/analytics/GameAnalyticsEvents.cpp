/*
 * Reports level starts, completions and failures as progression events and restarts as a design
 * event, all with the level held in _gameLevel. Awake fills that field from the preference store,
 * and completing a level advances only the stored counter.
 */
#include "analytics/GameAnalyticsEvents.h"

#include "platform/prefs/PlayerPrefsStore.h"
#include "sdk/GameAnalyticsSdk.h"
#include "sdk/ServiceHub.h"
#include "services/PrefKeys.h"

using namespace engine;
using namespace sdk;

StaticHandle<GameAnalyticsEvents> GameAnalyticsEvents::_instance;

GameAnalyticsEvents* GameAnalyticsEvents::Instance() { return _instance.GetOrCreate("GameAnalyticsEvents"); }

void GameAnalyticsEvents::Awake() {
    _instance.RegisterNewestWins(this);
    DontDestroyOnLoad(&gameObject());
    GetLevelNumber();
}

void GameAnalyticsEvents::OnDestroy() { _instance.Unregister(this); }

void GameAnalyticsEvents::GetLevelNumber() {
    // The counter starts at 1: a missing or zero value is raised to 1 and stored before it is
    // read.
    if (PlayerPrefs::GetInt(PrefKeys::Mission, 0) == 0) UpgradeLevelNumber();
    _gameLevel = PlayerPrefs::GetInt(PrefKeys::Mission, 0);
}

void GameAnalyticsEvents::UpgradeLevelNumber() {
    PlayerPrefs::SetInt(PrefKeys::Mission, PlayerPrefs::GetInt(PrefKeys::Mission, 0) + 1);
}

void GameAnalyticsEvents::Progression(int status, const char* text) {
    ServiceHub::Get().gameAnalytics().NewProgressionEvent(static_cast<GAProgressionStatus>(status), text, _gameLevel);
}

void GameAnalyticsEvents::OnLevelStarted() { Progression(1, "lvl Start"); }
// The event goes out before the counter moves. Completing level 4 reports 4 and stores 5, while
// _gameLevel stays 4 until GetLevelNumber runs again.
void GameAnalyticsEvents::OnLevelComplete() {
    Progression(2, "lvl Completed");
    UpgradeLevelNumber();
}
void GameAnalyticsEvents::OnLevelFail() { Progression(3, "lvl Fail"); }
void GameAnalyticsEvents::OnLevelRestart() {
    // The service refuses a progression with status Undefined: the restart goes out as a design
    // event of the same name, with the level as its value.
    ServiceHub::Get().gameAnalytics().NewDesignEvent("Restart btn", static_cast<float>(_gameLevel));
}
