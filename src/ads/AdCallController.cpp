#include "ads/AdCallController.h"

#include <cmath>
#include <exception>
#include <map>
#include <utility>

#include "ads/AdAnalyticsEvents.h"
#include "ads/AdLinks.h"
#include "ads/AdRequests.h"
#include "ads/AdTrace.h"
#include "ads/AdmobManager.h"
#include "ads/AdsStaticVariable.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "analytics/AnalyticsReadiness.h"
#include "platform/app/Network.h"
#include "platform/app/Screen.h"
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
    // The last accepted rewarded request; its reward is the pending one while it holds it.
    AdRequestPtr pendingReward;
};

FacadeRunState& RunState() { return PerRun<FacadeRunState>(); }

}  // namespace

// ---------------------------------------------------------------- handle and lifecycle

AdCallController* AdCallController::Instance() {
    AdCallController* c = _instance.GetOrCreate("AdCallController");
    return c;
}

bool AdCallController::IsOnlyAdmob() { return Instance()->isOnlyAdmob; }
bool& AdCallController::FirebaseInitialized() { return AnalyticsReadiness::FirebaseInitialized(); }
ServiceEvent<>& AdCallController::CallAppOpenAfterInter() { return AdLinks::CallAppOpenAfterInter(); }
std::string AdCallController::RemoteConfigOffset() { return "_" + std::to_string(Instance()->versionCode); }
bool AdCallController::HasPendingReward() {
    const AdRequestPtr& r = RunState().pendingReward;
    return r && r->reward;
}

void AdCallController::Awake() {
    _instance.RegisterNewestWins(this);
    AnalyticsReadiness::SetFacade(this);
    RegisterMethod("EnableCallingVideoAd", &AdCallController::EnableCallingVideoAd);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    InstallLinks();
    if (!isAdsBlock) {
        if (androidAdmobManagerPrefab) Instantiate(androidAdmobManagerPrefab);
        if (androidMaxManagerPrefab) Instantiate(androidMaxManagerPrefab);
    }
    DontDestroyOnLoad(&gameObject());
}

void AdCallController::OnDestroy() {
    AdLinks::RemoveFacade(this);
    _instance.Unregister(this);
}

// The network managers and the switches sit below the facade and reach it, the loading-ad screen
// and each other's banners only through these links.
void AdCallController::InstallLinks() {
    Ref<AdCallController> self(this);
    AdLinks::Facade parts;
    parts.adsBlock = [self] { return self && self->isAdsBlock; };
    parts.onlyAdmob = [self] { return self && self->isOnlyAdmob; };
    parts.rewardEarned = [](const AdRequestPtr& request) { PayReward(request, true); };
    parts.outcome = [](const AdRequestPtr& request, AdOutcome outcome, AdReason reason) {
        OnOutcome(request, outcome, reason);
    };
    parts.ensureMediationManager = [] { MaxAdsManager::Instance(); };
    parts.showMediationBanner = [] {
        if (MaxAdsManager* m = MaxAdsManager::Instance()) m->ShowBanner();
    };
    parts.hideMediationBanner = [] {
        if (MaxAdsManager* m = MaxAdsManager::Instance()) m->HideBanner();
    };
    parts.hideAllBanners = [] {
        MaxAdsManager::Instance()->HideBanner();
        AdmobManager::HideBanner();
    };
    AdLinks::InstallFacade(this, std::move(parts));
}

void AdCallController::Start() { StartCoroutine(StartRoutine()); }

// A failure during service set-up is logged and goes no further, so the banner is still requested.
// If FirebaseInit throws, GameAnalytics initialisation is skipped, as both share one try block.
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
    // Game time, unlike the latch's real-time wait: the delay does not advance while the game is
    // frozen.
    co_await WaitForSeconds(15.0f);
    ShowBanner();
}

// ---------------------------------------------------------------- analytics

void AdCallController::Event(const std::string& name) { AdAnalyticsEvents::Event(name); }
void AdCallController::FirebaseRegisterEvent(const std::string& name) { AdLinks::FirebaseRegisterEvent(name); }
void AdCallController::AdsEvent(const std::string& message) { AdAnalyticsEvents::AdsEvent(message); }
void AdCallController::AdsEvent(GAAdAction action, GAAdType adType, const std::string& adsdk,
                                const std::string& placement) {
    AdAnalyticsEvents::AdsEvent(action, adType, adsdk, placement);
}
void AdCallController::CustomEvent(int progressionID) { AdAnalyticsEvents::CustomEvent(progressionID); }
void AdCallController::DesignEvent(const std::string& message) { AdAnalyticsEvents::DesignEvent(message); }
void AdCallController::LevelEvents(int Id) { AdAnalyticsEvents::LevelEvents(Id); }

