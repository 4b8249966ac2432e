// The simulator of the first ad network and its consent step. Fill, latency, show failures,
// revenue and watch time per format come from the simulation settings; the seeded generator
// makes every run repeat. A shown full-screen ad opens, records its impression and paid value at
// once, and is a screen (SimulatedAdScreen) until its watch time (real time) is over or the
// player closes it; a rewarded one watched to the end earns its reward. The faults of the
// settings (AdmobFaults), and those of one format or unit over them (AdFaultScopes, looked up at
// each load and show), make it misbehave on purpose, repeatably.
//
// It keeps the SDK's show contracts (the show rules in SimulatedAdmob.cpp): an ad object shows
// once (a second show fails "ad reused"), nothing shows while the application is in the
// background ("app not in foreground") or over a full-screen ad of either network, and an ad
// shown past its format's validity (validitySeconds; app-open four hours) still shows but pays
// nothing. Impressions and refused shows go to the trace as kind "ad_sdk" (sdk "admob").
#pragma once

#include <memory>
#include <mutex>
#include <random>

#include "sdk/AdFaultScopes.h"
#include "sdk/AdmobSdk.h"
#include "sdk/Delivery.h"
#include "sdk/ServiceSettings.h"
#include "sdk/SimulatedBannerScreen.h"

namespace sdk {

class ServiceHub;

class SimulatedAdmob final : public AdmobSdk {
public:
    SimulatedAdmob(ServiceHub& hub, const AdmobSimulation& sim, std::uint64_t seed);

    void Initialize(std::function<void(InitializationStatus)> onComplete) override;
    void SetRequestConfiguration(const RequestConfiguration& config) override;
    void SetiOSAppPauseOnBackground(bool pause) override;
    void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
    void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
              std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> onLoaded) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) override;

    void ConsentUpdate(const ConsentRequestParameters& params,
                       std::function<void(std::optional<FormError>)> onUpdated) override;
    ConsentStatus GetConsentStatus() const override;
    bool IsConsentFormAvailable() const override;
    void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) override;

    // Scripting and inspection.
    // Appends the banner views on screen now (loaded, shown, not destroyed), for the banner
    // screen; allocates nothing once `out` has room.
    void ShownBanners(std::vector<BannerOnScreen>& out) const;
    void SetAppState(AppState s);  // main thread: raises the app-state notifier
    void SetFormat(const std::string& format, const AdFormatSimulation& f);
    int initializeCalls() const;
    RequestConfiguration requestConfiguration() const;
    bool raiseOnMainThread() const;

    // Used by the ad objects.
    Delivery delivery() const;
    Delivery DeliveryFor(const AdmobFaults& f) const;
    ServiceHub& hub() { return hub_; }
    bool Chance(double rate);
    // A draw from the stream of one format ("interstitial", "appOpen", "banner", ...): each
    // format has a generator of its own, seeded from the run's seed and the format's name, so
    // adding loads of one format leaves the outcomes of the others as they were.
    bool Chance(const std::string& stream, double rate);
    AdFormatSimulation Format(const std::string& name) const;
    void SetConsentStatus(ConsentStatus s);
    // A consent form was shown and answered: the error of a failing form, else none.
    std::optional<FormError> ConsentFormShown();
    int consentFormLoads() const;
    ConsentRequestParameters consentRequest() const;  // the last update's parameters
    int consentFormShows() const;

    // The simulator's version, in the inspector's dumps: raised whenever the same settings and
    // seed make it behave differently.
    static const char* Version() { return "1.0.0"; }

    // Faults on purpose (see AdmobFaults); any thread. faults() are the network's own; a
    // format's or a unit's go over them (faultScopes(); formats by the names of ToString).
    AdmobFaults faults() const;
    void SetFaults(const AdmobFaults& f);
    AdFaultScopes& faultScopes() { return scopes_; }
    const AdFaultScopes& faultScopes() const { return scopes_; }
    // What a load or show of `format` on `unitId` follows.
    AdmobFaults FaultsFor(const std::string& format, const std::string& unitId) const;
    double rewardHoldSeconds() const;
    // Any thread: raises an ad event where the network raises them (see delivery()); the second
    // form where it raises those of an ad that follows the faults `f`.
    void Raise(std::function<void()> fn);
    void Raise(const AdmobFaults& f, std::function<void()> fn);
    // Main thread: the full-screen ad on screen now is closed at once (the player's close
    // button) or watched to its end. False when no ad is on screen.
    bool CloseShownAd();
    bool WatchShownAdToEnd();
    // Main thread: one scenario key with its JSON value: "closeNow", "watchToEnd", "faults"
    // (an object of AdmobFaults keys), or one AdmobFaults key on its own ("noFill", "loadLatency",
    // "failToShow", "closeEarly", "reward", "callbacksOffMainThread"). Returns an error text,
    // empty when applied.
    std::string Script(const std::string& key, const std::string& jsonValue);

private:
    ServiceHub& hub_;
    AdmobSimulation sim_;
    AdFaultScopes scopes_;
    mutable std::mutex m_;
    std::uint64_t seed_;
    std::mt19937_64 rng_;
    std::map<std::string, std::mt19937_64> streams_;
    bool onMain_ = false;
    int initCalls_ = 0;
    RequestConfiguration requestConfig_;
    ConsentStatus consent_;
    int requiredShowsLeft_ = 1;
    int formLoads_ = 0;
    ConsentRequestParameters consentRequest_;
    int formShows_ = 0;
    std::vector<std::weak_ptr<BannerView>> bannerViews_;
};

}  // namespace sdk
