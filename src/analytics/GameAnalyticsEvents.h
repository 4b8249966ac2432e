// The second analytics service's level-progression reporter, keyed on the stored level counter
// "Mission" (read once at registration; completing a level advances the stored value for the
// next run while this run keeps reporting the level it read).
#pragma once

#include <cstdint>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class GameAnalyticsEvents : public engine::MonoBehaviour {
public:
    // The registered reporter, else one found, else a new persistent "GameAnalyticsEvents".
    static GameAnalyticsEvents* Instance();

    void GetLevelNumber();
    void UpgradeLevelNumber();
    void OnLevelStarted();
    void OnLevelComplete();
    void OnLevelFail();
    void OnLevelRestart();

    std::int32_t gameLevel() const { return _gameLevel; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Progression(int status, const char* text);

    static engine::StaticHandle<GameAnalyticsEvents> _instance;
    std::int32_t _gameLevel = 0;
};
