/*
 * Brings Firebase up and keeps the remote switches current through a chain of asynchronous steps,
 * each started from the main-thread continuation of the one before. A successful dependency check
 * enables analytics and registers the in-app defaults; then come the fetch, its activation and a
 * debug dump of the resulting values. When the configuration records a failed fetch, a coroutine
 * on the host waits and runs the whole chain again from the check. The steps share the
 * failed-round count and the pending flag, which keep restarts spaced out and single.
 */
#include "ads/RemoteValuesStartup.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "ads/AdAnalyticsEvents.h"
#include "ads/AdLinks.h"
#include "ads/AdsStaticVariable.h"
#include "ads/RemoteSwitch.h"
#include "analytics/AnalyticsReadiness.h"
#include "platform/app/Network.h"
#include "platform/core/Debug.h"
#include "sdk/ServiceHub.h"
#include "services/EnableDisableDebugsLogs.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;

namespace {

bool DebugOn() { return EnableDisableDebugsLogs::EnableDebugLogs(); }

// to_chars writes no terminating zero, so the string is built from the two pointers. It gives the
// shortest text that reads back as the same float: 300.0f becomes "300". The 32 characters are
// ample for any float.
std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

const char* BoolText(bool b) { return b ? "True" : "False"; }

// Returns a reference, so the assignments below write the shared readiness flag that analytics
// code reads, not a copy.
bool& FirebaseInitialized() { return Analytics::AnalyticsReadiness::FirebaseInitialized(); }
void DebugLogs(const std::string& logs) { AdLinks::DebugLogs(logs); }

}  // namespace

// Wraps every continuation that captures this object. The host owns this object, so a living host
// means the captured pointer is still valid; without the test, a late answer would run on freed
// memory. The wrapper takes any arguments, which lets it fit tasks of every result type.
template <class Step>
auto RemoteValuesStartup::WhileAlive(Step step) {
    engine::Ref<engine::MonoBehaviour> host(&_host);
    return [host, step](auto&&... args) {
        if (host) step(std::forward<decltype(args)>(args)...);
    };
}

// Also the re-entry point after a failed fetch, so every step from here on must bear being run
// more than once.
void RemoteValuesStartup::FirebaseInit() {
    ServiceHub::Get().firebaseApp().CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        WhileAlive([this](Task<DependencyStatus> task) {
            // A check that did not complete has not found the dependencies available.
            OnDependencyCheck(task.IsCompletedSuccessfully() ? task.Result() : DependencyStatus::UnavailableOther);
        }));
}

// The status is stored before it is judged, so dependencyStatus() also tells why the chain
// stopped. Anything but Available ends it with the readiness flag cleared, and no defaults are
// registered.
void RemoteValuesStartup::OnDependencyCheck(DependencyStatus status) {
    _dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") + ToString(status));
        FirebaseInitialized() = false;
        return;
    }
    // Outside debug mode the SDK's own log is cut down to errors.
    if (!DebugOn()) ServiceHub::Get().firebaseApp().SetLogLevel(FirebaseLogLevel::Error);
    FirebaseInitialized() = true;
    InitFirebaseData();
}

void RemoteValuesStartup::InitFirebaseData() {
    ServiceHub& hub = ServiceHub::Get();
    Debug::Log(" #Firebase Enabling data collection.");
    hub.firebaseAnalytics().SetAnalyticsCollectionEnabled(true);
    Debug::Log("Set user properties.");
    hub.firebaseAnalytics().SetUserProperty("sign_up_method", "Google");
    FirebaseInitialized() = true;
    // The fetch waits for the defaults, so a switch has a registered value before fetched ones can
    // replace it. The continuation ignores how that task ended and fetches in either case.
    hub.remoteConfig()
        .SetDefaultsAsync(RemoteSwitch::InAppDefaults())
        .ContinueWithOnMainThread(WhileAlive([this](Task<>) { FetchDataAsync(); }));
    // Runs right after the defaults are requested, without waiting for them or the fetch.
    CheckInterNet();
}

void RemoteValuesStartup::FetchDataAsync() {
    Debug::Log("Fetching data...");
    // An expiry of 0 treats cached values as stale, so the service is asked on each call; the
    // growing restart delay is what keeps repeated calls apart.
    ServiceHub::Get().remoteConfig().FetchAsync(0).ContinueWithOnMainThread(WhileAlive([this](Task<> task) {
        if (!task.IsCompletedSuccessfully()) return;  // faulted or cancelled: the values stay
        Debug::Log("Remote fetch success!");
        FetchComplete(task);
    }));
}

