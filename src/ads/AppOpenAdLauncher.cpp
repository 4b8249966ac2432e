#include "ads/AppOpenAdLauncher.h"

using namespace engine;

StaticHandle<AppOpenAdLauncher> AppOpenAdLauncher::_instance;

AppOpenAdLauncher* AppOpenAdLauncher::Instance() { return _instance.GetOrCreate("AppOpenAdLauncher"); }

void AppOpenAdLauncher::Awake() {
    _instance.RegisterNewestWins(this);
    DontDestroyOnLoad(&gameObject());
}

void AppOpenAdLauncher::OnDestroy() { _instance.Unregister(this); }

void AppOpenAdLauncher::LoadAppOpen() {}
