// The mediation network: SDK key, initialisation event, per-unit load, ready and show with a
// placement, ad information (serving network name, revenue, unit id, format), banners with extra
// parameters and background colour, and the mediation debugger. Events are raised on the main
// thread.
#pragma once

#include <string>

#include "sdk/ServiceEvent.h"

namespace sdk {

// Declares the calls and events through which the game drives a mediation network; an
// implementation supplies the calls and raises the events. Load and show calls return nothing, so
// loads, displays, failures and rewards are reported through the ServiceEvent members, which carry
// the plain structs declared here. Interstitial and rewarded ads share one type of event set,
// while banners have their own.
struct MaxAdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;     // "INTER", "REWARDED", "BANNER"
    std::string NetworkName;  // the network that served the ad
    std::string Placement;
    double Revenue = 0;  // US dollars
};

struct MaxErrorInfo {
    int Code = 0;
    std::string Message;
    std::string ToString() const { return "Code: " + std::to_string(Code) + ", Message: " + Message; }
};

struct MaxReward {
    std::string Label;
    int Amount = 0;
};

struct MaxSdkConfiguration {
    bool IsSuccessfullyInitialized = false;
};

enum class MaxBannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

struct MaxColor {
    float r = 0, g = 0, b = 0, a = 1;
};

struct MaxFullScreenEvents {
    ServiceEvent<std::string, MaxAdInfo> OnAdLoadedEvent;
    // A failed load carries the error alone, as there is no ad to describe; a failed display
    // carries both.
    ServiceEvent<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
    ServiceEvent<std::string, MaxErrorInfo, MaxAdInfo> OnAdDisplayFailedEvent;
    ServiceEvent<std::string, MaxAdInfo> OnAdDisplayedEvent;
    ServiceEvent<std::string, MaxAdInfo> OnAdClickedEvent;
    ServiceEvent<std::string, MaxAdInfo> OnAdHiddenEvent;
    ServiceEvent<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
    ServiceEvent<std::string, MaxReward, MaxAdInfo> OnAdReceivedRewardEvent;  // rewarded only
};

struct MaxBannerEvents {
    ServiceEvent<std::string, MaxAdInfo> OnAdLoadedEvent;
    ServiceEvent<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
    ServiceEvent<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
    ServiceEvent<std::string, MaxAdInfo> OnAdCollapsedEvent;
    ServiceEvent<std::string, MaxAdInfo> OnAdExpandedEvent;
};

// The events are members that hold a mutex, so an implementation cannot be copied and its
// listeners die with it. After ServiceHub::Configure has rebuilt the simulated services, listeners
// have to be added again to the new object.
class MaxSdk {
public:
    virtual ~MaxSdk() = default;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetVerboseLogging(bool on) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual bool IsInterstitialReady(const std::string& unitId) const = 0;
    // Default arguments follow the static type, so a call through MaxSdk that omits the placement
    // passes the default declared here, whatever an override declares.
    virtual void ShowInterstitial(const std::string& unitId, const std::string& placement = "") = 0;
    virtual void LoadRewardedAd(const std::string& unitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& unitId) const = 0;
    virtual void ShowRewardedAd(const std::string& unitId, const std::string& placement = "") = 0;

    virtual void CreateBanner(const std::string& unitId, MaxBannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unitId, MaxColor color) = 0;
    virtual void ShowBanner(const std::string& unitId) = 0;
    virtual void HideBanner(const std::string& unitId) = 0;
    virtual void DestroyBanner(const std::string& unitId) = 0;
    virtual void ShowMediationDebugger() = 0;

    // Each listener gets its own copy of the arguments. Invoke walks a copied list, so a listener
    // may add or remove listeners while it runs; one removed during a round can still be called in
    // that round.
    ServiceEvent<MaxSdkConfiguration> OnSdkInitializedEvent;
    MaxFullScreenEvents Interstitial;
    MaxFullScreenEvents Rewarded;
    MaxBannerEvents Banner;
};

}  // namespace sdk
