// The reward-once guard every rewarded format shares: a reward counts once, and only while the
// show it belongs to is on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdRewardGuard.h"
#include "support/EngineTest.h"

using BrimCode::AdsManager::AdRewardGuard;

namespace {

class AdRewardGuardTest : public testing_support::EngineTest {};

// Each case replays a list of steps on a new guard and collects the answers to its rewards. In the
// late reward case, the first Open sets both ids and the second moves only `latest`, so the first
// show's id is refused while the second show is on screen and the latest id is then accepted.
TEST_F(AdRewardGuardTest, ARewardCountsOnceAndOnlyWhileItsShowIsOnScreen) {
    enum Step { Open, Close, RewardCurrent, RewardFirstShow, RewardLatestShow };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> accepted;  // the answers to the rewards, in order
    };
    const Case cases[] = {
        {"one reward of the show on screen", {Open, RewardCurrent}, {true}},
        {"the same reward twice", {Open, RewardCurrent, RewardLatestShow}, {true, false}},
        {"a reward after the close", {Open, Close, RewardCurrent}, {false}},
        {"a reward before any show", {RewardCurrent}, {false}},
        {"a late reward of an earlier show", {Open, Close, Open, RewardFirstShow, RewardLatestShow}, {false, true}},
        {"each show pays once", {Open, RewardCurrent, Close, Open, RewardCurrent}, {true, true}},
    };
    for (const Case& c : cases) {
        AdRewardGuard guard;
        // Zero stands for "no show yet", which relies on Open() returning ids other than zero.
        std::uint64_t first = 0, latest = 0;
        std::vector<bool> accepted;
        for (Step s : c.steps) {
            switch (s) {
                case Open:
                    latest = guard.Open();
                    if (!first) first = latest;
                    break;
                case Close:
                    guard.Close();
                    break;
                case RewardCurrent:
                    // This reward names no particular show, while the two below carry the id of
                    // one. In "the same reward twice" both forms mean the same show, so the second
                    // is refused.
                    accepted.push_back(guard.Accept(AdRewardGuard::kCurrentShow, "net", "rewarded", "unit"));
                    break;
                case RewardFirstShow:
                    accepted.push_back(guard.Accept(first, "net", "rewarded", "unit"));
                    break;
                case RewardLatestShow:
                    accepted.push_back(guard.Accept(latest, "net", "rewarded", "unit"));
                    break;
            }
        }
        // Comparing whole lists checks the number and the order of the answers too.
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }
}

}  // namespace
