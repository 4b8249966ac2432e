#include "ads/AdCallController.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <map>

#include "ads/AdmobManager.h"
#include "ads/AdsStaticVariable.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "ads/RemoteSwitch.h"
#include "analytics/AnalyticsReadiness.h"
#include "platform/app/Network.h"
#include "platform/core/Debug.h"
#include "platform/core/PerRun.h"
#include "sdk/ServiceHub.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/EnableDisableDebugsLogs.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;
using Analytics::AnalyticsReadiness;

StaticHandle<AdCallController> AdCallController::_instance;

namespace {

struct FacadeRunState {
    std::function<void()> customActionVideo;  // the pending reward
    ServiceEvent<> callAppOpenAfterInter;
};

FacadeRunState& RunState() {
    return PerRun<FacadeRunState>();
}

bool DebugOn() {
    return EnableDisableDebugsLogs::EnableDebugLogs();
}

std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// ---------------------------------------------------------------- handle and lifecycle

AdCallController* AdCallController::Instance() {
    AdCallController* c = _instance.GetOrCreate("AdCallController");
    return c;
}

bool AdCallController::IsOnlyAdmob() {
    return Instance()->isOnlyAdmob;
}
bool& AdCallController::FirebaseInitialized() {
    return AnalyticsReadiness::FirebaseInitialized();
}
ServiceEvent<>& AdCallController::CallAppOpenAfterInter() {
    return RunState().callAppOpenAfterInter;
}
std::string AdCallController::RemoteConfigOffset() {
    return "_" + std::to_string(Instance()->versionCode);
}
bool AdCallController::HasPendingReward() {
    return static_cast<bool>(RunState().customActionVideo);
}

void AdCallController::Awake() {
    _instance.RegisterNewestWins(this);
    AnalyticsReadiness::SetFacade(this);
    RegisterMethod("EnableCallingVideoAd", &AdCallController::EnableCallingVideoAd);
    if (!isAdsBlock) {
        if (androidAdmobManagerPrefab) Instantiate(androidAdmobManagerPrefab);
        if (androidMaxManagerPrefab) Instantiate(androidMaxManagerPrefab);
    }
    DontDestroyOnLoad(&gameObject());
}

void AdCallController::OnDestroy() {
    _instance.Unregister(this);
}

void AdCallController::Start() {
    StartCoroutine(StartRoutine());
}

Routine AdCallController::StartRoutine() {
    try {
        FirebaseInit();
        ServiceHub::Get().gameAnalytics().Initialize();
    } catch (const std::exception& e) {
        // No stack trace and no inner exception are available here; their lines stay empty.
        DebugLogs(" Exception :  ");
        DebugLogs(" Exception :  ");
        DebugLogs(" Exception : " + std::string(e.what()) + " ");
    }
    co_await WaitForSeconds(15.0f);
    ShowBanner();
}

// ---------------------------------------------------------------- remote configuration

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
    ServiceHub::Get().remoteConfig().FetchAsync(0).ContinueWithOnMainThread([self](Task<> task) {
        if (!self || !task.IsCompletedSuccessfully()) return;  // faulted or cancelled: the values stay
        Debug::Log("Remote fetch success!");
        self->FetchComplete(task);
    });
}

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
            rc.ActivateAsync().ContinueWithOnMainThread([self, info](Task<bool>) {
                if (!self) return;
                Debug::Log("Remote data loaded and ready (last fetch time " + FormatUtc(info.fetchTime) + ").");
                self->GetRemoteData();
            });
            break;
        }
        case LastFetchStatus::Failure:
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

float AdCallController::RestartDelayForRound(int round) {
    if (round < 1) round = 1;
    if (round >= 9) return 300.0f;  // 2^9 = 512 is past the cap
    return std::min(300.0f, static_cast<float>(1 << round));
}

// A failed fetch restarts the whole chain from the dependency check, after a delay that doubles
// with each failed round (2, 4, 8 ... capped at 300 s of real time) so that a throttling service
// is not asked again at once; a successful fetch resets the count.
void AdCallController::ScheduleChainRestart() {
    if (_restartPending) return;
    ++_failedFetchRounds;
    float delay = RestartDelayForRound(_failedFetchRounds);
    _restartPending = true;
    Debug::Log("Remote config: restarting in " + FloatText(delay) + " s");
    StartCoroutine(RestartChainAfter(delay));
}

Routine AdCallController::RestartChainAfter(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    _restartPending = false;
    FirebaseInit();
}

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

// ---------------------------------------------------------------- analytics

void AdCallController::Event(const std::string& name) {
    if (FirebaseInitialized()) ServiceHub::Get().firebaseAnalytics().LogEvent(name);
}

