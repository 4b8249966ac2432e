// The first ad network with its consent step. Full-screen formats (interstitial, rewarded,
// rewarded interstitial, app-open) load with (ad, error) and offer can-show, show and destroy,
// with opened, impression, paid, clicked, closed, failed-to-show and reward events; banner views
// have a size and position, load, show, hide, destroy and their events; the app-state notifier
// reports foreground and background. Initialisation completes on the network's own thread; ad
// events arrive there too unless SetRaiseAdEventsOnMainThread(true) was called.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ServiceEvent.h"

namespace sdk {

struct AdError {
    int code = 0;
    std::string message;
    std::string GetMessage() const { return message; }
    std::string ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }
};

// A paid event: value in micros of the currency.
struct AdValue {
    std::int64_t Value = 0;
    std::string CurrencyCode;
    int Precision = 0;
};

struct AdReward {
    std::string Type;
    double Amount = 0;
};

struct AdRequest {
    std::map<std::string, std::string> extras;
};

struct RequestConfiguration {
    std::vector<std::string> TestDeviceIds;
};

struct InitializationStatus {
    std::map<std::string, bool> adapters;
};

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* ToString(AdFormat f);

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat format() const = 0;
    virtual const std::string& unitId() const = 0;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    // Rewarded formats: `onReward` runs when the viewer earns the reward.
    virtual void Show(std::function<void(AdReward)> onReward) = 0;
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;

    ServiceEvent<AdValue> OnAdPaid;
    ServiceEvent<> OnAdImpressionRecorded;
    ServiceEvent<> OnAdClicked;
    ServiceEvent<> OnAdFullScreenContentOpened;
    ServiceEvent<> OnAdFullScreenContentClosed;
    ServiceEvent<AdError> OnAdFullScreenContentFailed;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    int width = 320;  // density-independent pixels; FullWidth for the whole screen
    int height = 50;
    bool adaptive = false;
    static constexpr int FullWidth = -1;
    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize LandscapeAnchoredAdaptive(int width) { return {width, 0, true}; }
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsLoaded() const = 0;
    virtual AdPosition position() const = 0;
    virtual AdSize size() const = 0;
    virtual const std::string& unitId() const = 0;

    ServiceEvent<> OnBannerAdLoaded;
    ServiceEvent<AdError> OnBannerAdLoadFailed;
    ServiceEvent<AdValue> OnAdPaid;
    ServiceEvent<> OnAdImpressionRecorded;
    ServiceEvent<> OnAdClicked;
    ServiceEvent<> OnAdFullScreenContentOpened;
    ServiceEvent<> OnAdFullScreenContentClosed;
};

enum class AppState { Foreground, Background };
const char* ToString(AppState s);

// Consent step.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class DebugGeography { Disabled, EEA, NotEEA };
struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> TestDeviceHashedIds;
};
struct FormError {
    int ErrorCode = 0;
    std::string Message;
};
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    virtual void Show(std::function<void(std::optional<FormError>)> onDismissed) = 0;
};

class AdmobSdk {
public:
    virtual ~AdmobSdk() = default;
    virtual void Initialize(std::function<void(InitializationStatus)> onComplete) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& config) = 0;
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    virtual void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                      std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> onLoaded) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;

    // App-state notifier (foreground / background), raised on the main thread.
    ServiceEvent<AppState> AppStateChanged;

    // Consent step.
    virtual void ConsentUpdate(const ConsentRequestParameters& params,
                               std::function<void(std::optional<FormError>)> onUpdated) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadConsentForm(
        std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) = 0;
};

}  // namespace sdk
