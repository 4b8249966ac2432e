// The simulator of the attribution service. Initialisation answers the configured code after its
// latency and then the configured attribution result, both on the service hub's worker thread.
// Every call and both callbacks are recorded in the analytics sink; the application key is not.
#pragma once

#include <mutex>

#include "sdk/ServiceSettings.h"
#include "sdk/SolarEngineSdk.h"

namespace sdk {

using namespace engine;

class ServiceHub;

class SimulatedSolarEngine final : public SolarEngineSdk {
public:
    // The simulator's version, in the inspector's dumps: raised whenever the same settings and
    // seed make it behave differently.
    static const char* Version() { return "1.0.0"; }
    SimulatedSolarEngine(ServiceHub& hub, const SolarEngineSimulation& sim) : hub_(hub), sim_(sim) {}
    void PreInitSeSDK(const std::string& appKey) override;
    void Initialize(const std::string& appKey, const SEConfig& config) override;
    void TrackAdImpression(const ImpressionAttributes& impression) override;
    void TrackCustomEvent(const std::string& eventName, const AnalyticsParameters& properties) override;
    void EventStart(const std::string& timerEventName) override;

    // Scripting: sends one more attribution result now (on the worker thread).
    void DeliverAttribution(int code, std::optional<SEAttribution> attribution);
    bool initialized() const;
    const SEConfig& lastConfig() const { return config_; }

private:
    ServiceHub& hub_;
    SolarEngineSimulation sim_;
    mutable std::mutex m_;
    SEConfig config_;
    bool preInitialized_ = false;
    bool initialized_ = false;
};

}  // namespace sdk
