// The simulator of the first ad network and its consent step. Fill, latency, show failures,
// revenue and watch time per format come from the simulation settings; the seeded generator
// makes every run repeat. A shown full-screen ad opens, records its impression and paid value at
// once, and closes after its watch time (real time), a rewarded one earning its reward first.
#pragma once

#include <memory>
#include <mutex>
#include <random>

#include "sdk/AdmobSdk.h"
#include "sdk/Delivery.h"
#include "sdk/ServiceSettings.h"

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
    void SetAppState(AppState s);  // main thread: raises the app-state notifier
    void SetFormat(const std::string& format, const AdFormatSimulation& f);
    int initializeCalls() const;
    RequestConfiguration requestConfiguration() const;
    bool raiseOnMainThread() const;

    // Used by the ad objects.
    Delivery delivery() const;
    ServiceHub& hub() { return hub_; }
    bool Chance(double rate);
    AdFormatSimulation Format(const std::string& name) const;
    void SetConsentStatus(ConsentStatus s);

private:
    ServiceHub& hub_;
    AdmobSimulation sim_;
    mutable std::mutex m_;
    std::mt19937_64 rng_;
    bool onMain_ = false;
    int initCalls_ = 0;
    RequestConfiguration requestConfig_;
    ConsentStatus consent_;
};

}  // namespace sdk
