// The app-open ad shown at game start and when the player returns to the game: a persistent
// component that owns the run's AppOpenAdManager, listens to the first network's app-state
// notifier (foreground / background) and to the engine's pause notice, and makes a show attempt
// on each return to the foreground (so one return makes two attempts; the manager keeps the
// second from touching the ad the first put on screen).
//
// The first network's manager calls LoadAppOpen once its SDK is up, again at every SDK start; the
// notifier is subscribed once for the launcher's life. 5 s of game time after each LoadAppOpen,
// ShowOnGameStart tries to show, unless the network manager's own 10-s start timer has fired.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "sdk/AdmobSdk.h"

class AppOpenAdManager;

class AppOpenAdLauncher : public engine::MonoBehaviour {
public:
    bool isTestAd = false;  // load the network's published sample unit instead of the game's

    // The registered launcher, else one found, else a new "AppOpenAdLauncher".
    static AppOpenAdLauncher* Instance();
    // The registered or a found launcher; null when there is none (never creates one).
    static AppOpenAdLauncher* Find() { return _instance.GetOrFind(); }

    // Loads the first ad, subscribes to the app-state notifier (once), and schedules
    // ShowOnGameStart in 5 s of game time.
    void LoadAppOpen();
    // A show attempt, unless the network manager's 10-s start timer has already fired.
    void ShowOnGameStart();
    // The network's app-state notice: a show attempt when the state is foreground.
    void OnAppStateChanged(sdk::AppState state);

    AppOpenAdManager* appOpenAdManager() const { return _appOpenAdManager; }

protected:
    void Awake() override;
    void OnDestroy() override;
    // The engine's pause notice: a show attempt when the game resumes.
    void OnApplicationPause(bool paused) override;

private:
    void Unsubscribe();

    static engine::StaticHandle<AppOpenAdLauncher> _instance;
    AppOpenAdManager* _appOpenAdManager = nullptr;
    // The notifier subscribed to and the subscription's id (0: none).
    sdk::AdmobSdk* _notifier = nullptr;
    int _subscription = 0;
};
