/*
 * Runs one ad network's four full-screen formats from start-up to payout: it loads ads, retries
 * failures, serves show requests, settles each request's outcome and reports revenue. Start leads
 * after a delay to Initializer, whose completion queues the first loads; Load hands the adapter a
 * callback, and its events come back through OnNetworkEvent to OnLoaded, OnClosed or
 * OnFailedToOpen. The Serve methods check switches and readiness, then ShowFullScreen puts the ad
 * up. Unit ids, flags and requests on screen live in Shared(), with per-format arrays indexed by
 * Kind, so static methods can read them without an instance. Awake must fill the ids before a load
 * uses them.
 */
#include "ads/AdmobManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <type_traits>
#include <utility>

#include "ads/AdDelay.h"
#include "ads/AdLinks.h"
#include "ads/AdMainThread.h"
#include "ads/AdRequests.h"
#include "ads/AdTrace.h"
#include "ads/AdmobManagerState.h"
#include "ads/AdsStaticVariable.h"
#include "analytics/AnalyticsReadiness.h"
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
using BrimCode::MethodDispatcher::MainThreadDispatcher;

using namespace admob_detail;

// Instance() creates a manager when there is none. Code that must not create one, such as RunIn
// and the rewarded readiness check, calls GetOrFind and tests the result.
StaticHandle<AdmobManager> AdmobManager::_instance;

// ---------------------------------------------------------------- shared state

AdmobManager* AdmobManager::Instance() { return _instance.GetOrCreate("AdmobManager"); }

// The id getters return references into the shared state that Awake fills, so a later Awake
// changes what a held reference reads. Code that needs a stable value copies it, as Load does with
// its unit.
const std::string& AdmobManager::AppId() { return Shared().appId; }
const std::string& AdmobManager::InterstitialID() { return Shared().interstitialId; }
const std::string& AdmobManager::StaticInterstitialID() { return Shared().staticInterstitialId; }
const std::string& AdmobManager::RewardedInterID() { return Shared().rewardedInterId; }
const std::string& AdmobManager::RewardedAdID() { return Shared().rewardedAdId; }
const std::string& AdmobManager::AppOpenID() { return Shared().appOpenId; }
const std::string& AdmobManager::AdmobAppOpenAfterInterId() { return Shared().appOpenAfterInterId; }
const std::string& AdmobManager::BannerID() { return Shared().bannerId; }
const std::string& AdmobManager::BigBannerId() { return Shared().bigBannerId; }
bool AdmobManager::IsInterstialAdPresent() { return Shared().isInterstialAdPresent; }
void AdmobManager::SetIsInterstialAdPresent(bool v) { Shared().isInterstialAdPresent = v; }
bool AdmobManager::IsRewardedInterstitial() {
    // Only the two interstitial slots are searched, because they are the formats OnClosed can pay
    // for closing; the rewarded formats pay through the network's reward report. The braced list
    // copies the pointers, so both requests stay alive during the loop.
    for (const AdRequestPtr& request : {Shared().showing[0], Shared().showing[1]})
        if (request && request->rewardOnClose) return true;
    return false;
}
bool AdmobManager::AdmobInitialzed() { return Shared().admobInitialzed; }
bool AdmobManager::IsSdkInitWithDelay() { return Shared().isSdkInitWithDelay; }
bool AdmobManager::IsBigRectBannerHideCall() { return Shared().isBigRectBannerHideCall; }
void AdmobManager::SetIsBigRectBannerHideCall(bool v) { Shared().isBigRectBannerHideCall = v; }
BannerPosition AdmobManager::SmallBannerPosition() { return Shared().smallBannerPosition; }
BannerSize AdmobManager::SmallBannerSize() { return Shared().smallBannerSize; }
BannerPosition AdmobManager::BigBannerPosition() { return Shared().bigBannerPosition; }
bool AdmobManager::IsAdmobBannerRequested() { return Shared().bannerRequested; }
bool AdmobManager::IsAdmobBannerLoaded() { return Shared().bannerLoaded; }
bool AdmobManager::IsBigBannerRequested() { return Shared().bigBannerRequested; }
bool AdmobManager::IsBigBannerLoaded() { return Shared().bigBannerLoaded; }
int AdmobManager::_maxBannerShowCounter() { return Shared().maxBannerShowCounter; }
std::shared_ptr<BannerView> AdmobManager::bannerView() {
    return Shared().network.BannerView(AdmobAdapter::Banner::Small);
}
std::shared_ptr<BannerView> AdmobManager::bigBannerView() {
    return Shared().network.BannerView(AdmobAdapter::Banner::Big);
}
// True from the start of a load until it fails, or until its ad closes or fails to open. It
// therefore also covers an ad that is loaded and waiting, and one on screen, not just a load in
// flight.
bool AdmobManager::IsAdmobInterstitialRequested() { return Shared().requested[0]; }
bool AdmobManager::IsAdmobStaticInterstitialRequested() { return Shared().requested[1]; }
bool AdmobManager::IsAdmobRewardedInterstitialRequested() { return Shared().requested[2]; }
bool AdmobManager::IsAdmobRewardedRequested() { return Shared().requested[3]; }

