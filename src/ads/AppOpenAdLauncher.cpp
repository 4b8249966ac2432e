/*
 * Turns game start, the network's foreground notices and the engine's resume notices into show
 * attempts on the run's AppOpenAdManager, which decides whether an ad appears. Awake stores that
 * manager and has to run first, since loading and showing go through the stored pointer.
 * LoadAppOpen then attaches the foreground listener and starts the timer for the game-start
 * attempt, and OnDestroy takes back both the listener and the AdLinks entry.
 */
#include "ads/AppOpenAdLauncher.h"

#include "ads/AdLinks.h"
#include "ads/AdmobManager.h"
#include "ads/AppOpenAdManager.h"
#include "platform/core/Debug.h"
#include "sdk/ServiceHub.h"

using namespace engine;
using BrimCode::AdsManager::AdmobManager;

StaticHandle<AppOpenAdLauncher> AppOpenAdLauncher::_instance;

AppOpenAdLauncher* AppOpenAdLauncher::Instance() { return _instance.GetOrCreate("AppOpenAdLauncher"); }

void AppOpenAdLauncher::Awake() {
    _instance.RegisterNewestWins(this);
    _appOpenAdManager = AppOpenAdManager::Instance();
    Ref<AppOpenAdLauncher> self(this);
    // The callbacks test their Ref at each call, so once the launcher is destroyed a load request
    // does nothing and the test-ad question answers false.
    BrimCode::AdsManager::AdLinks::InstallAppOpenLauncher(
        this,
        [self] {
            if (self) self->LoadAppOpen();
        },
        [self] { return self && self->isTestAd; });
    // Invoke in LoadAppOpen finds the method by this string, so the two names must stay the same.
    RegisterMethod("ShowOnGameStart", &AppOpenAdLauncher::ShowOnGameStart);
    DontDestroyOnLoad(&gameObject());
}

void AppOpenAdLauncher::OnDestroy() {
    Unsubscribe();
    BrimCode::AdsManager::AdLinks::RemoveAppOpenLauncher(this);
    _instance.Unregister(this);
}

void AppOpenAdLauncher::Unsubscribe() {
    // Only the network the hub serves now is still alive; a replaced one went with its listeners.
    sdk::ServiceHub* hub = Engine::Current().GetSystem<sdk::ServiceHub>();
    if (hub && _subscription && _notifier == &hub->admob()) _notifier->AppStateChanged.Remove(_subscription);
    // Clearing both fields makes a second call a no-op and lets the next LoadAppOpen subscribe
    // afresh.
    _notifier = nullptr;
    _subscription = 0;
}

void AppOpenAdLauncher::LoadAppOpen() {
    _appOpenAdManager->LoadAppOpen();
    // Every SDK start calls this again: one subscription serves them all. A network replaced
    // under the launcher (a new service set-up) gets the subscription moved to it.
    sdk::AdmobSdk* notifier = &sdk::ServiceHub::Get().admob();
    if (notifier != _notifier) {
        Unsubscribe();
        Ref<AppOpenAdLauncher> self(this);
        _subscription = notifier->AppStateChanged.Add([self](sdk::AppState state) {
            if (self) self->OnAppStateChanged(state);
        });
        _notifier = notifier;
    }
    Invoke("ShowOnGameStart", 5.0f);
}

void AppOpenAdLauncher::ShowOnGameStart() {
    if (!AdmobManager::IsSdkInitWithDelay()) _appOpenAdManager->ShowAdIfAvailable();
}

void AppOpenAdLauncher::OnAppStateChanged(sdk::AppState state) {
    Debug::Log(std::string("App State is ") + sdk::ToString(state));
    if (state == sdk::AppState::Foreground) _appOpenAdManager->ShowAdIfAvailable();
}

void AppOpenAdLauncher::OnApplicationPause(bool paused) {
    Debug::Log(std::string("OnApplicationPause : ") + (paused ? "True" : "False"));
    if (!paused) _appOpenAdManager->ShowAdIfAvailable();
}
