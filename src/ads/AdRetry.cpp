#include "ads/AdRetry.h"

#include <algorithm>

namespace BrimCode::AdsManager {

float AdRetry::Delay() const {
    if (policy_.steady > 0) return e_ >= policy_.wrapAt ? policy_.longWait : policy_.steady;
    // Never below 2^0: a counter is not meant to go negative, and a shift by one must not happen.
    return static_cast<float>(1 << std::clamp(e_, 0, policy_.cap));
}

float AdRetry::Failed() {
    const float delay = Delay();
    e_ = e_ < policy_.wrapAt ? e_ + 1 : policy_.wrapTo;
    return delay;
}

void AdRetry::Loaded() {
    if (policy_.onLoad) e_ = *policy_.onLoad;
}

}  // namespace BrimCode::AdsManager
