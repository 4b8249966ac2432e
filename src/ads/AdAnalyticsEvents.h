// The facade's analytics events: Firebase and GameAnalytics events named by the ad framework and
// the game ("ad_" + message, "Screen_" + message, map and level outcomes). The facade's operations
// of the same names forward here. Names go out mended where a service would refuse them
// (AnalyticsNames); the logs keep the catalogue's names. Main thread only.
#pragma once

#include <string>

#include "sdk/GameAnalyticsSdk.h"

namespace BrimCode::AdsManager {

class AdAnalyticsEvents {
public:
    // The Firebase event, once the service is initialised.
    static void Event(const std::string& name);
    // GameAnalytics design event "ad_" + message; the Firebase event of that name once initialised.
    static void AdsEvent(const std::string& message);
    static void AdsEvent(sdk::GAAdAction action, sdk::GAAdType adType, const std::string& adsdk,
                         const std::string& placement);
    static void CustomEvent(int progressionID);
    static void DesignEvent(const std::string& message);
    static void LevelEvents(int Id);
};

}  // namespace BrimCode::AdsManager
