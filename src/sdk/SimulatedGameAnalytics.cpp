#include "sdk/SimulatedGameAnalytics.h"

#include "sdk/ServiceHub.h"

namespace sdk {

using namespace engine;

void SimulatedGameAnalytics::Initialize() {
    initialized_ = true;
    hub_.RecordAnalytics("gameanalytics", "initialize", "", {});
}

void SimulatedGameAnalytics::NewDesignEvent(const std::string& eventName) {
    hub_.RecordAnalytics("gameanalytics", "design", eventName, {});
}

void SimulatedGameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) {
    hub_.RecordAnalytics("gameanalytics", "progression", progression01,
                         {{"status", static_cast<std::int64_t>(status)}});
}

void SimulatedGameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                                 int score) {
    hub_.RecordAnalytics("gameanalytics", "progression", progression01,
                         {{"status", static_cast<std::int64_t>(status)}, {"score", static_cast<std::int64_t>(score)}});
}

void SimulatedGameAnalytics::NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                                        const std::string& adPlacement) {
    hub_.RecordAnalytics("gameanalytics", "ad", adPlacement,
                         {{"action", static_cast<std::int64_t>(action)},
                          {"adType", static_cast<std::int64_t>(adType)},
                          {"adSdkName", adSdkName},
                          {"adPlacement", adPlacement}});
}

}  // namespace sdk
