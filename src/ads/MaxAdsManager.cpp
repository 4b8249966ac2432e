/*
 * Runs the interstitial, rewarded and banner ads of one mediation network as a repeating cycle of
 * load, show, close and load again. Start leads to Max_Intitialize; the SDK's start-up report then
 * sets the shared flag, subscribes the callbacks and schedules the first loads. Events come back
 * through OnNetworkEvent and OnBannerEvent, and failures and closes schedule the next load through
 * LoadLater. A requested flag per format blocks a second load, so a reload must clear it first.
 * The request behind an ad on screen waits in _interstitialShowing or _rewardedShowing until a
 * close or a failed display takes it out.
 */
#include "ads/MaxAdsManager.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

#include "ads/AdDelay.h"
#include "ads/AdLinks.h"
#include "ads/AdMainThread.h"
#include "ads/AdRequests.h"
#include "ads/AdTrace.h"
#include "ads/AdmobManager.h"
#include "ads/AdsStaticVariable.h"
#include "analytics/AnalyticsNames.h"
#include "analytics/AnalyticsReadiness.h"
#include "analytics/BrimAnalyticsEventManager.h"
#include "analytics/SolarScript.h"
#include "platform/app/Network.h"
#include "platform/core/PerRun.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "sdk/Firebase.h"
#include "sdk/ServiceHub.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/EnableDisableDebugsLogs.h"
#include "services/PrefKeys.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

StaticHandle<MaxAdsManager> MaxAdsManager::_instance;

namespace {

constexpr const char* kNetwork = "max";

// Held outside the manager object, so a replacement manager sees what an earlier one has started.
// A requested flag stays true after a successful load, while the ad waits and while it is on
// screen; it means that a load is under way or its ad not yet used up.
struct MaxShared {
    bool maxInitialized = false;
    bool interRequested = false;
    bool rewardedRequested = false;
    bool bannerRequested = false;
    bool isInterstialAdPresent = false;
};
MaxShared& Shared() { return PerRun<MaxShared>(); }

void Log(const std::string& text) { AdLinks::DebugLogs(text); }
void QueueEvent(const std::string& name) {
    // The name is captured by value because the event is registered later, when the caller's
    // string may be gone.
    AdMainThread::Queue([name] { AdLinks::FirebaseRegisterEvent(name); });
}
void ResetAdBreaks() { AdLinks::ResetAdBreaks(); }
// A key not stored yet counts as 0, so the first raise stores 1.
void RaiseCounter(const char* key) { PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1); }

// The networks whose interstitial is Google's own: no app-open ad follows those.
bool IsGoogleNetwork(const std::string& name) {
    // The match is exact and case-sensitive: "admob" is found but "ADMOB" is not, and an unknown
    // or empty name counts as another network.
    for (const char* g : {"AdMob", "Google AdMob", "admob", "Google Ad Manager", "Google Ad Manager Native"})
        if (name == g) return true;
    return false;
}

// The network's ad information of a paid impression, as its revenue report reads it.
MaxAdInfo PaidInfo(const AdNetworkEvent& e) { return {e.adUnitName, e.adFormat, e.servedBy, e.placement, e.revenue}; }

// Failed loads of the full-screen formats wait 2^e seconds of game time, e starting at 4 and set
// to 2 by a successful load, the wait capped at 2^8 s; the banner cycles 2^4, 2^5, 2^6 s.
constexpr int kCap = MaxAdsManager::kMaxRetryExponent;
// In numbers, the waits start at 2^4 = 16 s and stop growing at 2^8 = 256 s; after a successful
// load the next failure waits 2^2 = 4 s.
const AdRetryPolicy kFullScreenRetry{4, kCap, kCap, kCap, 2, AdTimeBase::Game};
// The waits run 16, 32 and 64 s and then start again at 16 s.
const AdRetryPolicy kBannerRetry{4, 6, 6, 4, 4, AdTimeBase::Game};

