/*
 * Numbers the shows and keeps two flags for the latest, answering true to at most one reward
 * report between Open() and Close().
 */
#include "ads/AdRewardGuard.h"

#include "ads/AdLinks.h"
#include "ads/AdTrace.h"

namespace BrimCode::AdsManager {

std::uint64_t AdRewardGuard::Open() {
    onScreen_ = true;
    granted_ = false;
    return ++show_;
}

bool AdRewardGuard::Accept(std::uint64_t showId, const std::string& network, const std::string& format,
                           const std::string& unit) {
    // With show_ at 2, a report for id 1 is refused even while the second ad is on screen;
    // kCurrentShow skips this id test only.
    const bool current = showId == kCurrentShow || showId == show_;
    if (!current || !onScreen_) {
        AdLinks::DebugLogs(" #AD reward of an ad that has already closed: nothing granted");
        AdTrace::Record("reward_ignored", network, format, unit, "", {{"reason", "after close"}});
        return false;
    }
    if (granted_) {
        AdLinks::DebugLogs(" #AD reward delivered again for the same ad: nothing more granted");
        AdTrace::Record("reward_ignored", network, format, unit, "", {{"reason", "again"}});
        return false;
    }
    granted_ = true;
    return true;
}

}  // namespace BrimCode::AdsManager