// ---------------------------------------------------------------- lifecycle

namespace {
// The index must be the format's Kind value, since kFormats, the adapter's slots and the shared
// arrays are all read with the same number.
AdLoadCycle LoadsOf(int k) { return AdLoadCycle(kNetwork, kFormats[k].trace, kFormats[k].retry); }
}  // namespace

// The cycles are listed in Kind order: 0 interstitial, 1 static, 2 rewarded interstitial, 3
// rewarded. Swapping two would book one format's loads and failures on another's retry schedule.
AdmobManager::AdmobManager() : _loads{LoadsOf(0), LoadsOf(1), LoadsOf(2), LoadsOf(3)} {}

void AdmobManager::Awake() {
    _instance.RegisterNewestWins(this);
    const AdmobBuildSettings& b = ServiceHub::Get().build().admob;
    // A filled field on the component wins over the build settings. An empty one is overwritten
    // with the fallback, so afterwards the field itself also holds the id in use, and a copy goes
    // to the shared state.
    auto pick = [](std::string& field, const std::string& fallback) {
        if (field.empty()) field = fallback;
        return field;
    };
    Shared().appId = pick(adAppId, b.appId);
    Shared().interstitialId = pick(adMobInter, b.units.interstitial);
    Shared().staticInterstitialId = pick(admobStaticInterId, b.units.staticInterstitial);
    Shared().rewardedInterId = pick(admobRewardedInterId, b.units.rewardedInterstitial);
    Shared().rewardedAdId = pick(adMobRewarded, b.units.rewarded);
    Shared().appOpenId = pick(admobAppOpenID, b.units.appOpen);
    Shared().appOpenAfterInterId = pick(admobAppOpenAfterInterId, b.units.appOpenAfterInter);
    Shared().bannerId = pick(adMobBanner, b.units.banner);
    Shared().bigBannerId = pick(bigBannerIds, b.units.bigBanner);
    Shared().smallBannerPosition = smallBannerPosition;
    Shared().smallBannerSize = smallBannerSize;
    Shared().bigBannerPosition = bigBannerPosition;
    // Comes after the picks so that the test units replace them. Only the shared copies change;
    // the component's fields keep the ids chosen above. Both interstitial kinds share one test
    // unit, and the app id is left as it was.
    if (isTestAds) {
        const AdmobUnits& t = b.testUnits;
        Shared().bannerId = t.banner;
        Shared().bigBannerId = t.bigBanner;
        Shared().interstitialId = t.interstitial;
        Shared().staticInterstitialId = t.interstitial;
        Shared().appOpenId = t.appOpen;
        Shared().appOpenAfterInterId = t.appOpenAfterInter;
        Shared().rewardedAdId = t.rewarded;
        Shared().rewardedInterId = t.rewardedInterstitial;
    }
    // OnClosed and OnFailedToOpen reload by passing a format's reloadName to Invoke, which finds
    // the method by this string. Renaming one here means changing the matching name in kFormats
    // too.
    RegisterMethod("LoadAdmobInterstitial", &AdmobManager::LoadAdmobInterstitial);
    RegisterMethod("LoadAdmobStaticInterstitial", &AdmobManager::LoadAdmobStaticInterstitial);
    RegisterMethod("LoadAdmobRewardedInterstitial", &AdmobManager::LoadAdmobRewardedInterstitial);
    RegisterMethod("CreateAndLoadRewardedAd", &AdmobManager::CreateAndLoadRewardedAd);
    // Load answers are delivered only while this object lives, so it has to survive scene changes
    // or an ad loading across one would be lost.
    DontDestroyOnLoad(&gameObject());
}