// The texts of the full-screen formats' loads, in Format's order.
struct FormatTexts {
    const char* loadingLog;
    const char* loadedLog;
    const char* loadedEvent;
    const char* failedLog;  // the error follows
    const char* failEvent;
};
// Indexed by the numeric value of Format, so the rows must keep the enum's order. Swapped rows
// would still compile and would log and report one format under the other's name.
const FormatTexts kFormatTexts[] = {
    {" #Max Interstitial loading...", " #Max Interstitial loaded", "Max_Inter_Loaded",
     " #Max Interstitial failed to load with error code: ", "Max_Inter_Fail"},
    {" #Max Rewarded ad loading...", " #Max Rewarded ad loaded", "Max_Reward_Loaded",
     " #Max Rewarded ad failed to load with error code: ", "Max_Reward_Fail"},
};

}  // namespace

// ---------------------------------------------------------------- shared state and lifecycle

MaxAdsManager::MaxAdsManager()
    : _interLoads(kNetwork, "interstitial", kFullScreenRetry),
      _rewardedLoads(kNetwork, "rewarded", kFullScreenRetry),
      _bannerLoads(kNetwork, "banner", kBannerRetry) {}

MaxAdsManager* MaxAdsManager::Instance() { return _instance.GetOrCreate("MaxAdsManager"); }

bool MaxAdsManager::_maxInitialized() { return Shared().maxInitialized; }
bool MaxAdsManager::IsMaxInterstitialRequsted() { return Shared().interRequested; }
bool MaxAdsManager::IsMaxRewardedRequsted() { return Shared().rewardedRequested; }
bool MaxAdsManager::IsMaxBannerRequested() { return Shared().bannerRequested; }
bool MaxAdsManager::IsInterstialAdPresent() { return Shared().isInterstialAdPresent; }
void MaxAdsManager::SetIsInterstialAdPresent(bool v) { Shared().isInterstialAdPresent = v; }

void MaxAdsManager::Awake() {
    _instance.RegisterNewestWins(this);
    const MaxBuildSettings& b = ServiceHub::Get().build().max;
    // Build settings fill in just the fields left empty, so a key or unit already set on the
    // component wins.
    if (maxSdkKey.empty()) maxSdkKey = b.sdkKey;
    if (bannerAdUnitId.empty()) bannerAdUnitId = b.bannerAdUnitId;
    if (interstitialAdUnitId.empty()) interstitialAdUnitId = b.interstitialAdUnitId;
    if (rewardedAdUnitId.empty()) rewardedAdUnitId = b.rewardedAdUnitId;
    // These names must match the strings passed to Invoke in OnSdkInitialized, which finds the
    // methods by name. Registering them in Awake puts them in place before the SDK can report its
    // start.
    RegisterMethod("InitializeBannerAds", &MaxAdsManager::InitializeBannerAds);
    RegisterMethod("InitializeInterstitialAds", &MaxAdsManager::InitializeInterstitialAds);
    RegisterMethod("InitializeRewardedAds", &MaxAdsManager::InitializeRewardedAds);
    DontDestroyOnLoad(&gameObject());
}

void MaxAdsManager::OnDestroy() { _instance.Unregister(this); }

void MaxAdsManager::Start() { StartCoroutine(StartRoutine()); }

Routine MaxAdsManager::StartRoutine() {
    co_await NextFrame{};
    Max_Intitialize();
}

void MaxAdsManager::Max_Intitialize() {
    _instance.Register(this);
    if (_maxInitialized()) return;
    if (AdLinks::OnlyAdmob()) {
        Log(" Max Blocked => Use Only Admob");
        return;
    }
    Log("Max Initializing");
    // Subscribing comes before Initialize so that the start-up report finds a listener.
    _max.SubscribeInitialized(Ref<MaxAdsManager>(this), &MaxAdsManager::OnSdkInitialized);
    // An empty key is logged as an error, but the start goes ahead with it.
    if (maxSdkKey.empty()) Debug::LogError("MaxAdsManager: no SDK key in the build settings (max.sdkKey)");
    _max.Initialize(maxSdkKey, EnableDisableDebugsLogs::EnableDebugLogs());
    Log("Max Initializing....");
}