// ---------------------------------------------------------------- remote values

void AdCallController::FirebaseInit() { _remoteValues.FirebaseInit(); }
void AdCallController::FetchDataAsync() { _remoteValues.FetchDataAsync(); }
float AdCallController::RestartDelayForRound(int round) { return RemoteValuesStartup::RestartDelayForRound(round); }

// ---------------------------------------------------------------- ad requests

void AdCallController::DebugLogs(const std::string& logs) { AdLinks::DebugLogs(logs); }

// Releases the latch. Awake also registers it by name, so it can be invoked that way as well as by
// ClearLatchAfter.
void AdCallController::EnableCallingVideoAd() { _isCalledAd = false; }

// The re-entry latch: set for 2 s after an accepted request. Real time, so that a request made
// while the game is frozen (shop, pause, a mission panel) does not hold it until time runs again
// and drop every later request meanwhile.
bool AdCallController::TakeLatch() {
    // A refused call does not extend the wait: with a request accepted at 0 s and another refused
    // at 1.5 s, the latch still opens at about 2 s. The latch covers all formats, so an
    // interstitial also holds off a rewarded request.
    if (_isCalledAd) return false;
    _isCalledAd = true;
    StartCoroutine(ClearLatchAfter(2.0f));
    return true;
}

Routine AdCallController::ClearLatchAfter(float realSeconds) {
    co_await WaitForSecondsRealtime(realSeconds);
    EnableCallingVideoAd();
}

AdRequestPtr AdCallController::OpenRequest(const char* format, const char* operation) {
    return AdRequests::Open(format, operation, AdCause::Other);
}

// The request keeps the caller's action and becomes the pending reward. An earlier rewarded
// request still waiting loses its own action and holds no reward any more: should its ad still
// pay, it pays the pending one (this request's), once, as the facade's single pending reward has
// always been paid by whichever ad reports a reward.
AdRequestPtr AdCallController::OpenRewardedRequest(const char* format, const char* operation,
                                                   std::function<void()> result) {
    AdRequestPtr request = OpenRequest(format, operation);
    request->paysReward = true;
    request->holdsReward = true;
    request->reward = std::move(result);
    AdRequestPtr& pending = RunState().pendingReward;
    if (pending) {
        pending->reward = nullptr;
        pending->holdsReward = false;
    }
    pending = request;
    return request;
}

// With a loading screen, the call is handed over and the screen decides when it runs. Without one
// it runs at once, before this function returns, so callers must have their state ready
// beforehand.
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
    AdRequestPtr request = OpenRequest("interstitial", "ShowInter");
    self->ThroughLoadingScreen([request] { MaxAdsManager::ServeInterstitial(request); });
    self->AdsEvent("call_inter");
}

void AdCallController::ShowShuffleMaxInterAdmobStatic() {
    AdCallController* self = Instance();
    if (!Network::IsReachable() || !self->TakeLatch()) return;
    DebugLogs(" <color=black> <ADs-DebugLog>  CALL : ShowShuffleMaxInterAdmobStatic </color> >");
    if (!AdsStaticVariable::IsInterAllow()) return;
    AdRequestPtr request = OpenRequest("interstitial", "ShowShuffleMaxInterAdmobStatic");
    if (self->_isStaticInterShow) {
        self->ThroughLoadingScreen([request] { MaxAdsManager::ServeInterstitial(request); });
        self->_isStaticInterShow = false;
    } else {
        self->_isStaticInterShow = true;
        self->ThroughLoadingScreen([request] { AdmobManager::ServeStaticInterstitial(request); });
    }
    self->AdsEvent("call_shuffle_inter");
}