void AdmobManager::OnDestroy() { _instance.Unregister(this); }

void AdmobManager::Start() {
    AdLinks::EnsureMediationManager();
    if (MainThreadDispatcher* d = FindObjectOfType<MainThreadDispatcher>())
        Log(" <DebugLogs> " + d->gameObject().name());
    StartCoroutine(StartTimer());
}

// The flag is raised before Initializer runs, so it says that the ten-second wait is over, not
// that the network has started; AdmobInitialzed tells that.
Routine AdmobManager::StartTimer() {
    co_await WaitForSeconds(10.0f);
    Shared().isSdkInitWithDelay = true;
    Initializer();
}

void AdmobManager::Initializer() {
    Log("ADMOB Initializing....");
    // Placed before the early return, so the settings are applied on each call, even when the
    // network is already up, and before the first start-up begins.
    AdmobAdapter::Configure(ServiceHub::Get().build().admob.testDevices);
    if (AdmobInitialzed()) return;
    // A second call before completion starts a second initialisation; the load guards keep the
    // formats from loading twice.
    Ref<AdmobManager> self(this);
    // The callback holds a Ref and tests it when it runs, because start-up may finish after this
    // manager has been destroyed.
    AdmobAdapter::Initialize([self](const InitializationStatus& status) {
        if (self) self->HandleInitCompleteAction(status);
    });
}

void AdmobManager::HandleInitCompleteAction(const InitializationStatus&) {
    Log("ADMOB Initialization complete");
    // Set before the loads are queued, so from here on Initializer returns early. The queued step
    // tests the manager again, as it may be gone by the time it runs.
    Shared().admobInitialzed = true;
    Ref<AdmobManager> self(this);
    Queue([self] {
        if (self) self->LoadAdmobAds();
    });
}

