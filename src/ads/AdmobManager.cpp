#include "ads/AdmobManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <type_traits>

#include "ads/AdCallController.h"
#include "ads/AdMainThread.h"
#include "ads/AdRequests.h"
#include "ads/AdTrace.h"
#include "ads/AdsStaticVariable.h"
#include "ads/AppOpenAdLauncher.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "ads/ad_break/AdBreakManager.h"
#include "analytics/SolarScript.h"
#include "platform/app/Network.h"
#include "platform/core/Debug.h"
#include "platform/core/PerRun.h"
#include "platform/core/Time.h"
#include "sdk/Firebase.h"
#include "sdk/ServiceHub.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/EnableDisableDebugsLogs.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;
using BrimCode::AdBreak::AdBreakManager;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

StaticHandle<AdmobManager> AdmobManager::_instance;

namespace {

constexpr const char* kNetwork = "admob";

// One full-screen format: its texts, its unit and its retry rule.
struct FormatInfo {
    const char* trace;  // format name in the trace
    AdFormat sdkFormat;
    const char* loadLog;
    const char* loadedEvent;
    const char* loadedLog;  // the rewarded video appends the network's response
    const char* failEvent;
    const char* failedLog;
    bool failedIsError;
    bool retries;
    int cap;     // the delay is 2^min(cap, e)
    int wrapAt;  // e + 1 while e is below this, else wrapTo
    int wrapTo;
    int onLoad;  // exponent after a successful load
    const char* reloadName;
    const char* paidLog;
    const char* revenueName;
    const char* impressionLog;
    const char* clickedLog;
    const char* openedLog;
    const char* closedLog;
    const char* failOpenLog;
};

const FormatInfo kFormats[] = {
    {"interstitial",
     AdFormat::Interstitial,
     " #AD Loading Interstitial",
     "Admob_Inter_Loaded",
     " #AD InterstitiaLoaded event received.",
     "Admob_Inter_Fail",
     " #AD Interstitial Failed To Load",
     false,
     true,
     4,
     9,
     5,
     4,
     "LoadAdmobInterstitial",
     " #<KorvelGames> Interstitial ad paid {0} {1}.",
     "Interstitail",
     " #<KorvelGames> Interstitial Impression event received.",
     " #<KorvelGames> Interstitial ad was clicked.",
     " #<KorvelGames> Interstitial Opened event received",
     " #<KorvelGames> Interstitial ad full screen content closed.",
     " #AD Interstitial failed to open "},
    {"staticInterstitial",
     AdFormat::Interstitial,
     " #AD Loading static Interstitial",
     "Static_Inter_Loaded",
     " #<KorvelGames> Static Interstitial Loaded event received.",
     "Static_Inter_Fail",
     " #<KorvelGames> Static Interstitial Failed To Load",
     false,
     true,
     7,
     9,
     4,
     4,
     "LoadAdmobStaticInterstitial",
     " #<KorvelGames> Static Interstitial ad paid {0} {1}.",
     "StaticInterstitial",
     " #<KorvelGames> Static Interstitial Impression event received.",
     " #<KorvelGames> Static Interstitial ad was clicked.",
     " #<KorvelGames> Static Interstitial Opened event received",
     " #<KorvelGames> Static Interstitial ad full screen content closed.",
     " # Static Interstitial failed to open "},
    {"rewardedInterstitial",
     AdFormat::RewardedInterstitial,
     " #AD Loading Interstitial",
     "rewarded_Inter_Loaded",
     " #<KorvelGames> Rewarded Interstitial Loaded event received.",
     "rewarded_Inter_Fail",
     " #<KorvelGames> Rewarded Interstitial Failed To Load",
     false,
     false,
     0,
     0,
     0,
     0,
     "LoadAdmobRewardedInterstitial",
     " #<KorvelGames> Rewarded Interstitial ad paid {0} {1}.",
     "RewardedInterstitial",
     " #<KorvelGames> Rewarded Interstitial Impression event received.",
     " #<KorvelGames> Rewarded Interstitial ad was clicked.",
     " #<KorvelGames> Rewarded Interstitial Opened event received",
     " #<KorvelGames> Rewarded Interstitial ad full screen content closed.",
     " #<KorvelGames> Rewarded Interstitial failed to open "},
    {"rewarded",
     AdFormat::Rewarded,
     "Loading the rewarded ad.",
     "Admob_Reward_Loaded",
     "Rewarded ad loaded with response : ",
     "Admob_Reward_Fail",
     "Rewarded ad failed to load an ad with error : ",
     true,
     true,
     6,
     8,
     5,
     3,
     "CreateAndLoadRewardedAd",
     "Rewarded ad paid {0} {1}.",
     "Rewarded",
     "Rewarded ad recorded an impression.",
     "Rewarded ad was clicked.",
     "Rewarded ad full screen content opened.",
     "Rewarded ad full screen content closed.",
     "Rewarded ad failed to open full screen content with error : "},
};

// A shown rewarded ad: its reward counts once, and only while the ad is still on screen.
struct RewardedShow {
    std::uint64_t id = 0;
    bool closed = true;
    bool granted = false;
};

struct AdmobShared {
    std::string appId, interstitialId, staticInterstitialId, rewardedInterId, rewardedAdId, appOpenId,
        appOpenAfterInterId, bannerId, bigBannerId;
    std::shared_ptr<FullScreenAd> ads[4];
    bool requested[4] = {false, false, false, false};
    bool isInterstialAdPresent = false;
    bool isRewardedInterstitial = false;
    bool admobInitialzed = false;
    bool isSdkInitWithDelay = false;
    bool isBigRectBannerHideCall = false;
    BannerPosition smallBannerPosition = BannerPosition::Top;
    BannerSize smallBannerSize = BannerSize::Adaptive;
    BannerPosition bigBannerPosition = BannerPosition::BottomLeft;
    std::shared_ptr<BannerView> bannerView, bigBannerView;
    bool bannerRequested = false, bannerLoaded = false, bigBannerRequested = false, bigBannerLoaded = false;
    int maxBannerShowCounter = 0;
    std::uint64_t nextShowId = 0;
    RewardedShow rewardedShows[4];
};
AdmobShared& Shared() { return PerRun<AdmobShared>(); }

bool DebugOn() { return EnableDisableDebugsLogs::EnableDebugLogs(); }
void Log(const std::string& text) { AdCallController::DebugLogs(text); }
// Error logs of this network are written only while debug logs are on, like its debug logs.
void ErrorLog(const std::string& text) {
    if (DebugOn()) Debug::LogError(text);
}

std::string Format2(std::string pattern, const std::string& a, const std::string& b) {
    if (auto p = pattern.find("{0}"); p != std::string::npos) pattern.replace(p, 3, a);
    if (auto p = pattern.find("{1}"); p != std::string::npos) pattern.replace(p, 3, b);
    return pattern;
}

std::string NumberText(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void Queue(std::function<void()> fn) { AdMainThread::Queue(std::move(fn)); }
void OnMain(std::function<void()> fn) { AdMainThread::Run(std::move(fn)); }
bool DispatcherExists() { return FindObjectOfType<MainThreadDispatcher>() != nullptr; }

void ResetAdBreaks() {
    if (AdBreakManager* m = AdBreakManager::Instance()) m->ResetAdBreaks();
}

void Notice() {
    if (LoadingAdScreen* screen = LoadingAdScreen::Instance()) screen->AdNotAvaiableEnable();
}

bool Ready(int k) {
    const auto& ad = Shared().ads[k];
    return ad && ad->CanShowAd();
}

}  // namespace

// ---------------------------------------------------------------- shared state

AdmobManager* AdmobManager::Instance() { return _instance.GetOrCreate("AdmobManager"); }

std::string& AdmobManager::AppId() { return Shared().appId; }
std::string& AdmobManager::InterstitialID() { return Shared().interstitialId; }
std::string& AdmobManager::StaticInterstitialID() { return Shared().staticInterstitialId; }
std::string& AdmobManager::RewardedInterID() { return Shared().rewardedInterId; }
std::string& AdmobManager::RewardedAdID() { return Shared().rewardedAdId; }
std::string& AdmobManager::AppOpenID() { return Shared().appOpenId; }
std::string& AdmobManager::AdmobAppOpenAfterInterId() { return Shared().appOpenAfterInterId; }
std::string& AdmobManager::BannerID() { return Shared().bannerId; }
std::string& AdmobManager::BigBannerId() { return Shared().bigBannerId; }
bool& AdmobManager::IsInterstialAdPresent() { return Shared().isInterstialAdPresent; }
bool& AdmobManager::IsRewardedInterstitial() { return Shared().isRewardedInterstitial; }
bool& AdmobManager::AdmobInitialzed() { return Shared().admobInitialzed; }
bool& AdmobManager::IsSdkInitWithDelay() { return Shared().isSdkInitWithDelay; }
bool& AdmobManager::IsBigRectBannerHideCall() { return Shared().isBigRectBannerHideCall; }
BannerPosition& AdmobManager::SmallBannerPosition() { return Shared().smallBannerPosition; }
BannerSize& AdmobManager::SmallBannerSize() { return Shared().smallBannerSize; }
BannerPosition& AdmobManager::BigBannerPosition() { return Shared().bigBannerPosition; }
bool& AdmobManager::IsAdmobBannerRequested() { return Shared().bannerRequested; }
bool& AdmobManager::IsAdmobBannerLoaded() { return Shared().bannerLoaded; }
bool& AdmobManager::IsBigBannerRequested() { return Shared().bigBannerRequested; }
bool& AdmobManager::IsBigBannerLoaded() { return Shared().bigBannerLoaded; }
int& AdmobManager::_maxBannerShowCounter() { return Shared().maxBannerShowCounter; }
std::shared_ptr<BannerView> AdmobManager::bannerView() { return Shared().bannerView; }
std::shared_ptr<BannerView> AdmobManager::bigBannerView() { return Shared().bigBannerView; }
bool& AdmobManager::IsAdmobInterstitialRequested() { return Shared().requested[0]; }
bool& AdmobManager::IsAdmobStaticInterstitialRequested() { return Shared().requested[1]; }
bool& AdmobManager::IsAdmobRewardedInterstitialRequested() { return Shared().requested[2]; }
bool& AdmobManager::IsAdmobRewardedRequested() { return Shared().requested[3]; }

// ---------------------------------------------------------------- lifecycle

void AdmobManager::Awake() {
    _instance.RegisterNewestWins(this);
    const AdmobBuildSettings& b = ServiceHub::Get().build().admob;
    auto pick = [](std::string& field, const std::string& fallback) {
        if (field.empty()) field = fallback;
        return field;
    };
    AppId() = pick(adAppId, b.appId);
    InterstitialID() = pick(adMobInter, b.units.interstitial);
    StaticInterstitialID() = pick(admobStaticInterId, b.units.staticInterstitial);
    RewardedInterID() = pick(admobRewardedInterId, b.units.rewardedInterstitial);
    RewardedAdID() = pick(adMobRewarded, b.units.rewarded);
    AppOpenID() = pick(admobAppOpenID, b.units.appOpen);
    AdmobAppOpenAfterInterId() = pick(admobAppOpenAfterInterId, b.units.appOpenAfterInter);
    BannerID() = pick(adMobBanner, b.units.banner);
    BigBannerId() = pick(bigBannerIds, b.units.bigBanner);
    SmallBannerPosition() = smallBannerPosition;
    SmallBannerSize() = smallBannerSize;
    BigBannerPosition() = bigBannerPosition;
    if (isTestAds) {
        const AdmobUnits& t = b.testUnits;
        BannerID() = t.banner;
        BigBannerId() = t.bigBanner;
        InterstitialID() = t.interstitial;
        StaticInterstitialID() = t.interstitial;
        AppOpenID() = t.appOpen;
        AdmobAppOpenAfterInterId() = t.appOpenAfterInter;
        RewardedAdID() = t.rewarded;
        RewardedInterID() = t.rewardedInterstitial;
    }
    RegisterMethod("LoadAdmobInterstitial", &AdmobManager::LoadAdmobInterstitial);
    RegisterMethod("LoadAdmobStaticInterstitial", &AdmobManager::LoadAdmobStaticInterstitial);
    RegisterMethod("LoadAdmobRewardedInterstitial", &AdmobManager::LoadAdmobRewardedInterstitial);
    RegisterMethod("CreateAndLoadRewardedAd", &AdmobManager::CreateAndLoadRewardedAd);
    DontDestroyOnLoad(&gameObject());
}

void AdmobManager::OnDestroy() { _instance.Unregister(this); }

void AdmobManager::Start() {
    _maxAdsManager = MaxAdsManager::Instance();
    if (MainThreadDispatcher* d = FindObjectOfType<MainThreadDispatcher>())
        Log(" <DebugLogs> " + d->gameObject().name());
    StartCoroutine(StartTimer());
}

Routine AdmobManager::StartTimer() {
    co_await WaitForSeconds(10.0f);
    IsSdkInitWithDelay() = true;
    Initializer();
}

void AdmobManager::Initializer() {
    Log("ADMOB Initializing....");
    _adCallFirebaseController = AdCallController::Instance();
    AdmobSdk& sdk = ServiceHub::Get().admob();
    sdk.SetRequestConfiguration(RequestConfiguration{ServiceHub::Get().build().admob.testDevices});
    sdk.SetiOSAppPauseOnBackground(true);
    sdk.SetRaiseAdEventsOnMainThread(true);
    if (AdmobInitialzed()) return;
    // A second call before completion starts a second initialisation; the load guards keep the
    // formats from loading twice.
    Ref<AdmobManager> self(this);
    sdk.Initialize([self](InitializationStatus status) {
        // Completion arrives on the network's thread; the manager's state lives on the main one.
        OnMain([self, status] {
            if (self) self->HandleInitCompleteAction(status);
        });
    });
}

void AdmobManager::HandleInitCompleteAction(const InitializationStatus&) {
    Log("ADMOB Initialization complete");
    AdmobInitialzed() = true;
    Ref<AdmobManager> self(this);
    Queue([self] {
        if (self) self->LoadAdmobAds();
    });
}

void AdmobManager::LoadAdmobAds() {
    if (AdCallController::Instance()->isAdsBlock) return;
    if (!AdsStaticVariable::IsAllAdsRemoved()) {
        if (AdsStaticVariable::IsFullScreenAdsRemoved()) {
            RequestBanner();
        } else {
            if (AppOpenAdLauncher* l = FindObjectOfType<AppOpenAdLauncher>()) l->LoadAppOpen();
            RequestBanner();
            Ref<AdmobManager> self(this);
            RunAfterDelay(
                [self] {
                    if (self) self->CreateRequestInterstitial();
                },
                5.0f);
        }
    }
    Ref<AdmobManager> self(this);
    RunAfterDelay(
        [self] {
            if (self) self->CreateAndLoadRewardedAd();
        },
        7.0f);
}

void AdmobManager::RunAfterDelay(std::function<void()> action, float delayTime) {
    if (!DispatcherExists() || !_instance.GetOrFind()) return;
    try {
        Ref<AdmobManager> self(this);
        Queue([self, action = std::move(action), delayTime]() mutable {
            if (self) self->StartCoroutine(self->DelayedRoutine(std::move(action), delayTime));
        });
    } catch (const std::exception& e) {
        Log(std::string(" Exception - ") + e.what());
    }
}

Routine AdmobManager::DelayedRoutine(std::function<void()> action, float delayTime) {
    co_await NextFrame{};
    co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(delayTime);
    if (action) action();
}

// ---------------------------------------------------------------- loads

void AdmobManager::CreateRequestInterstitial() { LoadAdmobInterstitial(); }

void AdmobManager::LoadAdmobInterstitial() {
    using S = AdsStaticVariable;
    if (S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved() || !S::IsAllInterAllow() || !S::IsAdsEnabled() ||
        !S::IsAdmobInterAllow())
        return;
    Load(Kind::Interstitial);
}

void AdmobManager::LoadAdmobStaticInterstitial() {
    using S = AdsStaticVariable;
    if (!Network::IsReachable() || !S::IsAllInterAllow() || !S::IsAdsEnabled()) return;
    Load(Kind::Static);
}

void AdmobManager::LoadAdmobRewardedInterstitial() {
    if (!AdsStaticVariable::IsAdmobRewardedInterAllow()) {
        Log(" <color=red> <Korvel - Debug> Rewarded Inter block from firebase. </color>");
        return;
    }
    Load(Kind::RewardedInter);
}

void AdmobManager::CreateAndLoadRewardedAd() {
    if (!AdsStaticVariable::IsAdmobRewardedAllow()) {
        Log(" <color=red> <Korvel - Debug> Rewarded Video block from firebase id. </color>");
        return;
    }
    Load(Kind::Rewarded);
}

static const std::string& UnitOf(int k) {
    switch (k) {
        case 0:
            return AdmobManager::InterstitialID();
        case 1:
            return AdmobManager::StaticInterstitialID();
        case 2:
            return AdmobManager::RewardedInterID();
        default:
            return AdmobManager::RewardedAdID();
    }
}

int& AdmobManager::Exponent(Kind k) {
    switch (k) {
        case Kind::Interstitial:
            return _reLoadInterDelay;
        case Kind::Static:
            return _reLoadStaticInterDelay;
        default:
            return _reLoadRewardDelay;  // the rewarded interstitial has none and never reads it
    }
}

void AdmobManager::Load(Kind k) {
    const int i = static_cast<int>(k);
    const FormatInfo& f = kFormats[i];
    AdmobShared& s = Shared();
    if (s.requested[i]) return;
    if (s.ads[i]) {
        s.ads[i]->Destroy();
        s.ads[i].reset();
    }
    Log(f.loadLog);
    s.requested[i] = true;
    const std::string unit = UnitOf(i);
    AdRequests::ClearRetry(kNetwork, f.trace);
    AdTrace::Record("load", kNetwork, f.trace, unit, "");
    Ref<AdmobManager> self(this);
    ServiceHub::Get().admob().Load(f.sdkFormat, unit, AdRequest{},
                                   [self, k](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                       OnMain([self, k, ad, error] {
                                           if (self) self->OnLoaded(k, ad, error);
                                       });
                                   });
}

void AdmobManager::OnLoaded(Kind k, std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    const int i = static_cast<int>(k);
    const FormatInfo& f = kFormats[i];
    AdmobShared& s = Shared();
    const std::string unit = UnitOf(i);
    if (!error && ad) {
        const std::string event = f.loadedEvent;
        Queue([event] { AdCallController::FirebaseRegisterEvent(event); });
        Log(k == Kind::Rewarded ? std::string(f.loadedLog) + ad->GetResponseInfo() : std::string(f.loadedLog));
        s.ads[i] = ad;
        RegisterEvents(k, ad);
        if (f.retries) Exponent(k) = f.onLoad;
        AdTrace::Record("loaded", kNetwork, f.trace, unit, "");
        return;
    }
    const std::string event = f.failEvent;
    Queue([event] { AdCallController::FirebaseRegisterEvent(event); });
    const std::string reason = error ? error->GetMessage() : "no ad";
    if (f.failedIsError)
        ErrorLog(std::string(f.failedLog) + reason);
    else
        Log(std::string(f.failedLog) + reason);
    s.requested[i] = false;
    if (!f.retries) {
        AdTrace::Record("load_failed", kNetwork, f.trace, unit, "", {{"error", reason}, {"retryDelay", nullptr}});
        return;
    }
    int& e = Exponent(k);
    const float delay = static_cast<float>(1 << std::min(f.cap, e));
    AdTrace::Record("load_failed", kNetwork, f.trace, unit, "",
                    {{"error", reason}, {"retryDelay", static_cast<double>(delay)}});
    AdRequests::NoteRetry(kNetwork, f.trace, delay);
    Ref<AdmobManager> self(this);
    RunAfterDelay(
        [self, k] {
            if (!self) return;
            switch (k) {
                case Kind::Interstitial:
                    self->LoadAdmobInterstitial();
                    break;
                case Kind::Static:
                    self->LoadAdmobStaticInterstitial();
                    break;
                default:
                    self->CreateAndLoadRewardedAd();
                    break;
            }
        },
        delay);
    e = e < f.wrapAt ? e + 1 : f.wrapTo;
}

// ---------------------------------------------------------------- ad events

void AdmobManager::RegisterEvents(Kind k, const std::shared_ptr<FullScreenAd>& ad) {
    const int i = static_cast<int>(k);
    const FormatInfo* f = &kFormats[i];
    const std::string unit = UnitOf(i);
    Ref<AdmobManager> self(this);
    ad->OnAdPaid.Add([f, unit](AdValue v) {
        OnMain([f, unit, v] {
            Log(Format2(f->paidLog, std::to_string(v.Value), v.CurrencyCode));
            AdTrace::Record("paid", kNetwork, f->trace, unit, "",
                            {{"valueMicros", std::int64_t{v.Value}}, {"currency", v.CurrencyCode}});
            Send_Revenu(v, f->revenueName);
        });
    });
    ad->OnAdImpressionRecorded.Add([self, k, f] {
        OnMain([self, k, f] {
            Log(f->impressionLog);
            if (!self) return;
            if (k == Kind::Interstitial) self->_reLoadInterDelay = 4;
            if (k == Kind::Static) self->_reLoadStaticInterDelay = 4;
        });
    });
    ad->OnAdClicked.Add([f] { OnMain([f] { Log(f->clickedLog); }); });
    ad->OnAdFullScreenContentOpened.Add([f, unit] {
        OnMain([f, unit] {
            Log(f->openedLog);
            AdTrace::Record("open", kNetwork, f->trace, unit, "");
            ResetAdBreaks();
        });
    });
    ad->OnAdFullScreenContentClosed.Add([self, k] {
        OnMain([self, k] {
            if (self) self->OnClosed(k);
        });
    });
    ad->OnAdFullScreenContentFailed.Add([self, k](AdError e) {
        OnMain([self, k, e] {
            if (self) self->OnFailedToOpen(k, e);
        });
    });
}

void AdmobManager::OnClosed(Kind k) {
    const int i = static_cast<int>(k);
    const FormatInfo& f = kFormats[i];
    AdmobShared& s = Shared();
    Log(f.closedLog);
    const bool grants = k != Kind::Rewarded && IsRewardedInterstitial();
    AdTrace::Record("close", kNetwork, f.trace, UnitOf(i), grants ? "rewarded" : "");
    s.rewardedShows[i].closed = true;  // a reward that comes after this counts for nothing
    if (grants) {
        AdCallController::ActionVideo(true);
        IsRewardedInterstitial() = false;
    }
    if (k == Kind::Rewarded || k == Kind::RewardedInter)
        AdRequests::EndOnClose(AdOutcome::Closed, AdReason::ClosedBeforeReward);
    else
        AdRequests::EndOnClose(AdOutcome::Shown, AdReason::Watched);
    s.requested[i] = false;
    IsInterstialAdPresent() = false;
    Invoke(f.reloadName, 1.0f);
    ResetAdBreaks();
    if (!AdsStaticVariable::OnFullScreenAdClose().empty()) AdsStaticVariable::OnFullScreenAdClose().Invoke();
}

void AdmobManager::OnFailedToOpen(Kind k, const AdError& error) {
    const int i = static_cast<int>(k);
    const FormatInfo& f = kFormats[i];
    AdmobShared& s = Shared();
    // The caller may have paused the game for the ad: its own scale goes back to 1, while
    // freezes that panels hold stay in force.
    if (k != Kind::Rewarded) Time::SetTimeScale(1.0f);
    ErrorLog(std::string(f.failOpenLog) + error.GetMessage());
    AdTrace::Record("show_failed", kNetwork, f.trace, UnitOf(i), "", {{"error", error.GetMessage()}});
    s.rewardedShows[i].closed = true;
    // The ad did not open, so the reward it stood in for is not owed by a later interstitial.
    if (k == Kind::Interstitial || k == Kind::Static) IsRewardedInterstitial() = false;
    s.requested[i] = false;
    IsInterstialAdPresent() = false;
    Invoke(f.reloadName, 1.0f);
    AdRequests::End(AdOutcome::FailedToShow, AdReason::DisplayFailed);
}

void AdmobManager::Reward(Kind k, std::uint64_t showId, const AdReward& reward) {
    const int i = static_cast<int>(k);
    RewardedShow& show = Shared().rewardedShows[i];
    if (show.id != showId || show.closed) {
        Log(" #AD reward of an ad that has already closed: nothing granted");
        AdTrace::Record("reward_ignored", kNetwork, kFormats[i].trace, UnitOf(i), "", {{"reason", "after close"}});
        return;
    }
    if (show.granted) {
        Log(" #AD reward delivered again for the same ad: nothing more granted");
        AdTrace::Record("reward_ignored", kNetwork, kFormats[i].trace, UnitOf(i), "", {{"reason", "again"}});
        return;
    }
    show.granted = true;
    const std::string amount = NumberText(reward.Amount);
    AdTrace::Record("reward", kNetwork, kFormats[i].trace, UnitOf(i), "",
                    {{"rewardType", reward.Type}, {"amount", reward.Amount}});
    if (k == Kind::Rewarded) {
        Log(Format2("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", reward.Type, amount));
        AdCallController::ActionVideo(true);
    } else {
        Log(Format2("Rewarded interstitial ad rewarded the user. Type: {0}, amount: {1}.", reward.Type, amount));
        AdCallController::ActionVideo(true);
        ResetAdBreaks();
    }
}

// ---------------------------------------------------------------- readiness and show

bool AdmobManager::IsInterstitialReady() {
    if (Ready(0)) return true;
    Instance()->LoadAdmobInterstitial();
    return false;
}

bool AdmobManager::IsStaticInterstitialReady() { return Ready(1); }

bool AdmobManager::IsRewardedInterstitialReady() { return Ready(2); }

bool AdmobManager::IsAdmobRewardedVideoReady() {
    if (_instance.GetOrFind() && Ready(3)) return true;
    Queue([] { Instance()->CreateAndLoadRewardedAd(); });
    return false;
}

void AdmobManager::ShowInterstitial(bool IsRewarded) {
    using S = AdsStaticVariable;
    if (S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved() || !S::IsAllInterAllow() || !S::IsAdsEnabled() ||
        !S::IsAdmobInterAllow()) {
        AdRequests::NotTried(kNetwork, kFormats[0].trace, AdOutcome::Refused, "switched_off");
        AdRequests::End(AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    IsRewardedInterstitial() = IsRewarded;
    if (!IsInterstitialReady()) {
        IsRewardedInterstitial() = false;  // nothing opens, so no later close may grant it
        AdRequests::NotTried(kNetwork, kFormats[0].trace, AdOutcome::NoFill);
        AdRequests::End(AdOutcome::NoFill, AdReason::NothingReady);
        return;
    }
    IsInterstialAdPresent() = true;
    AdTrace::Record("show", kNetwork, kFormats[0].trace, UnitOf(0), IsRewarded ? "rewarded" : "");
    Shared().ads[0]->Show();
}

void AdmobManager::ShowStaticInterstitial(bool isRewarded) {
    using S = AdsStaticVariable;
    if (S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved() || !S::IsAllInterAllow() || !S::IsAdsEnabled()) {
        AdRequests::NotTried(kNetwork, kFormats[1].trace, AdOutcome::Refused, "switched_off");
        AdRequests::End(AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    IsRewardedInterstitial() = isRewarded;
    if (!IsStaticInterstitialReady()) {
        AdRequests::NotTried(kNetwork, kFormats[1].trace, AdOutcome::NoFill);
        AdRequests::End(AdOutcome::NoFill, AdReason::NothingReady);
        if (isRewarded) Notice();
        IsRewardedInterstitial() = false;  // nothing opens, so no later close may grant it
        Instance()->LoadAdmobStaticInterstitial();
        return;
    }
    IsInterstialAdPresent() = true;
    AdTrace::Record("show", kNetwork, kFormats[1].trace, UnitOf(1), isRewarded ? "rewarded" : "");
    Shared().ads[1]->Show();
    Log(" <color=green> #AD Showing Static Inter </color>");
}

void AdmobManager::ShowRewardedFormat(Kind k) {
    const int i = static_cast<int>(k);
    AdmobShared& s = Shared();
    IsInterstialAdPresent() = true;
    const std::uint64_t id = ++s.nextShowId;
    s.rewardedShows[i] = RewardedShow{id, false, false};
    AdTrace::Record("show", kNetwork, kFormats[i].trace, UnitOf(i), "rewarded");
    s.ads[i]->Show([k, id](AdReward r) { OnMain([k, id, r] { Reward(k, id, r); }); });
}

void AdmobManager::ShowRewardedInterstitial() {
    if (!AdsStaticVariable::IsAdmobRewardedInterAllow()) {
        Log(" <color=red> <Korvel - Debug> Rewarded Inter block from firebase. </color>");
        AdRequests::NotTried(kNetwork, kFormats[2].trace, AdOutcome::Refused, "switched_off");
        AdRequests::End(AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    if (IsRewardedInterstitialReady()) {
        ResetAdBreaks();
        ShowRewardedFormat(Kind::RewardedInter);
        return;
    }
    AdRequests::NotTried(kNetwork, kFormats[2].trace, AdOutcome::NoFill);
    AdRequests::End(AdOutcome::NoFill, AdReason::NothingReady);
    Notice();
    Instance()->LoadAdmobRewardedInterstitial();
}

void AdmobManager::ShowRewardedAdmob() {
    if (!AdsStaticVariable::IsAdmobRewardedAllow()) {
        Log(" <color=red> <Korvel - Debug> Rewarded Video block from firebase id. </color>");
        AdRequests::NotTried(kNetwork, kFormats[3].trace, AdOutcome::Refused, "switched_off");
        AdRequests::End(AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    if (IsAdmobRewardedVideoReady()) {
        ShowRewardedFormat(Kind::Rewarded);
        return;
    }
    AdRequests::NotTried(kNetwork, kFormats[3].trace, AdOutcome::NoFill);
    AdRequests::End(AdOutcome::NoFill, AdReason::NothingReady);
    Notice();  // the readiness check has already asked for a load
}

// ---------------------------------------------------------------- banners

AdPosition ToSdkPosition(BannerPosition p) {
    switch (p) {
        case BannerPosition::Bottom:
            return AdPosition::Bottom;
        case BannerPosition::Top:
            return AdPosition::Top;
        case BannerPosition::TopLeft:
            return AdPosition::TopLeft;
        case BannerPosition::TopRight:
            return AdPosition::TopRight;
        case BannerPosition::BottomLeft:
            return AdPosition::BottomLeft;
        case BannerPosition::BottomRight:
            return AdPosition::BottomRight;
        case BannerPosition::Center:
            return AdPosition::Center;
    }
    return AdPosition::Top;
}

namespace {
void HideMaxBanner() {
    if (MaxAdsManager* m = MaxAdsManager::Instance()) m->HideBanner();
}
void ShowMaxBanner() {
    if (MaxAdsManager* m = MaxAdsManager::Instance()) m->ShowBanner();
}
// Subscribes `fn` to a banner event so that it runs on the main thread, and only while `view` is
// still the view in `slot`: a view replaced or destroyed while its load was in flight may still
// report, and must not mark its successor as loaded or shown.
template <class... Args>
void OnBannerEvent(ServiceEvent<Args...>& event, const std::shared_ptr<BannerView>& view,
                   std::shared_ptr<BannerView> AdmobShared::*slot,
                   std::type_identity_t<std::function<void(Args...)>> fn) {
    std::weak_ptr<BannerView> weak = view;
    event.Add([weak, slot, fn](Args... args) {
        OnMain([weak, slot, fn, args...] {
            auto v = weak.lock();
            if (!v || v != Shared().*slot) {
                Log(" #AD event of a banner that has been replaced: ignored");
                return;
            }
            fn(args...);
        });
    });
}
}  // namespace

void AdmobManager::RequestBanner() {
    using S = AdsStaticVariable;
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || !S::IsBannerAllow() || !S::IsAdsEnabled()) return;
    if (!S::IsAdmobBannerAllow()) {
        Log("Banner firebase id is false;");
        return;
    }
    AdmobShared& s = Shared();
    if (s.bannerRequested) return;
    const AdPosition position = ToSdkPosition(SmallBannerPosition());
    if (s.bannerView) {
        s.bannerView->Destroy();
        s.bannerView.reset();
    }
    const AdSize size = AdSize::LandscapeAnchoredAdaptive(AdSize::FullWidth);
    s.bannerView = ServiceHub::Get().admob().CreateBannerView(BannerID(), size, position);
    ListenBannerAdEvents();
    Log(" #Ad_Banners loading.. ");
    AdTrace::Record("load", kNetwork, "banner", BannerID(), "");
    s.bannerView->LoadAd(AdRequest{});
    s.bannerRequested = true;
}

void AdmobManager::ListenBannerAdEvents() {
    AdmobShared& s = Shared();
    if (!s.bannerView) return;
    auto& view = s.bannerView;
    auto slot = &AdmobShared::bannerView;
    Ref<AdmobManager> self(this);
    OnBannerEvent<>(view->OnBannerAdLoaded, view, slot, [] {
        Queue([] { AdCallController::FirebaseRegisterEvent("Admob_Baner_Loaded"); });
        Log(" #AD Handle Banner AdLoaded event received.");
        AdTrace::Record("loaded", kNetwork, "banner", BannerID(), "");
        Shared().bannerLoaded = true;
        ShowBanner();
    });
    OnBannerEvent<AdError>(view->OnBannerAdLoadFailed, view, slot, [self](AdError e) {
        Queue([] { AdCallController::FirebaseRegisterEvent("Admob_Baner_Fail"); });
        Log(" #AD Banner Failed event received " + e.GetMessage());
        AdTrace::Record("load_failed", kNetwork, "banner", BannerID(), "",
                        {{"error", e.GetMessage()}, {"retryDelay", nullptr}});
        Shared().bannerLoaded = false;
        Shared().bannerRequested = false;
        if (self && !self->_maxAdsManager) self->_maxAdsManager = MaxAdsManager::Instance();
        ShowBanner();
    });
    OnBannerEvent<AdValue>(view->OnAdPaid, view, slot, [](AdValue v) {
        Send_Revenu(v, "Banner");
        Log(Format2("Banner view paid {0} {1}.", std::to_string(v.Value), v.CurrencyCode));
    });
    OnBannerEvent<>(view->OnAdImpressionRecorded, view, slot, [] {
        Log(" #AD Handle Banner Ad Record Impression");
        Queue([] { AdCallController::FirebaseRegisterEvent("Admob_Baner_impression"); });
    });
    OnBannerEvent<>(view->OnAdClicked, view, slot, [] { Log("Banner view was clicked."); });
    OnBannerEvent<>(view->OnAdFullScreenContentOpened, view, slot, [] { Log(" #AD Banner Ad Opened event received"); });
    OnBannerEvent<>(view->OnAdFullScreenContentClosed, view, slot, [] { Log(" #AD Banner Ad Closed event received"); });
}

void AdmobManager::ShowBanner() {
    using S = AdsStaticVariable;
    if (S::IsAllAdsRemoved() || !S::IsBannerAllow() || !S::IsAdsEnabled()) return;
    if (S::IsAdmobBannerAllow()) {
        HideBanner();
        Log(" #ADmob Showing Banner...");
        AdmobShared& s = Shared();
        if (s.bannerView && s.bannerLoaded) {
            s.bannerView->Show();
            HideMaxBanner();
            return;
        }
        if (++s.maxBannerShowCounter > 6) {
            s.maxBannerShowCounter = 1;
            AdmobManager* m = Instance();
            Ref<AdmobManager> ref(m);
            m->RunAfterDelay(
                [ref] {
                    if (ref) ref->RequestBanner();
                },
                1.0f);
        }
    }
    ShowMaxBanner();
}

void AdmobManager::HideBanner() {
    Log(" #AD _Hide Admob Banner");
    if (Shared().bannerView) Shared().bannerView->Hide();
    HideMaxBanner();
}

void AdmobManager::RequestBigBanner() {
    using S = AdsStaticVariable;
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || isBigRectBannerNotUse || !S::IsBigBannerAllow() ||
        !S::IsAdsEnabled())
        return;
    Log(" <color=yellow> Loading Call To big banner </color> ");
    AdmobShared& s = Shared();
    if (s.bigBannerRequested) return;
    Log(" <color=yellow> #AD Loading... big banner </color> ");
    if (s.bigBannerView) {
        s.bigBannerView->Destroy();
        s.bigBannerView.reset();
    }
    s.bigBannerView = ServiceHub::Get().admob().CreateBannerView(BigBannerId(), AdSize::MediumRectangle(),
                                                                 ToSdkPosition(BigBannerPosition()));
    ListenToBigBannerAdEvents();
    AdTrace::Record("load", kNetwork, "bigBanner", BigBannerId(), "");
    s.bigBannerView->LoadAd(AdRequest{});
    s.bigBannerRequested = true;
}

void AdmobManager::ListenToBigBannerAdEvents() {
    AdmobShared& s = Shared();
    if (!s.bigBannerView) return;
    auto& view = s.bigBannerView;
    auto slot = &AdmobShared::bigBannerView;
    OnBannerEvent<>(view->OnBannerAdLoaded, view, slot, [] {
        Log(" #AD Big BannerLoaded event received.");
        AdTrace::Record("loaded", kNetwork, "bigBanner", BigBannerId(), "");
        AdmobShared& sh = Shared();
        sh.bigBannerLoaded = true;
        if (sh.isBigRectBannerHideCall) sh.bigBannerView->Hide();
        Queue([] { AdCallController::FirebaseRegisterEvent("Admob_MRect_Loaded"); });
    });
    OnBannerEvent<AdError>(view->OnBannerAdLoadFailed, view, slot, [](AdError e) {
        Queue([] { AdCallController::FirebaseRegisterEvent("Admob_MRect_Fail"); });
        Log(" #AD  Big Banner Failed To ReceiveAd event received with message: " + e.GetMessage());
        AdTrace::Record("load_failed", kNetwork, "bigBanner", BigBannerId(), "",
                        {{"error", e.GetMessage()}, {"retryDelay", nullptr}});
        Shared().bigBannerRequested = false;
        Shared().bigBannerLoaded = false;
    });
    OnBannerEvent<AdValue>(view->OnAdPaid, view, slot, [](AdValue v) {
        Log(Format2("Banner view paid {0} {1}.", std::to_string(v.Value), v.CurrencyCode));
        BigBanner_OnPaidEvent(v);
    });
    OnBannerEvent<>(view->OnAdImpressionRecorded, view, slot,
                    [] { Log(" #AD Handle BigBanner Ad Recorded Impression"); });
    OnBannerEvent<>(view->OnAdClicked, view, slot, [] { Log(" #AD Banner view was clicked."); });
    OnBannerEvent<>(view->OnAdFullScreenContentOpened, view, slot,
                    [] { Log(" #AD  Big Banner Opened event received"); });
    OnBannerEvent<>(view->OnAdFullScreenContentClosed, view, slot,
                    [] { Log(" #AD  Big Banner Closed event received"); });
}

void AdmobManager::ShowBigRectbanner() {
    using S = AdsStaticVariable;
    AdmobManager* m = Instance();
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || m->isBigRectBannerNotUse ||
        AdCallController::Instance()->isAdsBlock)
        return;
    Log(" <color=yellow> Show Call Big Banner  </color> ");
    if (!S::IsBigBannerAllow() || !S::IsAdsEnabled()) return;
    Log(" <color=yellow> Show Call Big Banner Allowed </color> ");
    AdmobShared& s = Shared();
    s.isBigRectBannerHideCall = false;
    if (s.bigBannerView && s.bigBannerLoaded) {
        Log(" <color=yellow> I'm in Showing big banner </color> ");
        s.bigBannerView->Show();
        return;
    }
    // A request still in flight is replaced by a new one.
    s.bigBannerRequested = false;
    Log(" <color=yellow> Call To Request big banner </color> ");
    m->RequestBigBanner();
}

void AdmobManager::HideBigRectBanner() {
    AdmobShared& s = Shared();
    s.isBigRectBannerHideCall = true;
    // Without a view there is nothing to hide; asking first keeps a hide from making a manager.
    if (!s.bigBannerView) return;
    AdmobManager* m = Instance();
    if (AdCallController::Instance()->isAdsBlock || m->isBigRectBannerNotUse) return;
    Log(" <color=yellow> I'm in Hide big banner </color> ");
    s.bigBannerView->Hide();
    m->RequestBigBanner();
}

// ---------------------------------------------------------------- revenue

void AdmobManager::Reward_OnPaid(const AdValue& value) { Send_Revenu(value, "Rewarded"); }

void AdmobManager::BigBanner_OnPaidEvent(const AdValue& value) { Send_Revenu(value, "Big Banner"); }

void AdmobManager::Send_Revenu(const AdValue& value, const std::string& unitName) {
    if (!AdsStaticVariable::IsAdmobPaidEventAllow()) {
        AdCallController::DebugLogs(" Admob Paid Event Blocked: ");
        AdCallController::FirebaseRegisterEvent("Admob_data_block");
        return;
    }
    if (unitName == "Banner" && !AdsStaticVariable::IsBannerPaidEventAllow()) {
        AdCallController::DebugLogs(" Admob Banner Paid Event Blocked: ");
        AdCallController::FirebaseRegisterEvent("Banner_data_block");
        return;
    }
    if (unitName == "Big Banner" && !AdsStaticVariable::IsBigBannerPaidEventAllow()) {
        AdCallController::DebugLogs(" Admob Rect Banner Paid Event Blocked: ");
        AdCallController::FirebaseRegisterEvent("BigBanner_data_block");
        return;
    }
    // Micros to dollars in single precision, as the network's own sample code does.
    const double revenue = static_cast<double>(static_cast<float>(value.Value) / 1000000.0f);
    AdCallController::DebugLogs("Admob revenue: " + NumberText(revenue));
    if (AdCallController::FirebaseInitialized()) {
        const AnalyticsParameters params{{"ad_platform", "admob"}, {"ad_source", "admob"}, {"ad_unit_name", unitName},
                                         {"ad_format", unitName},  {"value", revenue},     {"currency", "USD"}};
        FirebaseAnalytics& fa = ServiceHub::Get().firebaseAnalytics();
        for (const char* name : {"aa_ads_Revenue", "ad_impression", "paid_ad_impression"}) fa.LogEvent(name, params);
    }
    ImpressionAttributes i;
    i.adNetworkPlatform = "Admob";
    i.mediationPlatform = "Admob";
    i.adNetworkADID = unitName;
    i.ecpm = revenue * 1000;
    i.currencyType = "USD";
    BrimCode::SolarEnginAnalytic::SolarScript::ReportImpression(i);
}

}  // namespace BrimCode::AdsManager