// Runs on the main thread, through the adapter's subscription. The check on the shared flag keeps
// a repeated report from scheduling the first loads twice.
void MaxAdsManager::OnSdkInitialized() {
    if (_maxInitialized()) return;  // a second report of the same start
    Log("Max Init Successfully");
    Shared().maxInitialized = true;
    if (isTestEnable) _max.ShowMediationDebugger();
    // The full-screen callbacks are heard whatever the switches say now: a format switched off at
    // start still loads later (the third-request rule, a switch turned on), and an ad shown unheard
    // would never clear its flags, reload, reset the ad breaks or pay the reward it stood in for.
    SubscribeFullScreen(Format::Interstitial);
    SubscribeFullScreen(Format::Rewarded);
    // With all ads removed, just the rewarded load below is scheduled. With only full-screen ads
    // removed, the banner still loads and the interstitial does not.
    if (!AdsStaticVariable::IsAllAdsRemoved()) {
        MaxBannersCallBacksRegistering();
        // The first loads are spread out at 1, 3 and 7 s after the report. The invoked methods
        // read their switches again when they run, so a change made during the wait counts.
        Invoke("InitializeBannerAds", 1.0f);
        if (!AdsStaticVariable::IsFullScreenAdsRemoved()) Invoke("InitializeInterstitialAds", 3.0f);
    }
    Invoke("InitializeRewardedAds", 7.0f);
}

void MaxAdsManager::LoadLater(void (MaxAdsManager::*load)(), float delay, AdTimeBase base) {
    // The manager may be destroyed during the wait, so the delayed call holds a Ref and tests it
    // before using the member pointer.
    Ref<MaxAdsManager> self(this);
    RunIn(
        base,
        [self, load] {
            if (self) ((*self).*load)();
        },
        delay);
}

// From the third interstitial request on, a fresh interstitial is asked for each time.
void MaxAdsManager::CountInterstitialRequest() {
    // Calls 1 and 2 raise the counter to 1 and 2 and return; call 3 makes it 3 and goes on. The
    // counter is not set back here, so later calls go on too. Clearing the requested flag is what
    // lets the load through, since Load returns at once while it is true.
    if (++_interFailCounter < 3) return;
    Shared().interRequested = false;
    LoadLater(&MaxAdsManager::LoadInterstitial, 1.0f);
}

void MaxAdsManager::RunAfterDelay(std::function<void()> action, float delayTime) {
    RunIn(AdTimeBase::Game, std::move(action), delayTime);
}

void MaxAdsManager::RunIn(AdTimeBase base, std::function<void()> action, float delayTime) {
    // A false result means the action will not run. For a reload this ends the format's cycle
    // until something else asks for a load.
    if (!AdDelay::RunAfterDelay(*this, std::move(action), delayTime, base))
        Debug::LogError("MaxAdsManager: no MainThreadDispatcher in the scene; a delayed call is dropped");
}

// ---------------------------------------------------------------- full-screen formats

void MaxAdsManager::SubscribeFullScreen(Format f) {
    // Every event hops to the main thread first; a manager gone meanwhile hears nothing.
    _max.Subscribe(f, Ref<MaxAdsManager>(this), &MaxAdsManager::OnNetworkEvent);
}

// Sends each event to its handler. The kinds are listed without a default, so a compiler can warn
// when a new kind is left out. Apart from paid events, the handlers use the manager's own unit ids
// and not the unit in the event.
void MaxAdsManager::OnNetworkEvent(Format f, const AdNetworkEvent& e) {
    switch (e.kind) {
        case AdEventKind::Loaded:
            return OnLoaded(f);
        case AdEventKind::LoadFailed:
            return OnLoadFailed(f, e.error);
        case AdEventKind::Opened:
            return OnDisplayed(f, e);
        case AdEventKind::ShowFailed:
            return OnDisplayFailed(f, e.error);
        case AdEventKind::Reward:
            return OnRewardReceived();
        case AdEventKind::Closed:
            if (f == Format::Interstitial) return OnInterstitialHidden(e.servedBy);
            return OnRewardedHidden();
        case AdEventKind::Impression:
        case AdEventKind::Clicked:
        case AdEventKind::Collapsed:
        case AdEventKind::Expanded:
            return;  // not raised for a full-screen ad of this network
        case AdEventKind::Paid:
            return OnAdRevenuePaidEvent(e.unit, PaidInfo(e));
    }
}

