// The back-off of one ad format's failed loads. A counter e picks the wait before the next load:
// 2^min(cap, e) seconds, or fixed waits for a placement that has them; after each failure e grows
// by one while it is below `wrapAt` and otherwise goes back to `wrapTo`, and a successful load
// may set it again. Each network's table of formats gives one policy a format, with the time
// base the wait counts in.
#pragma once

#include <optional>

#include "ads/AdDelay.h"

namespace BrimCode::AdsManager {

struct AdRetryPolicy {
    int start = 0;              // e on a fresh manager
    int cap = 0;                // power-of-two waits: 2^min(cap, e) seconds
    int wrapAt = 0;             // after a failure: e + 1 while e is below this ...
    int wrapTo = 0;             // ... else this
    std::optional<int> onLoad;  // e after a successful load; empty: loads leave e alone
    AdTimeBase timeBase = AdTimeBase::Real;
    // Fixed waits instead of powers of two (seconds; 0: powers of two): `steady`, and `longWait`
    // for the failure that finds e at wrapAt or above.
    float steady = 0;
    float longWait = 0;
};

class AdRetry {
public:
    explicit AdRetry(const AdRetryPolicy& policy) : policy_(policy), e_(policy.start) {}

    // The wait, in seconds of the policy's time base, before the load after a failure now.
    float Delay() const;
    // A load failed: returns its wait (as Delay) and advances e.
    float Failed();
    // A load succeeded: e as the policy says.
    void Loaded();
    // Back to the value after a successful load (an impression of some formats does this).
    void Restart() { Loaded(); }

    int exponent() const { return e_; }
    const AdRetryPolicy& policy() const { return policy_; }

private:
    AdRetryPolicy policy_;
    int e_;
};

}  // namespace BrimCode::AdsManager
