// The reward-once guard of one rewarded format: a network may report a reward twice for the same
// ad, or after the ad has closed; it counts once, and only while the show it belongs to is on
// screen (from the show call until that ad closes or fails to show).
//
// How a format uses it: Open() when it shows its ad (keep the id when the network's reward
// callback is bound to that one show), Close() when that ad closes or fails to show, and
// Accept(...) when the network reports a reward: pay the reward only when it answers true. An
// ignored reward is written to the debug log and traced as "reward_ignored" with its "reason"
// ("after close", "again"). A plain value; main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace BrimCode::AdsManager {

class AdRewardGuard {
public:
    // A show goes out: returns its id (1, 2, ...); a reward of an earlier show no longer counts.
    std::uint64_t Open();
    // The show on screen closed or failed to show: a reward reported after this counts for nothing.
    void Close() { onScreen_ = false; }
    // The network reports a reward for show `showId` (kCurrentShow: for whatever show is on
    // screen). True the first time, while that show is on screen.
    bool Accept(std::uint64_t showId, const std::string& network, const std::string& format, const std::string& unit);

    static constexpr std::uint64_t kCurrentShow = 0;

    bool onScreen() const { return onScreen_; }
    bool granted() const { return granted_; }

private:
    std::uint64_t show_ = 0;
    bool onScreen_ = false;
    bool granted_ = false;
};

}  // namespace BrimCode::AdsManager
