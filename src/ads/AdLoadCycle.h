// One ad format's loads under either network: the trace of each load, its answer and the wait
// before the next load after a failure (the format's retry policy, if it retries), and the note
// of that retry on the request records. The network's adapter makes the call to its SDK and keeps
// its own in-flight flag; this keeps what every format does the same way.
//
// Trace records (kind "ad"): "load"; "loaded"; "load_failed" with "error" and "retryDelay"
// (seconds of the policy's time base, null when the format does not retry).
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "ads/AdRetry.h"

namespace BrimCode::AdsManager {

class AdLoadCycle {
public:
    AdLoadCycle(const char* network, const char* format, std::optional<AdRetryPolicy> retry,
                const char* placement = "");

    // A load of `unit` goes out: no retry is due any more.
    void Started(const std::string& unit);
    // The load answered with an ad.
    void Loaded(const std::string& unit);
    // The load failed: returns the wait before the next load, empty when the format does not
    // retry. The caller schedules that load in the policy's time base.
    std::optional<float> Failed(const std::string& unit, const std::string& error);

    // Empty when the format does not retry.
    const std::optional<AdRetry>& retry() const { return retry_; }
    std::optional<AdRetry>& retry() { return retry_; }

private:
    const char* network_;
    const char* format_;
    const char* placement_;
    std::optional<AdRetry> retry_;
};

}  // namespace BrimCode::AdsManager
