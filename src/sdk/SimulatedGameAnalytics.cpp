/*
 * Turns calls on the second analytics service into entries in the hub's analytics sink, under the
 * "gameanalytics" service name. The public design and progression overloads only pack their
 * arguments into parameters and pass them to Design or Progression, which ask GameAnalyticsRules
 * for a reason to refuse. An empty reason records the event, and any other text sends the same
 * name and parameters to RefuseAnalytics with that reason. Ad events follow the same path inside
 * their one method.
 */
#include "sdk/SimulatedGameAnalytics.h"

#include "sdk/GameAnalyticsRules.h"
#include "sdk/ServiceHub.h"

namespace sdk {

using namespace engine;

namespace {
const char* const kLabel = "GameAnalytics";
}

void SimulatedGameAnalytics::Initialize() {
    initialized_ = true;
    hub_.RecordAnalytics("gameanalytics", "initialize", "", {});
}

void SimulatedGameAnalytics::Design(const std::string& eventId, AnalyticsParameters params) {
    // The check sees the event id alone, so a value in params cannot cause a refusal. params is
    // moved on one path only, as the refusal returns before RecordAnalytics.
    if (std::string why = GameAnalyticsRules::CheckDesignEvent(eventId); !why.empty()) {
        hub_.RefuseAnalytics(kLabel, "design event", "gameanalytics", "design", eventId, std::move(params), why);
        return;
    }
    hub_.RecordAnalytics("gameanalytics", "design", eventId, std::move(params));
}

void SimulatedGameAnalytics::NewDesignEvent(const std::string& eventName) { Design(eventName, {}); }

void SimulatedGameAnalytics::NewDesignEvent(const std::string& eventName, float eventValue) {
    // Widening to double keeps the float's own rounding: 0.1f is recorded as about 0.100000001,
    // not 0.1.
    Design(eventName, {{"value", static_cast<double>(eventValue)}});
}

void SimulatedGameAnalytics::Progression(GAProgressionStatus status, const std::string& progression01,
                                         AnalyticsParameters params) {
    if (std::string why = GameAnalyticsRules::CheckProgressionEvent(status, progression01); !why.empty()) {
        hub_.RefuseAnalytics(kLabel, "progression event", "gameanalytics", "progression", progression01,
                             std::move(params), why);
        return;
    }
    hub_.RecordAnalytics("gameanalytics", "progression", progression01, std::move(params));
}

void SimulatedGameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) {
    // The enum goes in as its number, so reordering GAProgressionStatus would change what the sink
    // receives.
    Progression(status, progression01, {{"status", static_cast<std::int64_t>(status)}});
}

void SimulatedGameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                                 int score) {
    // Differs from the overload without a score only by the extra "score" key; a score of 0 is
    // still recorded.
    Progression(status, progression01,
                {{"status", static_cast<std::int64_t>(status)}, {"score", static_cast<std::int64_t>(score)}});
}

void SimulatedGameAnalytics::NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                                        const std::string& adPlacement) {
    // Built before the check because a refused ad event carries the same parameters as a recorded
    // one. The placement also serves as the event's name.
    AnalyticsParameters params{{"action", static_cast<std::int64_t>(action)},
                               {"adType", static_cast<std::int64_t>(adType)},
                               {"adSdkName", adSdkName},
                               {"adPlacement", adPlacement}};
    if (std::string why = GameAnalyticsRules::CheckAdEvent(action, adType, adSdkName, adPlacement); !why.empty()) {
        hub_.RefuseAnalytics(kLabel, "ad event", "gameanalytics", "ad", adPlacement, std::move(params), why);
        return;
    }
    hub_.RecordAnalytics("gameanalytics", "ad", adPlacement, std::move(params));
}

}  // namespace sdk