void RemoteValuesStartup::FetchComplete(const Task<>& fetchTask) {
    if (fetchTask.IsCanceled())
        Debug::Log("Fetch canceled.");
    else if (fetchTask.IsFaulted())
        Debug::Log("Fetch encountered an error.");
    else if (fetchTask.IsCompleted())
        Debug::Log("Fetch completed successfully!");
    FirebaseRemoteConfig& rc = ServiceHub::Get().remoteConfig();
    // The branch below follows the status the configuration itself recorded, not the task. The
    // record is captured by value further down, so the log after activation still gives the time
    // of this fetch.
    ConfigInfo info = rc.Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success: {
            // Cleared on the fetch and not on the activation, so the next failure starts again at
            // 2 s.
            _failedFetchRounds = 0;
            // Fetched values take effect only once activated, so the dump has to wait for this
            // task.
            rc.ActivateAsync().ContinueWithOnMainThread(WhileAlive([this, info](Task<bool>) {
                Debug::Log("Remote data loaded and ready (last fetch time " + FormatUtc(info.fetchTime) + ").");
                GetRemoteData();
            }));
            break;
        }
        case LastFetchStatus::Failure:
            // Every failure reason leads to the same restart; the reason only selects the log
            // text.
            ScheduleChainRestart();
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                Debug::Log("Fetch throttled until " + FormatUtc(info.throttledEndTime));
            else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                Debug::Log("Fetch failed for unknown reason");
            break;
        // A pending fetch is neither success nor failure: the count stays and no restart is
        // scheduled.
        case LastFetchStatus::Pending:
            Debug::Log("Latest Fetch call still pending.");
            break;
    }
}

float RemoteValuesStartup::RestartDelayForRound(int round) {
    // Lifts zero and negative rounds to 1, which keeps the shift valid and the shortest delay at 2
    // s.
    if (round < 1) round = 1;
    if (round >= 9) return 300.0f;  // 2^9 = 512 is past the cap
    // Only rounds 1 to 8 get here: round 3 gives 1 << 3 = 8 s and round 8 gives 256 s. Round 9 and
    // later left above, so the shift cannot overflow however long the failures last.
    return std::min(300.0f, static_cast<float>(1 << round));
}

// A failed fetch restarts the whole chain from the dependency check, after a delay that doubles
// with each failed round (2, 4, 8 ... capped at 300 s of real time) so that a throttling service
// is not asked again at once; a successful fetch resets the count.
void RemoteValuesStartup::ScheduleChainRestart() {
    // While one restart waits, a further failure adds neither a second coroutine nor a round, so
    // overlapping fetches cannot multiply the chain or inflate the delay.
    if (_restartPending) return;
    ++_failedFetchRounds;
    float delay = RestartDelayForRound(_failedFetchRounds);
    _restartPending = true;
    Debug::Log("Remote config: restarting in " + FloatText(delay) + " s");
    _host.StartCoroutine(RestartChainAfter(delay));
}

Routine RemoteValuesStartup::RestartChainAfter(float seconds) {
    // Real time keeps the wait independent of the game's time scale, so a paused game still gets
    // its restart.
    co_await WaitForSecondsRealtime(seconds);
    // Must be cleared before the chain begins again, or the next failed fetch would be taken for
    // one already waiting and the retries would end.
    _restartPending = false;
    FirebaseInit();
}

void RemoteValuesStartup::GetRemoteData() {
    // Also holds back the test event at the end, which is therefore sent only with debug logs on.
    if (!DebugOn()) return;
    using S = AdsStaticVariable;
    // The values come through the same getters the ads code uses, so the dump shows what is in
    // force. Some labels differ from the property they print: IsAllInterAllow appears as
    // _IsInterstitialAd, so search the log by label.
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
    AdLinks::FirebaseRegisterEvent("Test_Firebase");
}

// Sent once per pass of the chain that finds the dependencies available, so restarts report the
// connection again.
void RemoteValuesStartup::CheckInterNet() {
    AdAnalyticsEvents::Event(Network::IsReachable() ? "Internet_Available" : "Internet_Notavailable");
}

}  // namespace BrimCode::AdsManager