void MaxAdsManager::InitializeInterstitialAds() {
    using S = AdsStaticVariable;
    // These switches guard the first load. Reloads go straight to LoadInterstitial, which does not
    // read them, so turning one off later does not stop a cycle already running.
    if (S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved() || !S::IsAllInterAllow() || !S::IsMaxInterAllow() ||
        !S::IsAdsEnabled())
        return;
    SubscribeFullScreen(Format::Interstitial);
    Log(" #MAX Interstitial Ad is Loading");
    LoadInterstitial();
}

void MaxAdsManager::LoadInterstitial() { Load(Format::Interstitial); }

void MaxAdsManager::InitializeRewardedAds() {
    if (!AdsStaticVariable::IsMaxRewardedAllow()) {
        Log(" <color=red> <Korvel - Debug> Rewarded Video block from firebase id. </color>");
        return;
    }
    SubscribeFullScreen(Format::Rewarded);
    LoadRewardedAd();
}

void MaxAdsManager::LoadRewardedAd() {
    // Tested again here because reloads call this method directly. A block found at this point
    // ends the cycle: nothing is scheduled and the requested flag stays false, so a later call can
    // start it again.
    if (!AdsStaticVariable::IsMaxRewardedAllow()) {
        Log(" <color=red> <Korvel - Debug> Rewarded Video block from firebase id. </color>");
        return;
    }
    Load(Format::Rewarded);
}

void MaxAdsManager::Load(Format f) {
    const FormatTexts& t = kFormatTexts[static_cast<int>(f)];
    // A reference, so that setting it below changes the shared flag and not a copy.
    bool& requested = f == Format::Interstitial ? Shared().interRequested : Shared().rewardedRequested;
    // Also returns when an ad is loaded but not yet shown, because OnLoaded leaves the flag true.
    // This keeps one ad per format in hand.
    if (requested) return;
    requested = true;
    Log(t.loadingLog);
    // The load cycle is told of the start before the network is called, so that it is ready for
    // the result.
    Loads(f).Started(Unit(f));
    _max.Load(f, Unit(f));
}

void MaxAdsManager::OnLoaded(Format f) {
    const FormatTexts& t = kFormatTexts[static_cast<int>(f)];
    Log(t.loadedLog);
    QueueEvent(t.loadedEvent);
    Loads(f).Loaded(Unit(f));
}

// Clears the requested flag before scheduling the retry; with the flag still true, the delayed
// Load would return without loading and the cycle would stop.
void MaxAdsManager::OnLoadFailed(Format f, const std::string& error) {
    const FormatTexts& t = kFormatTexts[static_cast<int>(f)];
    QueueEvent(t.failEvent);
    Log(t.failedLog + error);
    (f == Format::Interstitial ? Shared().interRequested : Shared().rewardedRequested) = false;
    AdLoadCycle& loads = Loads(f);
    // The result is dereferenced without a test, as is retry() below. Both count on the cycle
    // having a retry policy, which the constructor gives it.
    const float delay = *loads.Failed(Unit(f), error);
    // The time base comes from the same policy as the delay. The rewarded retry goes through
    // LoadRewardedAd, so it reads the rewarded switch again.
    LoadLater(f == Format::Interstitial ? &MaxAdsManager::LoadInterstitial : &MaxAdsManager::LoadRewardedAd, delay,
              loads.retry()->policy().timeBase);
}

AdLoadCycle& MaxAdsManager::Loads(Format f) { return f == Format::Interstitial ? _interLoads : _rewardedLoads; }

const std::string& MaxAdsManager::Unit(Format f) const {
    return f == Format::Interstitial ? interstitialAdUnitId : rewardedAdUnitId;
}

