/*
 * Traces each step of a format's load and keeps its retry state in step with the request records:
 * a start clears the noted retry, a success tells the retry policy, a failure notes the next wait.
 */
#include "ads/AdLoadCycle.h"

#include "ads/AdRequests.h"
#include "ads/AdTrace.h"

namespace BrimCode::AdsManager {

AdLoadCycle::AdLoadCycle(const char* network, const char* format, std::optional<AdRetryPolicy> retry,
                         const char* placement)
    : network_(network), format_(format), placement_(placement) {
    if (retry) retry_.emplace(*retry);
}

void AdLoadCycle::Started(const std::string& unit) {
    AdRequests::ClearRetry(network_, format_);
    AdTrace::Record("load", network_, format_, unit, placement_);
}

void AdLoadCycle::Loaded(const std::string& unit) {
    if (retry_) retry_->Loaded();
    AdTrace::Record("loaded", network_, format_, unit, placement_);
}

std::optional<float> AdLoadCycle::Failed(const std::string& unit, const std::string& error) {
    if (!retry_) {
        AdTrace::Record("load_failed", network_, format_, unit, placement_,
                        {{"error", error}, {"retryDelay", nullptr}});
        return std::nullopt;
    }
    // This one delay goes to the trace, the request records and the caller, so the retry shown on
    // later attempts matches the load the caller schedules.
    const float delay = retry_->Failed();
    AdTrace::Record("load_failed", network_, format_, unit, placement_,
                    {{"error", error}, {"retryDelay", static_cast<double>(delay)}});
    AdRequests::NoteRetry(network_, format_, delay, retry_->policy().timeBase);
    return delay;
}

}  // namespace BrimCode::AdsManager
