// The attribution and ad-revenue service: pre-initialise, initialise with a configuration and
// its callbacks, ad impressions, custom events with properties, and event timers. Its callbacks
// arrive on the service's own thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sdk/AnalyticsSink.h"

namespace sdk {

using namespace engine;

struct ImpressionAttributes {
    std::string adNetworkPlatform;  // ad platform
    std::string mediationPlatform;
    std::string adNetworkAppID;
    std::string adNetworkADID;  // ad id
    int adType = 0;
    double ecpm = 0;  // US dollars per thousand impressions
    std::string currencyType;
    bool isRenderSuccess = false;
    AnalyticsParameters customProperties;
};

using SEAttribution = std::map<std::string, std::string>;
// Code 0 is success; the dictionary is absent when the service found nothing.
using SEAttributionCallback = std::function<void(int code, const std::optional<SEAttribution>& attribution)>;
using SEInitCallback = std::function<void(int code)>;

struct SEConfig {
    bool isDebugModel = false;
    bool logEnabled = false;
    bool isGDPRArea = false;
    bool isCoppaEnabled = false;
    bool isKidsAppEnabled = false;
    bool isEnable2GReporting = false;
    int attAuthorizationWaitingInterval = 0;
    std::string fbAppID;
    bool adPersonalizationEnabled = false;
    bool adUserDataEnabled = false;
    std::string customDomain;
    bool deferredDeeplinkEnabled = false;
    SEAttributionCallback attributionCallback;
    SEInitCallback initCompletedCallback;
};

class SolarEngineSdk {
public:
    virtual ~SolarEngineSdk() = default;
    virtual void PreInitSeSDK(const std::string& appKey) = 0;
    virtual void Initialize(const std::string& appKey, const SEConfig& config) = 0;
    virtual void TrackAdImpression(const ImpressionAttributes& impression) = 0;
    virtual void TrackCustomEvent(const std::string& eventName, const AnalyticsParameters& properties) = 0;
    virtual void EventStart(const std::string& timerEventName) = 0;
};

}  // namespace sdk