void MaxAdsManager::OnDisplayed(Format f, const AdNetworkEvent& e) {
    if (f == Format::Interstitial) {
        Log(" #Max Interstitial Displayed");
        AdTrace::Record("open", kNetwork, "interstitial", interstitialAdUnitId, e.placement,
                        {{"servedBy", e.servedBy}});
    } else {
        // A rewarded ad resets the ad breaks both when it opens and when it closes; an
        // interstitial does so when it closes.
        ResetAdBreaks();
        AdTrace::Record("open", kNetwork, "rewarded", rewardedAdUnitId, e.placement, {{"servedBy", e.servedBy}});
    }
}

void MaxAdsManager::OnDisplayFailed(Format f, const std::string& error) {
    // Cleared for both formats, since a rewarded ad that fails to open or closes resets this flag
    // too.
    Shared().isInterstialAdPresent = false;
    if (f == Format::Interstitial) {
        // The game's own scale goes back to 1; freezes that panels hold stay in force.
        Time::SetTimeScale(1.0f);
        Log(" #Max Interstitial failed to display with error code: " + error);
        AdTrace::Record("show_failed", kNetwork, "interstitial", interstitialAdUnitId, "", {{"error", error}});
        Shared().interRequested = false;
        // The ad did not open, so its request is owed nothing by a later interstitial.
        const AdRequestPtr request = std::exchange(_interstitialShowing, nullptr);
        LoadLater(&MaxAdsManager::LoadInterstitial, 2.0f);
        // The outcome is reported last, once the request is out of its slot, the flag is cleared
        // and the reload is queued, so whatever it sets off finds the state settled.
        AdLinks::Outcome(request, AdOutcome::FailedToShow, AdReason::DisplayFailed);
    } else {
        Log(" #Max Rewarded ad failed to display with error code: ");
        AdTrace::Record("show_failed", kNetwork, "rewarded", rewardedAdUnitId, "", {{"error", error}});
        // Ends the show for the guard, so that a reward reported after the failure is not credited
        // to it.
        _rewardGuard.Close();
        const AdRequestPtr request = std::exchange(_rewardedShowing, nullptr);
        Shared().rewardedRequested = false;
        LoadLater(&MaxAdsManager::LoadRewardedAd, 0.5f);
        AdLinks::Outcome(request, AdOutcome::FailedToShow, AdReason::DisplayFailed);
    }
}

void MaxAdsManager::OnInterstitialHidden(const std::string& servedBy) {
    Shared().isInterstialAdPresent = false;
    Time::SetTimeScale(1.0f);  // the game's own scale; panels' freezes stay in force
    ResetAdBreaks();
    Log(" #Max Interstitial dismissed");
    // Taking the request out and emptying the slot in one step keeps this close from being
    // credited to the next interstitial.
    const AdRequestPtr request = std::exchange(_interstitialShowing, nullptr);
    // An interstitial can close with no request behind it, so the pointer is tested first. With
    // rewardOnClose set, the close itself earns the reward, as this format raises no reward event.
    const bool rewarded = request && request->rewardOnClose;
    AdTrace::Record("close", kNetwork, "interstitial", interstitialAdUnitId, rewarded ? "rewarded" : "",
                    {{"servedBy", servedBy}});
    Shared().interRequested = false;
    LoadLater(&MaxAdsManager::LoadInterstitial, 1.0f);
    RaiseCounter(PrefKeys::InterstitialAdsCount);
    // The reward is reported before the close outcome, so that the request is already marked as
    // earned by the time its ad is reported closed.
    if (rewarded) AdLinks::RewardEarned(request);
    AdLinks::OutcomeOnClose(request, AdOutcome::Shown, AdReason::Watched);
    if (!AdsStaticVariable::OnFullScreenAdClose().empty()) AdsStaticVariable::OnFullScreenAdClose().Invoke();
    // Served by "AdMob", the ad is followed by nothing here; with an empty or unlisted name the
    // app-open callback runs if one is set.
    if (!IsGoogleNetwork(servedBy) && !AdLinks::CallAppOpenAfterInter().empty())
        AdLinks::CallAppOpenAfterInter().Invoke();
}

