// The app-open ad shown when the player returns to the game. Only its links are here so far.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class AppOpenAdLauncher : public engine::MonoBehaviour {
public:
    // The registered launcher, else one found, else a new "AppOpenAdLauncher".
    static AppOpenAdLauncher* Instance();
    // Loads an app-open ad for the launcher.
    void LoadAppOpen();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::StaticHandle<AppOpenAdLauncher> _instance;
};
