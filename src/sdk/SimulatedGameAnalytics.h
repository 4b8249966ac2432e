// The simulator of the second analytics service: every call goes to the analytics sink.
#pragma once

#include <atomic>

#include "sdk/GameAnalyticsSdk.h"

namespace sdk {

class ServiceHub;

class SimulatedGameAnalytics final : public GameAnalyticsSdk {
public:
    explicit SimulatedGameAnalytics(ServiceHub& hub) : hub_(hub) {}
    void Initialize() override;
    bool initialized() const override { return initialized_; }
    void NewDesignEvent(const std::string& eventName) override;
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) override;
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score) override;
    void NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override;

private:
    ServiceHub& hub_;
    std::atomic<bool> initialized_{false};
};

}  // namespace sdk
