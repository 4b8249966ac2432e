/*
 * Runs the ad breaks as a single coroutine, with _isRunning and _adBreakLoop making sure that one
 * loop at most is counting. A loop serves one break at most: after asking for the interstitial it
 * calls ResetAdBreaks, which stops it and starts a successor while breaks are enabled. Stops go
 * through StopAdBreaks, which also clears the panels and the freeze, so a restart begins from a
 * clean screen. Ad code elsewhere reaches the reset through the callback that Awake installs in
 * AdLinks.
 */
#include "ads/ad_break/AdBreakManager.h"

#include <string>

#include "ads/AdCallController.h"
#include "ads/AdLinks.h"
#include "ads/AdRequests.h"
#include "ads/AdsStaticVariable.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace BrimCode::AdBreak {

using namespace engine;
using BrimCode::AdsManager::AdCallController;
using BrimCode::AdsManager::AdsStaticVariable;

engine::StaticHandle<AdBreakManager> AdBreakManager::_instance;

namespace {

// The interstitial of an ad break: its request names the break as what asked for it.
void ShowBreakInterstitial() {
    // The scope has to be alive while ShowInter runs, because the cause applies only until this
    // function returns.
    BrimCode::AdsManager::AdRequests::CauseScope cause(BrimCode::AdsManager::AdCause::AdBreak);
    AdCallController::ShowInter();
}

void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void Say(const Ref<Text>& t, std::string text) {
    if (t) t->SetText(std::move(text));
}
}  // namespace

void AdBreakManager::Awake() {
    _instance.Register(this);
    Ref<AdBreakManager> self(this);
    // The callback tests its reference first, so a reset requested after the component has gone
    // does nothing.
    BrimCode::AdsManager::AdLinks::InstallAdBreaks(this, [self] {
        if (self) self->ResetAdBreaks();
    });
}

void AdBreakManager::OnDisable() {
    // The loop ends with its object; so do its freeze and its running state, so that the
    // breaks can start again once the object is back.
    _isRunning = false;
    _adBreakLoop = {};
    EndFreeze();
}

void AdBreakManager::OnDestroy() {
    EndFreeze();
    BrimCode::AdsManager::AdLinks::RemoveAdBreaks(this);
    _instance.Unregister(this);
}

bool AdBreakManager::Enabled() const { return AdsStaticVariable::IsAdBreakEnable() || isTesting; }

// Releases only a freeze held under this component's name, so it can be called repeatedly and from
// every exit path.
void AdBreakManager::EndFreeze() {
    if (Time::HoldsFreeze(this)) Time::ReleaseFreeze(this);
}

void AdBreakManager::Start() {
    // In testing the scene's delay stays; otherwise the remote value replaces it before the first
    // loop reads it.
    if (!isTesting) delayBeforeCountDown = AdsStaticVariable::InterBreakTimeDelay();
    Debug::Log(std::string("<color=yellow> <'> AdBreak Allow : <'> </color>") +
               (AdsStaticVariable::IsAdBreakEnable() ? "True" : "False"));
    _waitForSeconds = WaitForSeconds(delayBeforeCountDown);
    _waitForSecondsRealtime = WaitForSecondsRealtime(1);
    if (Enabled()) StartAdBreaks();
}

void AdBreakManager::StartAdBreaks() {
    // A second start while a loop runs is ignored; otherwise two countdowns would run side by
    // side.
    if (_isRunning) return;
    _isRunning = true;
    _adBreakLoop = StartCoroutine(AdBreakLoop(delayBeforeCountDown));
    Debug::Log("<color=yellow> <'> AdBreak :  AdBreak Start <'> </color>");
}

void AdBreakManager::StopAdBreaks() {
    Debug::Log("<color=yellow> <'> AdBreak :  Stop AdBreaks <'> </color>");
    _isRunning = false;
    if (_adBreakLoop) {
        StopCoroutine(_adBreakLoop);
        _adBreakLoop = {};
    }
    Show(mainPanel, false);
    Say(timerText, "");
    Show(timerUiPopup, false);
    if (isUseFullScreen) {
        Say(timeCounterText, "");
        Show(fullScreenUI, false);
    }
    // The countdown is over, however it ended: its freeze goes with it.
    EndFreeze();
}

