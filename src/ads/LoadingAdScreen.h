// The overlay in front of every full-screen ad: shown on request, it runs the network call 1 s
// later and then hides itself, with a safety hide at 3 s (both real time, so the screen behaves
// the same while the game is paused). Also the notice that no ad is available (4 s of real
// time), the no-internet pop-up (checked every 5 s of real time when the remote switch is on at
// start) and the button that opens the mediation network's debugger in test builds.
#pragma once

#include <functional>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "platform/ui/Text.h"

class LoadingAdScreen : public engine::MonoBehaviour {
public:
    // Scene content; a missing one skips its step.
    engine::Ref<engine::Text> showTxt;                        // status text of the overlay
    engine::Ref<engine::GameObject> beforeShowAdPanel;        // the overlay
    engine::Ref<engine::GameObject> noInternetOnRewardClick;  // the ad-not-available notice
    engine::Ref<engine::GameObject> maxTestEnableBtn;         // opens the mediation debugger
    engine::Ref<engine::GameObject> noInternetPopup;          // the no-internet pop-up

    // The registered screen, else one found, else a new "LoadingAdScreen".
    static LoadingAdScreen* Instance();

    // Shows the overlay and runs `callback` 1 s of real time later; with `check` false the
    // overlay then hides at once, else it stays until the 3-s safety hide.
    void ShowLoadingAdScreen(std::function<void()> callback, bool check);
    // Hides the overlay and the first network's big banner.
    void HideLoadingAdScreen();
    // Shows the notice that no ad is available for 4 s of real time.
    void AdNotAvaiableEnable();
    // Opens the mediation network's debugger (the test button).
    void ApplovineMax_EnableDebugger();
    // The pop-up's close button.
    void HideNoInternetPopup();

    bool overlayShown() const { return _overlayShown; }
    bool noticeShown() const { return _noticeShown; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine CallbackRoutine(std::function<void()> callback, bool check);
    engine::Routine SafetyRoutine();
    engine::Routine NoticeRoutine();
    engine::Routine InternetPopupRoutine();

    static engine::StaticHandle<LoadingAdScreen> _instance;
    bool _isShowDebugs = false;
    bool _overlayShown = false;
    bool _noticeShown = false;
    // Made when the screen starts; a screen used before it has started waits one frame instead.
    const engine::WaitForSecondsRealtime* _waitFor1Seconds = nullptr;
    const engine::WaitForSecondsRealtime* _waitFor3Seconds = nullptr;
};
