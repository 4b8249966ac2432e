// The simulator of the second analytics service: every call goes to the analytics sink, and a
// call that breaks one of the service's rules (GameAnalyticsRules) is refused there with the
// SDK's warning line.
#pragma once

#include <atomic>

#include "sdk/AnalyticsSink.h"
#include "sdk/GameAnalyticsSdk.h"

namespace sdk {

class ServiceHub;

class SimulatedGameAnalytics final : public GameAnalyticsSdk {
public:
    // The simulator's version, in the inspector's dumps: raised whenever the same settings and
    // seed make it behave differently.
    static const char* Version() { return "1.0.0"; }
    explicit SimulatedGameAnalytics(ServiceHub& hub) : hub_(hub) {}
    void Initialize() override;
    bool initialized() const override { return initialized_; }
    void NewDesignEvent(const std::string& eventName) override;
    void NewDesignEvent(const std::string& eventName, float eventValue) override;
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) override;
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score) override;
    void NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override;

private:
    void Design(const std::string& eventId, AnalyticsParameters params);
    void Progression(GAProgressionStatus status, const std::string& progression01, AnalyticsParameters params);

    ServiceHub& hub_;
    std::atomic<bool> initialized_{false};
};

}  // namespace sdk