void AdmobManager::LoadAdmobAds() {
    // A block from AdLinks stops everything, rewarded ads included. The removal switches below are
    // narrower: with all ads removed the rewarded load at the end still runs, and with only
    // full-screen ads removed the banner is requested as well.
    if (AdLinks::AdsBlock()) return;
    if (!AdsStaticVariable::IsAllAdsRemoved()) {
        if (AdsStaticVariable::IsFullScreenAdsRemoved()) {
            RequestBanner();
        } else {
            AdLinks::LoadAppOpen();
            RequestBanner();
            Ref<AdmobManager> self(this);
            // The first loads are spread out: app-open and banner at once, the interstitial after
            // 5 seconds and the rewarded ad after 7. The static and rewarded interstitials are not
            // loaded here; a show request that finds none ready asks for them.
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
    // Real time keeps these delays running while the game is paused through its time scale.
    RunIn(AdTimeBase::Real, std::move(action), delayTime);
}

void AdmobManager::RunIn(AdTimeBase base, std::function<void()> action, float delayTime) {
    // Without a registered or findable manager the action is dropped, not postponed. For a retry
    // this leaves requested already cleared, so a later call can still start the load.
    if (!_instance.GetOrFind()) return;
    AdDelay::RunAfterDelay(*this, std::move(action), delayTime, base);
}

// ---------------------------------------------------------------- loads

void AdmobManager::CreateRequestInterstitial() { LoadAdmobInterstitial(); }

void AdmobManager::LoadAdmobInterstitial() {
    using S = AdsStaticVariable;
    // The switches are read on each call, and retries and reloads come through here too. Once one
    // is off, no load starts, so no failure follows and the retry chain ends by itself.
    if (S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved() || !S::IsAllInterAllow() || !S::IsAdsEnabled() ||
        !S::IsAdmobInterAllow())
        return;
    Load(Kind::Interstitial);
}

void AdmobManager::LoadAdmobStaticInterstitial() {
    using S = AdsStaticVariable;
    // Returning while offline leaves requested false and books no failure in the load cycle, so
    // the next call after the connection is back can load at once.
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

// Maps a Kind index to its current unit id; the default case serves index 3, the rewarded ad.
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

void AdmobManager::Load(Kind k) {
    const int i = static_cast<int>(k);
    const FormatInfo& f = kFormats[i];
    AdmobShared& s = Shared();
    // Keeps one ad per format. A second call while one is loading, waiting or on screen ends here,
    // which also keeps Drop below from destroying an ad that is ready or showing.
    if (s.requested[i]) return;
    s.network.Drop(i);
    Log(f.loadLog);
    // Set before the network is called, so that a failure answer clearing the flag cannot be
    // overwritten by this line afterwards.
    s.requested[i] = true;
    const std::string unit = UnitOf(i);
    _loads[i].Started(unit);
    Ref<AdmobManager> self(this);
    // The first lambda lets the adapter discard the answer if this manager is gone. The second
    // serves both the answer and the kept ad's later events, which may arrive without a manager,
    // so it passes the Ref on untested.
    s.network.Load(
        i, f.sdkFormat, unit, [self] { return static_cast<bool>(self); },
        [self, k](const AdNetworkEvent& e) { OnNetworkEvent(self, k, e); });
}

void AdmobManager::OnLoaded(Kind k, const AdNetworkEvent& e) {
    const int i = static_cast<int>(k);
    const FormatInfo& f = kFormats[i];
    AdmobShared& s = Shared();
    const std::string unit = UnitOf(i);
    // On success requested stays true: the slot is now filled, and the flag guards it until the ad
    // closes or fails to open.
    if (e.kind == AdEventKind::Loaded) {
        const std::string event = f.loadedEvent;
        Queue([event] { AdLinks::FirebaseRegisterEvent(event); });
        Log(k == Kind::Rewarded ? std::string(f.loadedLog) + e.response : std::string(f.loadedLog));
        _loads[i].Loaded(unit);
        return;
    }
    const std::string event = f.failEvent;
    Queue([event] { AdLinks::FirebaseRegisterEvent(event); });
    const std::string& reason = e.error;
    if (f.failedIsError)
        ErrorLog(std::string(f.failedLog) + reason);
    else
        Log(std::string(f.failedLog) + reason);
    // Must be cleared before the retry is scheduled, or the retry would stop at Load's guard and
    // this format would stay empty.
    s.requested[i] = false;
    // The cycle decides whether to try again and how long to wait; an empty result means no retry.
    // f.retry is read only after that check.
    const std::optional<float> delay = _loads[i].Failed(unit, reason);
    if (!delay) return;
    Ref<AdmobManager> self(this);
    // The retry goes through the public load methods, not Load, so the switches are checked again
    // when the delay ends. If another call has started a load meanwhile, requested makes this one
    // do nothing.
    RunIn(
        f.retry->timeBase,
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
        *delay);
}

// ---------------------------------------------------------------- ad events

void AdmobManager::OnNetworkEvent(Ref<AdmobManager> self, Kind k, const AdNetworkEvent& e) {
    const FormatInfo& f = kFormats[static_cast<int>(k)];
    // An ad's events can outlive the manager, so paid, clicked and opened are handled without one,
    // while cases that touch its load cycles or reload timer first test self.
    switch (e.kind) {
        case AdEventKind::Loaded:
        case AdEventKind::LoadFailed:
            // The adapter hands a load's answer over only while this manager lives.
            if (self) self->OnLoaded(k, e);
            return;
        case AdEventKind::Paid:
            // The log and trace come before Send_Revenu, so a payment is recorded here even when
            // the paid-event switches stop its reporting.
            Log(Format2(f.paidLog, std::to_string(e.valueMicros), e.currency));
            AdTrace::Record("paid", kNetwork, f.trace, e.unit, "",
                            {{"valueMicros", std::int64_t{e.valueMicros}}, {"currency", e.currency}});
            Send_Revenu(AdValue{e.valueMicros, e.currency, 0}, f.revenueName);
            return;
        case AdEventKind::Impression:
            Log(f.impressionLog);
            if (!self) return;
            // Once an interstitial has really been seen, its retry schedule starts afresh, so
            // earlier failures don't weigh on the next load.
            if (k == Kind::Interstitial || k == Kind::Static) self->_loads[static_cast<int>(k)].retry()->Restart();
            return;
        case AdEventKind::Clicked:
            Log(f.clickedLog);
            return;
        case AdEventKind::Opened:
            Log(f.openedLog);
            AdTrace::Record("open", kNetwork, f.trace, e.unit, "");
            ResetAdBreaks();
            return;
        case AdEventKind::Closed:
            if (self) self->OnClosed(k);
            return;
        case AdEventKind::ShowFailed:
            if (self) self->OnFailedToOpen(k, e.error);
            return;
        case AdEventKind::Reward:
            return;  // heard by the show that asked for it
        case AdEventKind::Collapsed:
        case AdEventKind::Expanded:
            return;  // not raised for a full-screen ad
    }
}

void AdmobManager::OnClosed(Kind k) {
    const int i = static_cast<int>(k);
    const FormatInfo& f = kFormats[i];
    AdmobShared& s = Shared();
    Log(f.closedLog);
    // Taking the request out of the slot lets it be settled once and leaves nothing for a later ad
    // to inherit. It may be null, which grants no reward below.
    const AdRequestPtr request = std::exchange(s.showing[i], nullptr);
    // Interstitials have no network reward report, so closing one is what pays, if the request
    // asked for it. A rewarded format is never paid here, as Reward has already done so.
    const bool grants = (k == Kind::Interstitial || k == Kind::Static) && request && request->rewardOnClose;
    AdTrace::Record("close", kNetwork, f.trace, UnitOf(i), grants ? "rewarded" : "");
    s.rewardGuards[i].Close();  // a reward that comes after this counts for nothing
    if (grants) AdLinks::RewardEarned(request);
    if (k == Kind::Rewarded || k == Kind::RewardedInter)
        AdLinks::OutcomeOnClose(request, AdOutcome::Closed, AdReason::ClosedBeforeReward);
    else
        AdLinks::OutcomeOnClose(request, AdOutcome::Shown, AdReason::Watched);
    // Cleared before the reload is scheduled; one second later Load passes its guard, drops the
    // closed ad and fetches the next.
    s.requested[i] = false;
    Shared().isInterstialAdPresent = false;
    Invoke(f.reloadName, 1.0f);
    ResetAdBreaks();
    // Called last, when the request is settled and the flags are reset. It runs after a close of
    // any of the four formats, but not after a failure to open.
    if (!AdsStaticVariable::OnFullScreenAdClose().empty()) AdsStaticVariable::OnFullScreenAdClose().Invoke();
}

void AdmobManager::OnFailedToOpen(Kind k, const std::string& error) {
    const int i = static_cast<int>(k);
    const FormatInfo& f = kFormats[i];
    AdmobShared& s = Shared();
    // The caller may have paused the game for the ad: its own scale goes back to 1, while
    // freezes that panels hold stay in force.
    if (k != Kind::Rewarded) Time::SetTimeScale(1.0f);
    ErrorLog(std::string(f.failOpenLog) + error);
    AdTrace::Record("show_failed", kNetwork, f.trace, UnitOf(i), "", {{"error", error}});
    s.rewardGuards[i].Close();
    // The ad did not open, so its request is owed nothing by a later ad.
    const AdRequestPtr request = std::exchange(s.showing[i], nullptr);
    s.requested[i] = false;
    Shared().isInterstialAdPresent = false;
    Invoke(f.reloadName, 1.0f);
    // Reported last, with the slot, flags and reward guard already reset, so whatever the outcome
    // sets off finds no ad marked as on screen.
    AdLinks::Outcome(request, AdOutcome::FailedToShow, AdReason::DisplayFailed);
}

void AdmobManager::Reward(Kind k, std::uint64_t showId, const AdNetworkEvent& reward) {
    const int i = static_cast<int>(k);
    // The id ties a reward to the show that opened the guard. One the guard does not accept, such
    // as a report after OnClosed has closed it, stops here before any trace or payout.
    if (!Shared().rewardGuards[i].Accept(showId, kNetwork, kFormats[i].trace, UnitOf(i))) return;
    // Copied, not taken: OnClosed still needs the request to settle its outcome, and the copy
    // keeps it alive while the reward is handed out.
    const AdRequestPtr request = Shared().showing[i];
    const std::string amount = NumberText(reward.rewardAmount);
    AdTrace::Record("reward", kNetwork, kFormats[i].trace, UnitOf(i), "",
                    {{"rewardType", reward.rewardType}, {"amount", reward.rewardAmount}});
    if (k == Kind::Rewarded) {
        Log(Format2("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", reward.rewardType, amount));
        AdLinks::RewardEarned(request);
    } else {
        Log(Format2("Rewarded interstitial ad rewarded the user. Type: {0}, amount: {1}.", reward.rewardType, amount));
        AdLinks::RewardEarned(request);
        ResetAdBreaks();
    }
}

// ---------------------------------------------------------------- readiness and show

bool AdmobManager::IsInterstitialReady() {
    // Asking has a side effect: when nothing is ready a load is started. Frequent polling does not
    // pile up loads, since Load returns while requested is set, but it can start one sooner than a
    // scheduled retry would.
    if (Ready(0)) return true;
    Instance()->LoadAdmobInterstitial();
    return false;
}

// Unlike the interstitial and rewarded checks, this one and the next only look; their Serve
// methods ask for the load themselves.
bool AdmobManager::IsStaticInterstitialReady() { return Ready(1); }

bool AdmobManager::IsRewardedInterstitialReady() { return Ready(2); }

bool AdmobManager::IsAdmobRewardedVideoReady() {
    // Needs an existing manager as well as a ready ad. Otherwise the load is queued, and that step
    // creates a manager if there is still none.
    if (_instance.GetOrFind() && Ready(3)) return true;
    Queue([] { Instance()->CreateAndLoadRewardedAd(); });
    return false;
}

void AdmobManager::ShowInterstitial(bool IsRewarded) {
    const AdRequestPtr request = AdRequests::ForCall();
    // OnClosed reads rewardOnClose to decide whether closing pays. paysReward is only ever raised
    // here, so a value already set on the request is kept when IsRewarded is false.
    request->rewardOnClose = IsRewarded;
    if (IsRewarded) request->paysReward = true;
    ServeInterstitial(request);
}

void AdmobManager::ShowStaticInterstitial(bool isRewarded) {
    const AdRequestPtr request = AdRequests::ForCall();
    request->rewardOnClose = isRewarded;
    if (isRewarded) request->paysReward = true;
    ServeStaticInterstitial(request);
}

void AdmobManager::ShowRewardedInterstitial() { ServeRewardedInterstitial(AdRequests::ForCall()); }

void AdmobManager::ShowRewardedAdmob() { ServeRewardedAdmob(AdRequests::ForCall()); }

// Interstitials put on screen here; the rewarded formats add the network's reward report.
void AdmobManager::ShowFullScreen(Kind k, const AdRequestPtr& request) {
    const int i = static_cast<int>(k);
    AdmobShared& s = Shared();
    const bool rewardedFormat = k == Kind::Rewarded || k == Kind::RewardedInter;
    // All of the show's state is set before the network is called, so a callback that comes
    // straight away, such as a failure to open, finds its own request in the slot.
    s.isInterstialAdPresent = true;
    // Each rewarded show gets its own id, which the reward lambda carries back to Reward.
    // Interstitials use 0 as a filler, and it is never read.
    const std::uint64_t id = rewardedFormat ? s.rewardGuards[i].Open() : 0;
    s.showing[i] = request;
    AdTrace::Record("show", kNetwork, kFormats[i].trace, UnitOf(i),
                    rewardedFormat || request->rewardOnClose ? "rewarded" : "");
    if (rewardedFormat)
        s.network.ShowRewarded(i, [k, id](const AdNetworkEvent& reward) { Reward(k, id, reward); });
    else
        s.network.Show(i);
}

void AdmobManager::ServeInterstitial(const AdRequestPtr& request) {
    using S = AdsStaticVariable;
    // Checked again although loading checks them too, because a switch may have changed since the
    // ad was loaded. Each early exit both traces the request as not tried and reports an outcome,
    // so the caller is not left waiting.
    if (S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved() || !S::IsAllInterAllow() || !S::IsAdsEnabled() ||
        !S::IsAdmobInterAllow()) {
        AdRequests::NotTried(request, kNetwork, kFormats[0].trace, AdOutcome::Refused, "switched_off");
        AdLinks::Outcome(request, AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    if (!IsInterstitialReady()) {
        AdRequests::NotTried(request, kNetwork, kFormats[0].trace, AdOutcome::NoFill);
        AdLinks::Outcome(request, AdOutcome::NoFill, AdReason::NothingReady);
        return;
    }
    ShowFullScreen(Kind::Interstitial, request);
}

void AdmobManager::ServeStaticInterstitial(const AdRequestPtr& request) {
    using S = AdsStaticVariable;
    if (S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved() || !S::IsAllInterAllow() || !S::IsAdsEnabled()) {
        AdRequests::NotTried(request, kNetwork, kFormats[1].trace, AdOutcome::Refused, "switched_off");
        AdLinks::Outcome(request, AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    if (!IsStaticInterstitialReady()) {
        AdRequests::NotTried(request, kNetwork, kFormats[1].trace, AdOutcome::NoFill);
        AdLinks::Outcome(request, AdOutcome::NoFill, AdReason::NothingReady);
        // The static readiness check starts no load, so a miss must ask for one here; without this
        // line the format would stay empty, as LoadAdmobAds does not load it.
        Instance()->LoadAdmobStaticInterstitial();
        return;
    }
    ShowFullScreen(Kind::Static, request);
    Log(" <color=green> #AD Showing Static Inter </color>");
}

void AdmobManager::ServeRewardedInterstitial(const AdRequestPtr& request) {
    // Marked before the switch check, so a refused or unfilled request is also known as one that
    // pays a reward.
    request->paysReward = true;
    if (!AdsStaticVariable::IsAdmobRewardedInterAllow()) {
        Log(" <color=red> <Korvel - Debug> Rewarded Inter block from firebase. </color>");
        AdRequests::NotTried(request, kNetwork, kFormats[2].trace, AdOutcome::Refused, "switched_off");
        AdLinks::Outcome(request, AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    if (IsRewardedInterstitialReady()) {
        ResetAdBreaks();
        ShowFullScreen(Kind::RewardedInter, request);
        return;
    }
    AdRequests::NotTried(request, kNetwork, kFormats[2].trace, AdOutcome::NoFill);
    AdLinks::Outcome(request, AdOutcome::NoFill, AdReason::NothingReady);
    Instance()->LoadAdmobRewardedInterstitial();
}

void AdmobManager::ServeRewardedAdmob(const AdRequestPtr& request) {
    request->paysReward = true;
    // Only the format's own switch is tested, so removing ads does not by itself stop a rewarded
    // ad from being shown.
    if (!AdsStaticVariable::IsAdmobRewardedAllow()) {
        Log(" <color=red> <Korvel - Debug> Rewarded Video block from firebase id. </color>");
        AdRequests::NotTried(request, kNetwork, kFormats[3].trace, AdOutcome::Refused, "switched_off");
        AdLinks::Outcome(request, AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    if (IsAdmobRewardedVideoReady()) {
        ShowFullScreen(Kind::Rewarded, request);
        return;
    }
    // The readiness check has already asked for a load.
    AdRequests::NotTried(request, kNetwork, kFormats[3].trace, AdOutcome::NoFill);
    AdLinks::Outcome(request, AdOutcome::NoFill, AdReason::NothingReady);
}

// ---------------------------------------------------------------- revenue

void AdmobManager::Reward_OnPaid(const AdValue& value) { Send_Revenu(value, "Rewarded"); }

// The name is more than a label: Send_Revenu compares it exactly to pick the banner switch, so
// changing the text would bypass that check.
void AdmobManager::BigBanner_OnPaidEvent(const AdValue& value) { Send_Revenu(value, "Big Banner"); }

void AdmobManager::Send_Revenu(const AdValue& value, const std::string& unitName) {
    // The general switch comes first, then the one for the banner concerned. A blocked payment
    // reaches neither Firebase nor SolarScript; only an event saying it was blocked is registered.
    if (!AdsStaticVariable::IsAdmobPaidEventAllow()) {
        AdLinks::DebugLogs(" Admob Paid Event Blocked: ");
        AdLinks::FirebaseRegisterEvent("Admob_data_block");
        return;
    }
    if (unitName == "Banner" && !AdsStaticVariable::IsBannerPaidEventAllow()) {
        AdLinks::DebugLogs(" Admob Banner Paid Event Blocked: ");
        AdLinks::FirebaseRegisterEvent("Banner_data_block");
        return;
    }
    if (unitName == "Big Banner" && !AdsStaticVariable::IsBigBannerPaidEventAllow()) {
        AdLinks::DebugLogs(" Admob Rect Banner Paid Event Blocked: ");
        AdLinks::FirebaseRegisterEvent("BigBanner_data_block");
        return;
    }
    // Micros to dollars in single precision, as the network's own sample code does.
    const double revenue = static_cast<double>(static_cast<float>(value.Value) / 1000000.0f);
    AdLinks::DebugLogs("Admob revenue: " + NumberText(revenue));
    // If Firebase is not ready its events are skipped, not kept for later, while the SolarScript
    // report below still goes out.
    if (Analytics::AnalyticsReadiness::FirebaseInitialized()) {
        const AnalyticsParameters params{{"ad_platform", "admob"}, {"ad_source", "admob"}, {"ad_unit_name", unitName},
                                         {"ad_format", unitName},  {"value", revenue},     {"currency", "USD"}};
        FirebaseAnalytics& fa = ServiceHub::Get().firebaseAnalytics();
        // The same payment is logged under three event names with equal values, so adding the
        // three together would count it three times.
        for (const char* name : {"aa_ads_Revenue", "ad_impression", "paid_ad_impression"}) fa.LogEvent(name, params);
    }
    ImpressionAttributes i;
    i.adNetworkPlatform = "Admob";
    i.mediationPlatform = "Admob";
    i.adNetworkADID = unitName;
    // Scales one impression's revenue to a thousand: 2500 micros become about 0.0025 dollars,
    // reported as an ecpm of about 2.5.
    i.ecpm = revenue * 1000;
    i.currencyType = "USD";
    BrimCode::SolarEnginAnalytic::SolarScript::ReportImpression(i);
}

}  // namespace BrimCode::AdsManager
