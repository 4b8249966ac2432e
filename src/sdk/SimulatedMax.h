// The simulator of the mediation network. Each fill is served by one of the configured networks,
// picked by weight with the seeded generator, and pays its format's revenue per impression.
// Events are raised on the main thread, unless the faults say otherwise: it takes the same
// faults as the first network's simulator (AdmobFaults: no fill, load latency, show failure,
// reward twice, never or after the close, close before the reward, events off the main thread),
// and one format's or unit's faults over them (AdFaultScopes).
// A shown full-screen ad is the same screen as the first network's (SimulatedAdScreen), with the
// serving network's name on it.
//
// It keeps the network SDK's contracts for full-screen ads (the show rules in SimulatedMax.cpp):
// a loaded ad shows once (a second show without a new load fails "ad reused"), nothing shows
// while the application is in the background ("app not in foreground") or over a full-screen
// ad already on screen, and an ad shown past its validity (per format, validitySeconds) still
// shows but pays nothing. Every impression and refused show goes to the trace as kind "ad_sdk"
// (sdk "max"; an impression carries "stale").
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>

#include "sdk/AdFaultScopes.h"
#include "sdk/Delivery.h"
#include "sdk/MaxSdk.h"
#include "sdk/ServiceSettings.h"
#include "sdk/SimulatedBannerScreen.h"

namespace sdk {

class ServiceHub;

class SimulatedMax final : public MaxSdk {
public:
    SimulatedMax(ServiceHub& hub, const MaxSimulation& sim, std::uint64_t seed);

    void SetSdkKey(const std::string& key) override;
    void SetVerboseLogging(bool on) override;
    void InitializeSdk() override;
    bool IsInitialized() const override;
    void LoadInterstitial(const std::string& unitId) override;
    bool IsInterstitialReady(const std::string& unitId) const override;
    void ShowInterstitial(const std::string& unitId, const std::string& placement) override;
    void LoadRewardedAd(const std::string& unitId) override;
    bool IsRewardedAdReady(const std::string& unitId) const override;
    void ShowRewardedAd(const std::string& unitId, const std::string& placement) override;
    void CreateBanner(const std::string& unitId, MaxBannerPosition position) override;
    void SetBannerExtraParameter(const std::string& unitId, const std::string& key, const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& unitId, MaxColor color) override;
    void ShowBanner(const std::string& unitId) override;
    void HideBanner(const std::string& unitId) override;
    void DestroyBanner(const std::string& unitId) override;
    void ShowMediationDebugger() override;

    // Inspection.
    bool sdkKeySet() const;
    bool BannerVisible(const std::string& unitId) const;
    std::string BannerExtraParameter(const std::string& unitId, const std::string& key) const;
    bool mediationDebuggerShown() const;
    bool fullScreenAdOnScreen() const;
    void SetFormat(const std::string& format, const AdFormatSimulation& f);
    AdFormatSimulation Format(const std::string& format) const;
    void SetNetworks(std::vector<ServingNetwork> networks);
    // The serving network of the unit's banner.
    std::string BannerNetwork(const std::string& unitId) const;
    // Appends the banners on screen now (loaded and shown), for the banner screen; allocates
    // nothing once `out` has room.
    void ShownBanners(std::vector<BannerOnScreen>& out) const;
    // The simulator's version, in the inspector's dumps: raised whenever the same settings and
    // seed make it behave differently.
    static const char* Version() { return "1.0.0"; }
    // Faults on purpose (see AdmobFaults); any thread. faults() are the network's own; a
    // format's ("interstitial", "rewarded") or a unit's go over them (faultScopes()).
    AdmobFaults faults() const;
    void SetFaults(const AdmobFaults& f);
    AdFaultScopes& faultScopes() { return scopes_; }
    const AdFaultScopes& faultScopes() const { return scopes_; }
    // What a load or show of `format` on `unitId` follows.
    AdmobFaults FaultsFor(const std::string& format, const std::string& unitId) const;
    // Main thread: one scenario key with its JSON value: "closeNow", "watchToEnd", "servedBy" (a
    // network name: it serves every fill from now on), "faults" (an object of AdmobFaults keys)
    // or one AdmobFaults key on its own. Returns an error text, empty when applied.
    std::string Script(const std::string& key, const std::string& jsonValue);

private:
    struct BannerState {
        MaxBannerPosition position = MaxBannerPosition::TopCenter;
        std::uint64_t generation = 0;  // which creation of the unit's banner this is
        std::string network;
        bool loaded = false;
        bool visible = false;
        std::map<std::string, std::string> extras;
        MaxColor background;
    };
    struct LoadedAd {
        MaxAdInfo info;
        double loadedAt = 0;  // engine real time
    };
    bool Chance(double rate);
    Delivery delivery() const;
    static Delivery DeliveryFor(const AdmobFaults& f);
    void Raise(double delaySeconds, std::function<void()> fn);
    void Raise(const AdmobFaults& f, double delaySeconds, std::function<void()> fn);
    std::string PickNetwork();
    void Load(MaxFullScreenEvents& ev, const char* format, const char* formatName, const std::string& unitId);
    void Show(MaxFullScreenEvents& ev, const char* format, const char* formatName, const std::string& unitId,
              const std::string& placement, bool rewarded);

    ServiceHub& hub_;
    MaxSimulation sim_;
    AdFaultScopes scopes_;
    mutable std::mutex m_;
    std::mt19937_64 rng_;
    bool keySet_ = false;
    bool initialized_ = false;
    bool debugger_ = false;
    std::map<std::string, LoadedAd> ready_;  // by unit id
    std::uint64_t bannerGeneration_ = 0;
    std::set<std::string> shown_;  // units whose last loaded ad was shown, none loaded since
    bool onScreen_ = false;        // a full-screen ad of this network is showing
    std::map<std::string, BannerState> banners_;
};

}  // namespace sdk
