// The facade's remote-configuration start-up: dependency check, analytics set-up, the in-app
// defaults of the switch table, fetch, activation, the restart after a failed fetch and the
// diagnostic dump. The facade's start routine begins it with FirebaseInit.
#include <algorithm>
#include <charconv>
#include <string>

#include "ads/AdCallController.h"
#include "ads/AdsStaticVariable.h"
#include "ads/RemoteSwitch.h"
#include "platform/app/Network.h"
#include "platform/core/Debug.h"
#include "sdk/ServiceHub.h"
#include "services/EnableDisableDebugsLogs.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;

namespace {

bool DebugOn() { return EnableDisableDebugsLogs::EnableDebugLogs(); }

std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// Runs at start-up and again from RestartChainAfter, so the steps it leads to must tolerate being
// repeated. The callback holds a Ref and tests it, because the controller may be destroyed before
// the check completes.
void AdCallController::FirebaseInit() {
    Ref<AdCallController> self(this);
    ServiceHub::Get().firebaseApp().CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [self](Task<DependencyStatus> task) {
            if (!self) return;
            // A check that did not complete has not found the dependencies available.
            self->OnDependencyCheck(task.IsCompletedSuccessfully() ? task.Result()
                                                                   : DependencyStatus::UnavailableOther);
        });
}

// A status other than Available ends the chain here: the flag goes down and no restart is
// scheduled, since only a failed fetch status does that.
void AdCallController::OnDependencyCheck(DependencyStatus status) {
    _dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") + ToString(status));
        FirebaseInitialized() = false;
        return;
    }
    if (!DebugOn()) ServiceHub::Get().firebaseApp().SetLogLevel(FirebaseLogLevel::Error);
    FirebaseInitialized() = true;
    InitFirebaseData();
}

// Chains the fetch to the completion of SetDefaultsAsync, so the fetch does not start while the
// in-app defaults are still being set. The outcome of the defaults task is not examined: the fetch
// starts either way. CheckInterNet runs at once, without waiting for either task.
void AdCallController::InitFirebaseData() {
    ServiceHub& hub = ServiceHub::Get();
    Debug::Log(" #Firebase Enabling data collection.");
    hub.firebaseAnalytics().SetAnalyticsCollectionEnabled(true);
    Debug::Log("Set user properties.");
    hub.firebaseAnalytics().SetUserProperty("sign_up_method", "Google");
    FirebaseInitialized() = true;
    Ref<AdCallController> self(this);
    hub.remoteConfig().SetDefaultsAsync(RemoteSwitch::InAppDefaults()).ContinueWithOnMainThread([self](Task<>) {
        if (self) self->FetchDataAsync();
    });
    CheckInterNet();
}

void AdCallController::FetchDataAsync() {
    Debug::Log("Fetching data...");
    Ref<AdCallController> self(this);
    // Zero is the accepted age of cached values, so the service is asked again instead of a recent
    // fetch being reused.
    ServiceHub::Get().remoteConfig().FetchAsync(0).ContinueWithOnMainThread([self](Task<> task) {
        if (!self || !task.IsCompletedSuccessfully()) return;  // faulted or cancelled: the values stay
        Debug::Log("Remote fetch success!");
        self->FetchComplete(task);
    });
}

// The task only picks the log line; which way the chain goes is decided by lastFetchStatus from
// the service's own info.
void AdCallController::FetchComplete(const Task<>& fetchTask) {
    if (fetchTask.IsCanceled())
        Debug::Log("Fetch canceled.");
    else if (fetchTask.IsFaulted())
        Debug::Log("Fetch encountered an error.");
    else if (fetchTask.IsCompleted())
        Debug::Log("Fetch completed successfully!");
    FirebaseRemoteConfig& rc = ServiceHub::Get().remoteConfig();
    ConfigInfo info = rc.Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success: {
            _failedFetchRounds = 0;
            Ref<AdCallController> self(this);
            // Fetched values take effect only once activated, so the dump waits for the
            // activation. info is captured by copy because this function may have returned by
            // then. The task's bool is not read, so the dump also follows an activation that
            // changed nothing.
            rc.ActivateAsync().ContinueWithOnMainThread([self, info](Task<bool>) {
                if (!self) return;
                Debug::Log("Remote data loaded and ready (last fetch time " + FormatUtc(info.fetchTime) + ").");
                self->GetRemoteData();
            });
            break;
        }
        case LastFetchStatus::Failure:
            // The restart is scheduled for either failure reason; the reason only chooses the log
            // text.
            ScheduleChainRestart();
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                Debug::Log("Fetch throttled until " + FormatUtc(info.throttledEndTime));
            else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                Debug::Log("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Pending:
            Debug::Log("Latest Fetch call still pending.");
            break;
    }
}

