/*
 * Switches scene panels on at a request and off again from coroutines that wait in real time.
 * ShowLoadingAdScreen starts two routines side by side: one runs the callback, the other hides the
 * overlay whatever the first has done. A new request starts its own routines and cancels none
 * already running, so they meet in the shared panels and the two flags. Awake puts the panels in
 * their resting state, and Start makes the waits the overlay's routines use.
 */
#include "ads/LoadingAdScreen.h"

#include "ads/AdmobManager.h"
#include "ads/AdsStaticVariable.h"
#include "ads/MaxAdapter.h"
#include "ads/MaxAdsManager.h"
#include "analytics/AnalyticsReadiness.h"
#include "platform/app/Network.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/EnableDisableDebugsLogs.h"

using namespace engine;
using BrimCode::AdsManager::AdmobManager;
using BrimCode::AdsManager::AdsStaticVariable;
using BrimCode::AdsManager::MaxAdsManager;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

StaticHandle<LoadingAdScreen> LoadingAdScreen::_instance;

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

LoadingAdScreen* LoadingAdScreen::Instance() { return _instance.GetOrCreate("LoadingAdScreen"); }

void LoadingAdScreen::Awake() {
    _instance.RegisterNewestWins(this);
    // This also reaches AdmobManager::HideBigRectBanner, so waking the screen hides that banner
    // along with the overlay.
    HideLoadingAdScreen();
    _noticeShown = false;
    Show(noInternetOnRewardClick, false);
    MaxAdsManager* max = FindObjectOfType<MaxAdsManager>();
    Show(maxTestEnableBtn, max && max->isTestEnable);
    if (BrimCode::Analytics::AnalyticsReadiness::FacadeExists() && EnableDisableDebugsLogs::EnableDebugLogs())
        _isShowDebugs = true;
    DontDestroyOnLoad(&gameObject());
}

void LoadingAdScreen::Start() {
    _waitFor1Seconds = &MainThreadDispatcher::GetWaitForRealTimeSeconds(1.0f);
    _waitFor3Seconds = &MainThreadDispatcher::GetWaitForRealTimeSeconds(3.0f);
    // The switch is read once: a later change takes effect at the next launch.
    if (AdsStaticVariable::InternetCheckPopup()) StartCoroutine(InternetPopupRoutine());
}

void LoadingAdScreen::OnDestroy() { _instance.Unregister(this); }

void LoadingAdScreen::ShowLoadingAdScreen(std::function<void()> callback, bool check) {
    if (_isShowDebugs) Debug::Log(" *_Loading Actinate");
    if (showTxt) showTxt->SetText(" SHOWING AD ");
    _overlayShown = true;
    Show(beforeShowAdPanel, true);
    StartCoroutine(SafetyRoutine());
    // The callback is moved into the coroutine's by-value parameter, which keeps it alive across
    // the wait after this method has returned.
    StartCoroutine(CallbackRoutine(std::move(callback), check));
}

Routine LoadingAdScreen::SafetyRoutine() {
    if (_waitFor3Seconds)
        co_await *_waitFor3Seconds;
    else
        co_await NextFrame{};
    HideLoadingAdScreen();
}

Routine LoadingAdScreen::CallbackRoutine(std::function<void()> callback, bool check) {
    if (_waitFor1Seconds)
        co_await *_waitFor1Seconds;
    else
        co_await NextFrame{};
    // Calling an empty std::function would throw, so a request without a callback just skips this
    // step.
    if (callback) callback();
    if (showTxt) showTxt->SetText(" Back To Action ");
    // With `check` true the text set above stays visible for about 2 s, from 1 s until
    // SafetyRoutine hides the overlay at 3 s.
    if (!check) HideLoadingAdScreen();
}

void LoadingAdScreen::HideLoadingAdScreen() {
    _overlayShown = false;
    Show(beforeShowAdPanel, false);
    AdmobManager::HideBigRectBanner();
}

void LoadingAdScreen::AdNotAvaiableEnable() {
    _noticeShown = true;
    Show(noInternetOnRewardClick, true);
    StartCoroutine(NoticeRoutine());
}

Routine LoadingAdScreen::NoticeRoutine() {
    co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(4.0f);
    _noticeShown = false;
    Show(noInternetOnRewardClick, false);
}

Routine LoadingAdScreen::InternetPopupRoutine() {
    co_await NextFrame{};
    for (;;) {
        co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(5.0f);
        // Works both ways: the pop-up goes away by itself once the network is back, and one closed
        // by its button returns at the next check if the device is still offline.
        Show(noInternetPopup, !Network::IsReachable());
    }
}

void LoadingAdScreen::HideNoInternetPopup() { Show(noInternetPopup, false); }

void LoadingAdScreen::ApplovineMax_EnableDebugger() { BrimCode::AdsManager::MaxAdapter::ShowMediationDebugger(); }
