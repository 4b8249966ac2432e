/*
 * Records each call in the hub's analytics and plays back the configured initialisation and
 * attribution answers through callbacks. Initialize stores the configuration, then schedules two
 * worker-thread deliveries: the initialisation code, and later the attribution result by way of
 * DeliverAttribution. The mutex covers the stored configuration and flags where these methods use
 * them, and it is released before analytics are recorded or callbacks run.
 */
#include "sdk/SimulatedSolarEngine.h"

#include "platform/core/Debug.h"
#include "sdk/ServiceHub.h"

namespace sdk {

using namespace engine;

void SimulatedSolarEngine::PreInitSeSDK(const std::string& appKey) {
    {
        std::lock_guard<std::mutex> lock(m_);
        preInitialized_ = true;
    }
    // Only whether a key was given is recorded, never the key itself.
    hub_.RecordAnalytics("solarengine", "preinit", "", {{"appKeySet", !appKey.empty()}});
}

void SimulatedSolarEngine::Initialize(const std::string& appKey, const SEConfig& config) {
    {
        std::lock_guard<std::mutex> lock(m_);
        config_ = config;
        initialized_ = true;
        if (!preInitialized_)
            hub_.PostMain([] { Debug::LogWarning("SolarEngine: initialised without pre-initialisation"); });
    }
    hub_.RecordAnalytics("solarengine", "initialize", "",
                         {{"appKeySet", !appKey.empty()},
                          {"isDebugModel", config.isDebugModel},
                          {"logEnabled", config.logEnabled},
                          {"isGDPRArea", config.isGDPRArea}});
    // The code and the callback are copied into the delivery, so a later Initialize does not
    // change what this one reports.
    int initCode = sim_.initCode;
    SEInitCallback onInit = config.initCompletedCallback;
    hub_.Schedule(sim_.initLatency, Delivery::WorkerThread, [this, initCode, onInit] {
        hub_.RecordAnalytics("solarengine", "init_callback", "", {{"code", static_cast<std::int64_t>(initCode)}});
        if (onInit) onInit(initCode);
    });
    // Stays empty when no attribution is configured, which the callback receives as an absent
    // dictionary rather than an empty one.
    std::optional<SEAttribution> attribution;
    if (sim_.attributionPresent) attribution = sim_.attribution;
    int code = sim_.attributionCode;
    // Both delays count from this call: with a latency of 0.2 and an attribution delay of 0.5, the
    // attribution is due after 0.7.
    hub_.Schedule(sim_.initLatency + sim_.attributionDelay, Delivery::WorkerThread,
                  [this, code, attribution] { DeliverAttribution(code, attribution); });
}

void SimulatedSolarEngine::DeliverAttribution(int code, std::optional<SEAttribution> attribution) {
    SEAttributionCallback cb;
    {
        std::lock_guard<std::mutex> lock(m_);
        // Read at delivery, so the callback of the latest Initialize gets the result. It is copied
        // out and called without the lock because the mutex is not recursive: a callback that
        // calls initialized() would otherwise deadlock.
        cb = config_.attributionCallback;
    }
    AnalyticsParameters p{{"code", static_cast<std::int64_t>(code)}};
    if (attribution)
        for (auto& [k, v] : *attribution) p.push_back({k, v});
    hub_.RecordAnalytics("solarengine", "attribution", "", p);
    if (cb) cb(code, attribution);
}

bool SimulatedSolarEngine::initialized() const {
    std::lock_guard<std::mutex> lock(m_);
    return initialized_;
}

void SimulatedSolarEngine::TrackAdImpression(const ImpressionAttributes& i) {
    AnalyticsParameters p{{"adNetworkPlatform", i.adNetworkPlatform},
                          {"mediationPlatform", i.mediationPlatform},
                          {"adNetworkAppID", i.adNetworkAppID},
                          {"adNetworkADID", i.adNetworkADID},
                          {"adType", static_cast<std::int64_t>(i.adType)},
                          {"ecpm", i.ecpm},
                          {"currencyType", i.currencyType},
                          {"isRenderSuccess", i.isRenderSuccess}};
    // Custom properties follow the fixed ones and are not checked against them, so a repeated name
    // appears twice in the list.
    for (auto& c : i.customProperties) p.push_back(c);
    hub_.RecordAnalytics("solarengine", "ad_impression", i.adNetworkADID, p);
}

void SimulatedSolarEngine::TrackCustomEvent(const std::string& eventName, const AnalyticsParameters& properties) {
    hub_.RecordAnalytics("solarengine", "custom_event", eventName, properties);
}

void SimulatedSolarEngine::EventStart(const std::string& timerEventName) {
    hub_.RecordAnalytics("solarengine", "event_start", timerEventName, {});
}

}  // namespace sdk