void AdCallController::FirebaseRegisterEvent(const std::string& name) {
    if (!FirebaseInitialized()) return;
    if (DebugOn()) Debug::Log("<color=green> FIREBSE EVENT: </color> " + name);
    ServiceHub::Get().firebaseAnalytics().LogEvent(name);
}

void AdCallController::AdsEvent(const std::string& message) {
    ServiceHub& hub = ServiceHub::Get();
    const std::string name = "ad_" + message;
    hub.gameAnalytics().NewDesignEvent(name);
    if (FirebaseInitialized()) {
        hub.firebaseAnalytics().LogEvent(name);
        Debug::Log("Event :" + name);
    }
}

void AdCallController::AdsEvent(GAAdAction action, GAAdType adType, const std::string& adsdk,
                                const std::string& placement) {
    ServiceHub::Get().gameAnalytics().NewAdEvent(action, adType, adsdk, placement);
}

void AdCallController::CustomEvent(int progressionID) {
    ServiceHub& hub = ServiceHub::Get();
    hub.gameAnalytics().NewProgressionEvent(static_cast<GAProgressionStatus>(progressionID), "Map_");
    if (!FirebaseInitialized()) return;
    static const char* const outcome[] = {"Start", "Win", "Lose", "Tie"};
    if (progressionID >= 1 && progressionID <= 4)
        hub.firebaseAnalytics().LogEvent(std::string("Map_") + outcome[progressionID - 1]);
}

void AdCallController::DesignEvent(const std::string& message) {
    ServiceHub& hub = ServiceHub::Get();
    const std::string name = "Screen_" + message;
    hub.gameAnalytics().NewDesignEvent(name);
    if (FirebaseInitialized()) {
        hub.firebaseAnalytics().LogEvent(name);
        Debug::Log("Event :" + name);
    }
}

void AdCallController::LevelEvents(int Id) {
    if (!FirebaseInitialized()) return;
    static const char* const names[] = {"Game_Level_Start", "Game_Level_Fail", "Game_Level_Win", "Game_Level_Tie",
                                        "Retry"};
    const std::string name = (Id >= 1 && Id <= 5) ? names[Id - 1] : "";
    ServiceHub& hub = ServiceHub::Get();
    hub.firebaseAnalytics().LogEvent(name);
    hub.gameAnalytics().NewDesignEvent(name);
    Debug::Log("Event :" + name);
}

// ---------------------------------------------------------------- ad requests

void AdCallController::DebugLogs(const std::string& logs) {
    if (DebugOn()) Debug::Log(" <color=yellow> <Debug-Logs> => </color> " + logs);
}

void AdCallController::EnableCallingVideoAd() {
    _isCalledAd = false;
}

// The re-entry latch: set for 2 s of game time after an accepted request.
bool AdCallController::TakeLatch() {
    if (_isCalledAd) return false;
    _isCalledAd = true;
    Invoke("EnableCallingVideoAd", 2.0f);
    return true;
}

void AdCallController::ThroughLoadingScreen(std::function<void()> networkCall) {
    if (LoadingAdScreen* screen = LoadingAdScreen::Instance())
        screen->ShowLoadingAdScreen(std::move(networkCall), false);
    else if (networkCall)
        networkCall();
}

void AdCallController::ShowInter() {
    if (!Network::IsReachable()) return;
    DebugLogs(" <color=black> <ADs-DebugLog>  CALL : ShowInter </color> >");
    if (!AdsStaticVariable::IsInterAllow()) {
        DebugLogs(" <color=black> <ADs-DebugLog>  CALL : ShowInter : not to show blocked from firebase </color> >");
        return;
    }
    DebugLogs(" <color=black> <ADs-DebugLog>  Inter Validate </color> >");
    if (AdsStaticVariable::IsShufflingInter()) {
        DebugLogs(" <color=black> <ADs-DebugLog>  Inter Validate => Showing ShuffleINter </color> >");
        ShowShuffleMaxInterAdmobStatic();
        return;
    }
    AdCallController* self = Instance();
    if (!self->TakeLatch()) return;
    self->ThroughLoadingScreen([] { MaxAdsManager::ShowInterstitial(); });
    self->AdsEvent("call_inter");
}

void AdCallController::ShowShuffleMaxInterAdmobStatic() {
    AdCallController* self = Instance();
    if (!Network::IsReachable() || !self->TakeLatch()) return;
    DebugLogs(" <color=black> <ADs-DebugLog>  CALL : ShowShuffleMaxInterAdmobStatic </color> >");
    if (!AdsStaticVariable::IsInterAllow()) return;
    if (self->_isStaticInterShow) {
        self->ThroughLoadingScreen([] { MaxAdsManager::ShowInterstitial(); });
        self->_isStaticInterShow = false;
    } else {
        self->_isStaticInterShow = true;
        self->ThroughLoadingScreen([] { AdmobManager::ShowStaticInterstitial(false); });
    }
    self->AdsEvent("call_shuffle_inter");
}