void AdBreakManager::ResetAdBreaks() {
    StopAdBreaks();
    if (Enabled()) StartAdBreaks();
    Debug::Log("<color=yellow> <'> AdBreak : ResetAdBreaks <'> </color>");
}

void AdBreakManager::StartAdBreakLogic() {
    if (Enabled()) StartAdBreaks();
}

// StartAdBreaks cannot be used here, since it passes delayBeforeCountDown. With a delay of 35,
// RestartAdBreakAt(10) brings the next pop-up after 10 s, and the loops started by later resets
// wait 35 s again.
void AdBreakManager::RestartAdBreakAt(float seconds) {
    StopAdBreaks();
    if (Enabled() && !_isRunning) {
        _isRunning = true;
        _adBreakLoop = StartCoroutine(AdBreakLoop(seconds));
    }
    Debug::Log("<color=yellow> <'> AdBreak : ResetAdBreaks Half Time <'> </color>");
}

// The loop is still counting behind the panel when the button is pressed. The closing reset stops
// it, so it does not go on to ask for a second interstitial of its own.
void AdBreakManager::TapToContinue() {
    EndFreeze();
    Show(fullScreenUI, false);
    ShowBreakInterstitial();
    ResetAdBreaks();
}

void AdBreakManager::Test_StartAdBreakLogic() {
    Debug::Log("<color=yellow> <'> AdBreak :  AdBreak Start test <'> </color>");
}

Routine AdBreakManager::AdBreakLoop(float delay) {
    using S = AdsStaticVariable;
    // The test setting does not override this check: without permission for interstitials, or with
    // ads removed, the loop ends before its first wait.
    if (!S::IsInterAllow() || S::IsAllAdsRemoved()) {
        StopAdBreaks();
        co_return;
    }
    _waitForSeconds = WaitForSeconds(delay);
    for (;;) {
        if (!_isRunning) co_return;
        co_await _waitForSeconds;
        // The switches are read again after the wait because they can change meanwhile. If they
        // are off, the loop waits another whole delay instead of ending.
        if (isTesting || (S::IsAdBreakEnable() && S::IsInterAllow())) break;
    }
    // Shows 5, 4, 3, 2, 1 for a second each. With a delay of 35 the ad is asked for about 40 s
    // after the start, or 47 s in the full-screen variant.
    for (int n = 5; n >= 1 && _isRunning; --n) {
        Show(mainPanel, true);
        Show(timerUiPopup, true);
        std::string line = "Short ad break in {0} seconds!";
        line.replace(line.find("{0}"), 3, std::to_string(n));
        Say(timerText, line);
        co_await _waitForSecondsRealtime;
    }
    if (!isUseFullScreen) {
        Debug::Log("<color=yellow> <'> AdBreak Showing <'> </color>");
        // Without a facade in the scene no ad is asked for, but the clock still restarts.
        if (FindObjectOfType<AdCallController>()) ShowBreakInterstitial();
        ResetAdBreaks();
        co_return;
    }
    // From here on only real-time waits advance; a game-time wait would stand still under the
    // freeze.
    Time::Freeze(this);
    Show(timerUiPopup, false);
    Show(fullScreenUI, true);
    for (int m = 7; m >= 1 && _isRunning; --m) {
        Say(timeCounterText, " " + std::to_string(m));
        co_await _waitForSecondsRealtime;
    }
    Debug::Log("<color=yellow> <'> AdBreak full Screen Showing <'> </color>");
    if (FindObjectOfType<AdCallController>()) ShowBreakInterstitial();
    EndFreeze();
    Show(fullScreenUI, false);
    ResetAdBreaks();
}

}  // namespace BrimCode::AdBreak