void MaxAdsManager::OnRewardedHidden() {
    Shared().isInterstialAdPresent = false;
    _rewardGuard.Close();  // a reward that comes after this counts for nothing
    const AdRequestPtr request = std::exchange(_rewardedShowing, nullptr);
    Log(" #Max Rewarded ad dismissed");
    AdTrace::Record("close", kNetwork, "rewarded", rewardedAdUnitId, "rewarded");
    Shared().rewardedRequested = false;
    LoadLater(&MaxAdsManager::LoadRewardedAd, 0.5f);
    // The same values are passed whether or not a reward came first; an earned reward has already
    // been reported through OnRewardReceived by then.
    AdLinks::OutcomeOnClose(request, AdOutcome::Closed, AdReason::ClosedBeforeReward);
    if (!AdsStaticVariable::OnFullScreenAdClose().empty()) AdsStaticVariable::OnFullScreenAdClose().Invoke();
    ResetAdBreaks();
}

// The network may report a reward twice, or after the ad has closed: it counts once, while the
// ad is on screen.
void MaxAdsManager::OnRewardReceived() {
    // Refusal comes before the counter, the trace and the payout. If two reward events arrive
    // during one show, the first raises a count of 4 to 5 and the second returns here.
    if (!_rewardGuard.Accept(AdRewardGuard::kCurrentShow, kNetwork, "rewarded", rewardedAdUnitId)) return;
    RaiseCounter(PrefKeys::RewardedAdsCount);
    AdTrace::Record("reward", kNetwork, "rewarded", rewardedAdUnitId, "");
    // The request is used but left in its slot, because OnRewardedHidden still needs it to report
    // the close.
    AdLinks::RewardEarned(_rewardedShowing);
    Log(" #Max Rewarded ad received reward");
}

bool MaxAdsManager::IsMaxInterstitialReady() const {
    // The start-up flag is tested first, so the SDK is not asked about an ad before it has
    // reported its start.
    return _maxInitialized() && _max.IsReady(Format::Interstitial, interstitialAdUnitId);
}
bool MaxAdsManager::IsMaxRewardedReady() const {
    return _maxInitialized() && _max.IsReady(Format::Rewarded, rewardedAdUnitId);
}

// ---------------------------------------------------------------- banner

void MaxAdsManager::MaxBannersCallBacksRegistering() {
    _max.SubscribeBanner(Ref<MaxAdsManager>(this), &MaxAdsManager::OnBannerEvent);
}

void MaxAdsManager::OnBannerEvent(const AdNetworkEvent& e) {
    switch (e.kind) {
        case AdEventKind::Loaded:
            return OnBannerLoaded();
        case AdEventKind::LoadFailed:
            return OnBannerLoadFailed(e.error);
        case AdEventKind::Paid:
            return OnBannerRevenuePaid(e.unit, PaidInfo(e));
        case AdEventKind::Collapsed:
            return Log(" #Max Max banner CollapsedEvent");
        case AdEventKind::Expanded:
            return Log(" #Max Max banner ExpandedEvent");
        case AdEventKind::Opened:
        case AdEventKind::ShowFailed:
        case AdEventKind::Reward:
        case AdEventKind::Closed:
        case AdEventKind::Impression:
        case AdEventKind::Clicked:
            return;  // not raised for a banner
    }
}

void MaxAdsManager::InitializeBannerAds() {
    using S = AdsStaticVariable;
    // The requested flag is cleared by a failed load and stays true after a good one, so a loaded
    // banner is not made again. Retries pass through here as well, and a switch turned off in the
    // meantime ends them.
    if (S::IsAllAdsRemoved() || !S::IsBannerAllow() || !S::IsAdsEnabled() || !S::IsMaxBannerAllow() ||
        IsMaxBannerRequested())
        return;
    // No separate load call follows: creating the banner starts its load, which is why the cycle
    // is marked as started here.
    _max.CreateBanner(bannerAdUnitId, maxBannerPosition);
    Shared().bannerRequested = true;
    _bannerLoads.Started(bannerAdUnitId);
}