void AdCallController::ShowInterWithoutLoadingScreen() {
    AdCallController* self = Instance();
    if (!Network::IsReachable() || !self->TakeLatch()) return;
    DebugLogs(" <color=black> <ADs-DebugLog> CALL : ShowInterWithoutLoadingScreen </color> >");
    if (AdsStaticVariable::IsInterAllow()) {
        MaxAdsManager::ServeInterstitial(OpenRequest("interstitial", "ShowInterWithoutLoadingScreen"));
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
        AdRequestPtr request = OpenRequest("staticInterstitial", "ShowStaticInter");
        self->ThroughLoadingScreen([request] { AdmobManager::ServeStaticInterstitial(request); });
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
    AdRequestPtr request = OpenRewardedRequest("rewarded", "ShowRewardedVideo", std::move(result));
    self->ThroughLoadingScreen([request] { MaxAdsManager::Instance()->ServeRewarded(request); });
    self->AdsEvent("call_video");
}

void AdCallController::ShowShuffleRewardedVideoInter(std::function<void()> result) {
    DebugLogs(" <ADs-DebugLog>  ShowShuffleRewardedVideoInter ");
    AdCallController* self = Instance();
    if (!self->TakeLatch()) return;
    AdRequestPtr request = OpenRewardedRequest("rewarded", "ShowShuffleRewardedVideoInter", std::move(result));
    if (self->_isRewardedInterShuffle) {
        self->ThroughLoadingScreen([request] { MaxAdsManager::Instance()->ServeRewarded(request); });
        self->_isRewardedInterShuffle = false;
    } else {
        self->ThroughLoadingScreen([request] { AdmobManager::ServeRewardedInterstitial(request); });
        self->_isRewardedInterShuffle = true;
    }
}

void AdCallController::ShowRewardedInter(std::function<void()> result) {
    DebugLogs(" <ADs-DebugLog>  ShowAdToSitInTrafficCars");
    AdCallController* self = Instance();
    if (!self->TakeLatch()) return;
    AdRequestPtr request = OpenRewardedRequest("rewardedInterstitial", "ShowRewardedInter", std::move(result));
    self->ThroughLoadingScreen([request] { AdmobManager::ServeRewardedInterstitial(request); });
}

// The network managers' report without a request of theirs: the pending reward.
void AdCallController::ActionVideo(bool value) { PayReward(nullptr, value); }

// Runs a reward only for an earned one: an ad that ended without its reward drops the action, so
// it can never run later for a reward it did not earn. A request that holds its own reward is paid
// its own; any other (a show called by name outside a request of the facade's) pays the pending one.
void AdCallController::PayReward(const AdRequestPtr& request, bool value) {
    if (!ServiceHub::IsMainThread()) {
        // The dispatcher's queue outlives a run; a report that lands after its run has ended
        // belongs to a request that no longer exists and must not grant a later one.
        // (Run state cannot be read off the main thread; the hub generation can.)
        const std::uint64_t run = ServiceHub::Generation();
        BrimCode::MethodDispatcher::MainThreadDispatcher::ExecuteOnMainThread([run, request, value] {
            if (run == ServiceHub::Generation()) PayReward(request, value);
        });
        return;
    }
    const AdRequestPtr target = request && request->holdsReward ? request : RunState().pendingReward;
    std::function<void()> reward;
    if (target) reward = std::exchange(target->reward, nullptr);
    if (value && reward) {
        target->rewardGranted = true;
        if (request) request->rewardGranted = true;
        AdTrace::Record("reward_granted", "", "", "", "");
        reward();
    }
    AdCallController* self = Instance();
    self->StartCoroutine(self->LogRewardGrantedNextFrame());
    try {
        self->AdsEvent(value ? "reward_completed" : "reward_Failed");
    } catch (const std::exception& e) {
        Debug::Log(e.what());
    }
}

// A request that asked for a reward and got no ad at all tells the player so.
void AdCallController::OnOutcome(const AdRequestPtr& request, AdOutcome outcome, AdReason reason) {
    AdRequests::End(request, outcome, reason);
    const bool noAd = outcome == AdOutcome::NoFill || outcome == AdOutcome::Offline;
    if (noAd && request && request->paysReward) {
        if (LoadingAdScreen* screen = LoadingAdScreen::Instance()) screen->AdNotAvaiableEnable();
    }
}

Routine AdCallController::LogRewardGrantedNextFrame() {
    co_await NextFrame{};
    DebugLogs("Granted User Reward ON Ad End!");
}

// Uses neither the latch nor the interstitial switches, so a banner request neither blocks a
// full-screen ad nor is blocked by one.
void AdCallController::ShowBanner() {
    if (!Network::IsReachable()) return;
    DebugLogs(" <color=black> <ADs-DebugLog>  CALL : ShowBanner </color> >");
    AdmobManager::ShowBanner();
}

// No reachability test here, so a banner can still be taken down after the connection is lost.
void AdCallController::HideBanner() {
    DebugLogs(" <color=black> <ADs-DebugLog>  CALL : HideBanner </color> >");
    AdmobManager::HideBanner();
}

}  // namespace BrimCode::AdsManager
