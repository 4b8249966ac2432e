// Install attribution and ad-revenue reports through the attribution service: starts it one
// frame after the component starts, classifies the install source from the attribution result
// ("mintegral", "organic" or the lower-cased channel) and stores it, and forwards every paid ad
// impression as an impression and a "trackAdImpression" custom event.
//
// The component outlives the scene it is placed in (the splash, replaced about 3 s after start):
// its object survives scene loads, so the "app_start" timer, one frame plus 3 s of game time
// after start, is still started. One per run: a second one (its scene opened again) removes
// itself, so the service is initialised once.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "sdk/SolarEngineSdk.h"

namespace BrimCode::SolarEnginAnalytic {

class SolarScript : public engine::MonoBehaviour {
public:
    std::string appKey;         // build setting; filled from the build settings when empty
    bool logEnabled = false;    // the service's logging switch
    bool isDebugModel = false;  // the service's debug mode
    bool isGdprArea = false;    // not passed: the configuration always reports outside the GDPR area

    engine::Routine Wait();
    void Initilize_Solar_SDK();
    void OnInitCallback(int code);

    // The attribution result. The service calls it on its own thread; the handling (logs and the
    // preference store) happens on the main thread.
    static void AttributionCallback(int code, const std::optional<sdk::SEAttribution>& attribution);
    static void ReportImpression(const sdk::ImpressionAttributes& impressionAttributes);
    static void ReportImpression(const std::string& adId, double paidValue);
    static void ReportCustomEventWithData(const std::string& eventName, const sdk::AnalyticsParameters& customEvents);
    static void ReportCustomEvent(const std::string& eventName);

    // The classification of a channel name: "mintegral", "organic" or the name in lower case.
    static std::string ClassifyChannel(const std::string& channelName);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::StaticHandle<SolarScript> _instance;
    static void HandleAttribution(int code, const std::optional<sdk::SEAttribution>& attribution);
};

}  // namespace BrimCode::SolarEnginAnalytic
