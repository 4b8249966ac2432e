#include "ads/MaxAdapter.h"

#include "sdk/MaxSdk.h"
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

AdNetworkEvent Failure(AdEventKind kind, const std::string& unit, const MaxErrorInfo& error, AdReason reason) {
    AdNetworkEvent e;
    e.kind = kind;
    e.unit = unit;
    e.reason = reason;
    e.error = error.ToString();
    return e;
}

AdNetworkEvent Paid(const std::string& unit, const MaxAdInfo& info) {
    AdNetworkEvent e = Of(AdEventKind::Paid, unit, info);
    e.revenue = info.Revenue;
    e.currency = "USD";
    e.adUnitName = info.AdUnitIdentifier;
    e.adFormat = info.AdFormat;
    return e;
}

}  // namespace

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
    const int i = static_cast<int>(f);
    if (_subscribed[i]) return;
    _subscribed[i] = true;
    MaxFullScreenEvents& ev = f == Format::Interstitial ? Sdk().Interstitial : Sdk().Rewarded;
    ev.OnAdLoadedEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Of(AdEventKind::Loaded, unit, info)); });
    ev.OnAdLoadFailedEvent.Add([sink](std::string unit, MaxErrorInfo error) {
        const AdReason reason = error.Code == kNoNetworkCode ? AdReason::NoNetwork : AdReason::NothingReady;
        sink(Failure(AdEventKind::LoadFailed, unit, error, reason));
    });
    ev.OnAdDisplayFailedEvent.Add([sink](std::string unit, MaxErrorInfo error, MaxAdInfo) {
        sink(Failure(AdEventKind::ShowFailed, unit, error, AdReason::DisplayFailed));
    });
    ev.OnAdDisplayedEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Of(AdEventKind::Opened, unit, info)); });
    ev.OnAdRevenuePaidEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Paid(unit, info)); });
    ev.OnAdHiddenEvent.Add([sink](std::string unit, MaxAdInfo info) { sink(Of(AdEventKind::Closed, unit, info)); });
    if (f == Format::Rewarded) {
        ev.OnAdClickedEvent.Add([](std::string, MaxAdInfo) {});
        ev.OnAdReceivedRewardEvent.Add(
            [sink](std::string unit, MaxReward, MaxAdInfo info) { sink(Of(AdEventKind::Reward, unit, info)); });
    }
}

}  // namespace BrimCode::AdsManager
