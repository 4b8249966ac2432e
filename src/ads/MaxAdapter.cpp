/*
 * Turns calls made by format and unit into the SDK's separate interstitial, rewarded and banner
 * calls, and its callbacks into AdNetworkEvent values. The Listen methods add handlers to the
 * SDK's events; these build an event through Of, Failure or Paid and pass it to the sink, which
 * the header's templates have wrapped to reach the owner on the main thread. A flag for the
 * start-up report, the banner and each full-screen format keeps handlers from being added twice by
 * one adapter. Subscribe before starting or loading, so that the resulting event finds its
 * handler.
 */
#include "ads/MaxAdapter.h"

#include "sdk/ServiceHub.h"

namespace BrimCode::AdsManager {

using namespace sdk;

namespace {

MaxSdk& Sdk() { return ServiceHub::Get().max(); }

// The network's code for a load that found no connection; any other failed load found nothing to
// serve.
constexpr int kNoNetworkCode = -1009;

AdNetworkEvent Of(AdEventKind kind, const std::string& unit, const MaxAdInfo& info) {
    AdNetworkEvent e;
    e.kind = kind;
    e.unit = unit;
    e.servedBy = info.NetworkName;
    e.placement = info.Placement;
    return e;
}

// A failure carries no serving network or placement; those fields keep their defaults, and the
// text of the error goes along for logs and traces.
AdNetworkEvent Failure(AdEventKind kind, const std::string& unit, const MaxErrorInfo& error, AdReason reason) {
    AdNetworkEvent e;
    e.kind = kind;
    e.unit = unit;
    e.reason = reason;
    e.error = error.ToString();
    return e;
}

// Adds the money fields to what Of fills in. The unit comes from the callback's argument while
// adUnitName comes from the ad information, and the currency is fixed here, not read from the SDK.
AdNetworkEvent Paid(const std::string& unit, const MaxAdInfo& info) {
    AdNetworkEvent e = Of(AdEventKind::Paid, unit, info);
    e.revenue = info.Revenue;
    e.currency = "USD";
    e.adUnitName = info.AdUnitIdentifier;
    e.adFormat = info.AdFormat;
    return e;
}

AdReason LoadFailureReason(const MaxErrorInfo& error) {
    return error.Code == kNoNetworkCode ? AdReason::NoNetwork : AdReason::NothingReady;
}

}  // namespace

void MaxAdapter::Initialize(const std::string& sdkKey, bool verboseLogging) {
    MaxSdk& sdk = Sdk();
    sdk.SetVerboseLogging(verboseLogging);
    sdk.SetSdkKey(sdkKey);
    // Starting comes last so that the key and the logging choice are already in place when the SDK
    // begins its work.
    sdk.InitializeSdk();
}

void MaxAdapter::ShowMediationDebugger() { Sdk().ShowMediationDebugger(); }

void MaxAdapter::ListenInitialized(std::function<void()> sink) {
    // A later sink is dropped, not swapped in: the first owner stays the one that hears the
    // report.
    if (_initSubscribed) return;
    _initSubscribed = true;
    Sdk().OnSdkInitializedEvent.Add([sink = std::move(sink)](MaxSdkConfiguration) { sink(); });
}

void MaxAdapter::CreateBanner(const std::string& unit, MaxBannerPosition position) {
    MaxSdk& sdk = Sdk();
    // A retry after a failed load comes through here again with the same unit, so the earlier
    // banner is removed before a new one is made. The parameter and colour below apply to the
    // banner just created and must follow it.
    sdk.DestroyBanner(unit);
    sdk.CreateBanner(unit, position);
    sdk.SetBannerExtraParameter(unit, "adaptive_banner", "true");
    sdk.SetBannerBackgroundColor(unit, MaxColor{0, 0, 0, 1});
}

void MaxAdapter::ShowBanner(const std::string& unit) { Sdk().ShowBanner(unit); }

void MaxAdapter::HideBanner(const std::string& unit) { Sdk().HideBanner(unit); }

void MaxAdapter::ListenBanner(Sink sink) {
    if (_bannerSubscribed) return;
    _bannerSubscribed = true;
    MaxBannerEvents& ev = Sdk().Banner;
    // The sink is copied into each handler because the handlers outlive this call.
    ev.OnAdLoadedEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Of(AdEventKind::Loaded, unit, info)); });
    ev.OnAdLoadFailedEvent.Add([sink](std::string unit, MaxErrorInfo error) {
        sink(Failure(AdEventKind::LoadFailed, unit, error, LoadFailureReason(error)));
    });
    ev.OnAdRevenuePaidEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Paid(unit, info)); });
    ev.OnAdCollapsedEvent.Add(
        [sink](std::string unit, MaxAdInfo info) { sink(Of(AdEventKind::Collapsed, unit, info)); });
    ev.OnAdExpandedEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Of(AdEventKind::Expanded, unit, info)); });
}

void MaxAdapter::Load(Format f, const std::string& unit) {
    if (f == Format::Interstitial)
        Sdk().LoadInterstitial(unit);
    else
        Sdk().LoadRewardedAd(unit);
}

bool MaxAdapter::IsReady(Format f, const std::string& unit) const {
    return f == Format::Interstitial ? Sdk().IsInterstitialReady(unit) : Sdk().IsRewardedAdReady(unit);
}

void MaxAdapter::Show(Format f, const std::string& unit, const std::string& placement) {
    if (f == Format::Interstitial)
        Sdk().ShowInterstitial(unit, placement);
    else
        Sdk().ShowRewardedAd(unit, placement);
}

void MaxAdapter::Listen(Format f, Sink sink) {
    // The format is the index into _subscribed, Interstitial 0 and Rewarded 1. A third format
    // would need a longer array, and the two-way choices in this class would treat it as rewarded.
    const int i = static_cast<int>(f);
    if (_subscribed[i]) return;
    _subscribed[i] = true;
    MaxFullScreenEvents& ev = f == Format::Interstitial ? Sdk().Interstitial : Sdk().Rewarded;
    ev.OnAdLoadedEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Of(AdEventKind::Loaded, unit, info)); });
    ev.OnAdLoadFailedEvent.Add([sink](std::string unit, MaxErrorInfo error) {
        sink(Failure(AdEventKind::LoadFailed, unit, error, LoadFailureReason(error)));
    });
    ev.OnAdDisplayFailedEvent.Add([sink](std::string unit, MaxErrorInfo error, MaxAdInfo) {
        sink(Failure(AdEventKind::ShowFailed, unit, error, AdReason::DisplayFailed));
    });
    ev.OnAdDisplayedEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Of(AdEventKind::Opened, unit, info)); });
    ev.OnAdRevenuePaidEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Paid(unit, info)); });
    // The serving network travels with Closed because the manager decides by it whether an
    // app-open ad may follow an interstitial.
    ev.OnAdHiddenEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Of(AdEventKind::Closed, unit, info)); });
    if (f == Format::Rewarded) {
        // Clicks are not passed to the sink, so the owner gets no Clicked event from here.
        ev.OnAdClickedEvent.Add([](std::string, MaxAdInfo) {});
        // The SDK's reward value is dropped: the owner learns that a reward was earned, not its
        // amount.
        ev.OnAdReceivedRewardEvent.Add(
            [sink](std::string unit, MaxReward, MaxAdInfo info) { sink(Of(AdEventKind::Reward, unit, info)); });
    }
}

}  // namespace BrimCode::AdsManager