// Round 1 gives 2 s, round 3 gives 8 s and round 8 gives 256 s; from round 9 on it is 300 s. A
// round below 1 counts as 1. Returning early from 9 also keeps a long run of failures from
// shifting past the width of int.
float AdCallController::RestartDelayForRound(int round) {
    if (round < 1) round = 1;
    if (round >= 9) return 300.0f;  // 2^9 = 512 is past the cap
    return std::min(300.0f, static_cast<float>(1 << round));
}

// A failed fetch restarts the whole chain from the dependency check, after a delay that doubles
// with each failed round (2, 4, 8 ... capped at 300 s of real time) so that a throttling service
// is not asked again at once; a successful fetch resets the count.
void AdCallController::ScheduleChainRestart() {
    // A restart already waiting absorbs further failures, and because this test comes before the
    // increment they do not lengthen the next delay.
    if (_restartPending) return;
    ++_failedFetchRounds;
    float delay = RestartDelayForRound(_failedFetchRounds);
    _restartPending = true;
    Debug::Log("Remote config: restarting in " + FloatText(delay) + " s");
    StartCoroutine(RestartChainAfter(delay));
}

Routine AdCallController::RestartChainAfter(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    // The flag must drop before the chain runs again, or a failure of the new fetch would be
    // turned away by ScheduleChainRestart and the retries would stop.
    _restartPending = false;
    FirebaseInit();
}

// Logs the switch values and registers a test event, both only with debug logs on; no switch is
// set from here.
void AdCallController::GetRemoteData() {
    if (!DebugOn()) return;
    using S = AdsStaticVariable;
    DebugLogs(FloatText(S::InterBreakTimeDelay()) + " <= InterBreakTimeDelay");
    DebugLogs(std::string(BoolText(S::InternetCheckPopup())) + " <= InternetCheckPopup");
    DebugLogs(std::string(BoolText(S::IsAdBreakEnable())) + " <= IsAdBreakEnable");
    DebugLogs(std::string(BoolText(S::EnablePubScale())) + " <= EnablePubScale");
    DebugLogs(std::string(BoolText(S::IsAdsEnabled())) + " <= AdsEnabled");
    DebugLogs(std::string(BoolText(S::IsAdmobPaidEventAllow())) + " <= IsAdmobPaidEventAllow");
    DebugLogs(std::string(BoolText(S::IsBannerPaidEventAllow())) + " <= _IsBannerPaidEventAllow");
    DebugLogs(std::string(BoolText(S::IsBigBannerPaidEventAllow())) + " <= IsBigBannerPaidEventAllow");
    DebugLogs(std::string(BoolText(S::IsShufflingRewardedVideoInter())) + " <= _IsShuffleRewardVideoInter");
    DebugLogs(std::string(BoolText(S::IsMaxRewardedAllow())) + " <= IsMaxRewardedAllow");
    DebugLogs(std::string(BoolText(S::IsShufflingInter())) + " <= _IsShufflingInter Allow");
    DebugLogs(std::string(BoolText(S::IsAllInterAllow())) + " <= _IsInterstitialAd #_RemoteConfig");
    DebugLogs(std::string(BoolText(S::IsMaxInterAllow())) + " <= _IsInterstitialMaxAd #_RemoteConfig");
    DebugLogs(std::string(BoolText(S::IsAdmobInterAllow())) + " <= _IsInterstitialAdmobAd #_RemoteConfig");
    DebugLogs(std::string(BoolText(S::IsBannerAllow())) + " <= IsBannerAllow #_RemoteConfig");
    DebugLogs(std::string(BoolText(S::IsBigBannerAllow())) + " <= #IsBigBannerAllow #_RemoteConfig");
    DebugLogs(std::string(BoolText(S::IsMaxBannerAllow())) + " <= #_IsMaxBannerAd #_RemoteConfig");
    DebugLogs(std::string(BoolText(S::IsAppOpenAllow())) + " <= _isAppOpen #_RemoteConfig");
    DebugLogs(std::string(BoolText(S::IsAppOpenAfterInter())) + " <= IsAppOpenAfterInter");
    FirebaseRegisterEvent("Test_Firebase");
}

void AdCallController::CheckInterNet() {
    Event(Network::IsReachable() ? "Internet_Available" : "Internet_Notavailable");
}

}  // namespace BrimCode::AdsManager