void MaxAdsManager::ShowBanner() {
    using S = AdsStaticVariable;
    // A call that fails one of these tests is dropped and not remembered, so the caller has to ask
    // again once the network is back or the SDK has started.
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || !S::IsBannerAllow() || !S::IsAdsEnabled() ||
        !S::IsMaxBannerAllow() || !_maxInitialized())
        return;
    _max.ShowBanner(bannerAdUnitId);
    Log(" #MAX ShowMaxBanner");
}

// Tests no switches, so a banner already on screen can be hidden after its switch has been turned
// off.
void MaxAdsManager::HideBanner() {
    _max.HideBanner(bannerAdUnitId);
    Log(" #MAX _HideMaxBanner");
}

void MaxAdsManager::OnBannerLoaded() {
    QueueEvent("Max_Baner_Loaded");
    _bannerLoads.Loaded(bannerAdUnitId);
    // A loaded and a failed banner both lead to AdmobManager::ShowBanner, which therefore runs
    // once this network's result is known and recorded.
    AdmobManager::ShowBanner();
    Log(" #Max Max banner is loaded");
}

void MaxAdsManager::OnBannerLoadFailed(const std::string& error) {
    QueueEvent("Max_Baner_Fail");
    // Must be false before the retry runs, or InitializeBannerAds would return at its requested
    // test.
    Shared().bannerRequested = false;
    const float delay = *_bannerLoads.Failed(bannerAdUnitId, error);
    LoadLater(&MaxAdsManager::InitializeBannerAds, delay, _bannerLoads.retry()->policy().timeBase);
    AdmobManager::ShowBanner();
    Log(" #Max Max banner is failed");
}

void MaxAdsManager::OnBannerRevenuePaid(const std::string& unit, const MaxAdInfo& info) {
    // With the switch off, neither analytics service hears of the banner's revenue; the block is
    // just logged.
    if (AdsStaticVariable::IsBannerPaidEventAllow())
        OnAdRevenuePaidEvent(unit, info);
    else
        Log(" Max Banner Paid Event Blocked: ");
}

void MaxAdsManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const MaxAdInfo& impressionData) {
    const double revenue = impressionData.Revenue;  // US dollars
    char buf[32];
    // to_chars adds no terminating zero, so the text is bounded by the returned end. The shortest
    // exact form of a double takes at most 24 characters and fits the buffer.
    auto end = std::to_chars(buf, buf + sizeof buf, revenue).ptr;
    AdLinks::DebugLogs(" #Max mediation Network: " + impressionData.NetworkName);
    ImpressionAttributes i;
    i.adNetworkPlatform = impressionData.NetworkName;
    i.mediationPlatform = "Max";
    i.adNetworkADID = adUnitId;
    // eCPM is revenue per thousand impressions: an impression that paid 0.002 dollars is reported
    // as 2.
    i.ecpm = revenue * 1000;
    i.currencyType = "USD";
    BrimCode::SolarEnginAnalytic::SolarScript::ReportImpression(i);
    AdLinks::DebugLogs(" #Max revenue: " + std::string(buf, end));
    // The report above goes out regardless. Before Firebase is ready, its two events are skipped
    // for this impression and not kept for later.
    if (!Analytics::AnalyticsReadiness::FirebaseInitialized()) return;
    // The serving network's name comes from outside: cut where the service would refuse it.
    const AnalyticsParameters params = BrimCode::Analytics::AnalyticsNames::ForFirebase(
        AnalyticsParameters{{"ad_platform", "AppLovin"},
                            {"ad_source", impressionData.NetworkName},
                            {"ad_unit_name", impressionData.AdUnitIdentifier},
                            {"ad_format", impressionData.AdFormat},
                            {"value", revenue},
                            {"currency", "USD"}});
    FirebaseAnalytics& fa = ServiceHub::Get().firebaseAnalytics();
    // The same parameters go out under two event names, so adding up the value of both would count
    // the revenue twice.
    fa.LogEvent("ad_impression", params);
    fa.LogEvent("paid_ad_impression", params);
}

}  // namespace BrimCode::AdsManager