void AdCallController::ShowInterWithoutLoadingScreen() {
    AdCallController* self = Instance();
    if (!Network::IsReachable() || !self->TakeLatch()) return;
    DebugLogs(" <color=black> <ADs-DebugLog> CALL : ShowInterWithoutLoadingScreen </color> >");
    if (AdsStaticVariable::IsInterAllow()) {
        MaxAdsManager::ShowInterstitial();
        self->AdsEvent("call_inter");
    } else {
        DebugLogs(
            " <color=black> <ADs-DebugLog>  CALL : ShowInterWithoutLoadingScreen : not to show blocked from firebase "
            "</color> >");
    }
}

void AdCallController::ShowStaticInter() {
    AdCallController* self = Instance();
    if (!Network::IsReachable() || !self->TakeLatch()) return;
    DebugLogs(" <color=black> <ADs-DebugLog>  CALL : ShowStaticInter </color> >");
    if (AdsStaticVariable::IsInterAllow() && AdsStaticVariable::IsAdmobInterAllow()) {
        self->ThroughLoadingScreen([] { AdmobManager::ShowStaticInterstitial(false); });
        self->AdsEvent("call_static_inter");
    } else {
        DebugLogs(
            " <color=black> <ADs-DebugLog>  CALL : ShowStaticInter : not to show blocked from firebase </color> >");
    }
}

void AdCallController::ShowRewardedVideo(std::function<void()> result) {
    DebugLogs(" <color=black> <ADs-DebugLog>  CALL : ShowRewardedVideo </color> >");
    if (AdsStaticVariable::IsShufflingRewardedVideoInter()) {
        ShowShuffleRewardedVideoInter(std::move(result));
        return;
    }
    AdCallController* self = Instance();
    if (!self->TakeLatch()) return;  // the new action is not stored
    RunState().customActionVideo = std::move(result);
    self->ThroughLoadingScreen([] { MaxAdsManager::Instance()->ShowRewardedAd(); });
    self->AdsEvent("call_video");
}

void AdCallController::ShowShuffleRewardedVideoInter(std::function<void()> result) {
    DebugLogs(" <ADs-DebugLog>  ShowShuffleRewardedVideoInter ");
    AdCallController* self = Instance();
    if (!self->TakeLatch()) return;
    RunState().customActionVideo = std::move(result);
    if (self->_isRewardedInterShuffle) {
        self->ThroughLoadingScreen([] { MaxAdsManager::Instance()->ShowRewardedAd(); });
        self->_isRewardedInterShuffle = false;
    } else {
        self->ThroughLoadingScreen([] { AdmobManager::ShowRewardedInterstitial(); });
        self->_isRewardedInterShuffle = true;
    }
}

void AdCallController::ShowRewardedInter(std::function<void()> result) {
    DebugLogs(" <ADs-DebugLog>  ShowAdToSitInTrafficCars");
    AdCallController* self = Instance();
    if (!self->TakeLatch()) return;
    RunState().customActionVideo = std::move(result);
    self->ThroughLoadingScreen([] { AdmobManager::ShowRewardedInterstitial(); });
}

// Runs the pending reward only for an earned reward: an ad that ended without one drops the
// pending action, so it can never run later for a reward it did not earn.
void AdCallController::ActionVideo(bool value) {
    if (!ServiceHub::IsMainThread()) {
        // The dispatcher's queue outlives a run; a report that lands after its run has ended
        // belongs to a request that no longer exists and must not grant a later one.
        // (Run state cannot be read off the main thread; the hub generation can.)
        const std::uint64_t run = ServiceHub::Generation();
        BrimCode::MethodDispatcher::MainThreadDispatcher::ExecuteOnMainThread([run, value] {
            if (run == ServiceHub::Generation()) ActionVideo(value);
        });
        return;
    }
    std::function<void()> reward = std::move(RunState().customActionVideo);
    RunState().customActionVideo = nullptr;
    if (value && reward) reward();
    AdCallController* self = Instance();
    self->StartCoroutine(self->LogRewardGrantedNextFrame());
    try {
        self->AdsEvent(value ? "reward_completed" : "reward_Failed");
    } catch (const std::exception& e) {
        Debug::Log(e.what());
    }
}

Routine AdCallController::LogRewardGrantedNextFrame() {
    co_await NextFrame{};
    DebugLogs("Granted User Reward ON Ad End!");
}

void AdCallController::ShowBanner() {
    if (!Network::IsReachable()) return;
    DebugLogs(" <color=black> <ADs-DebugLog>  CALL : ShowBanner </color> >");
    AdmobManager::ShowBanner();
}

void AdCallController::HideBanner() {
    DebugLogs(" <color=black> <ADs-DebugLog>  CALL : HideBanner </color> >");
    AdmobManager::HideBanner();
}

}  // namespace BrimCode::AdsManager
