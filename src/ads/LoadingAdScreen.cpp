#include "ads/LoadingAdScreen.h"

#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

using namespace engine;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

StaticHandle<LoadingAdScreen> LoadingAdScreen::_instance;

LoadingAdScreen* LoadingAdScreen::Instance() {
    return _instance.GetOrCreate("LoadingAdScreen");
}

void LoadingAdScreen::Awake() {
    _instance.RegisterNewestWins(this);
    DontDestroyOnLoad(&gameObject());
}

void LoadingAdScreen::OnDestroy() {
    _instance.Unregister(this);
}

void LoadingAdScreen::ShowLoadingAdScreen(std::function<void()> callback, bool check) {
    _overlayShown = true;
    StartCoroutine(CallbackRoutine(std::move(callback), check));
}

Routine LoadingAdScreen::CallbackRoutine(std::function<void()> callback, bool check) {
    co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(1.0f);
    if (callback) callback();
    if (!check) HideLoadingAdScreen();
}

void LoadingAdScreen::HideLoadingAdScreen() {
    _overlayShown = false;
}

void LoadingAdScreen::AdNotAvaiableEnable() {
    _noticeShown = true;
    StartCoroutine(NoticeRoutine());
}

Routine LoadingAdScreen::NoticeRoutine() {
    co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(4.0f);
    _noticeShown = false;
}
