// The mediation manager's two requests while the mediation network has nothing ready: the
// rewarded request falls back to the AdMob rewarded video, its rewarded interstitial and last an
// interstitial that grants the reward on its close; the interstitial request to the AdMob
// interstitial and static interstitial.
#include <gtest/gtest.h>

#include "ads/AdNetworkTestSupport.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "platform/app/Network.h"

using namespace engine;
using BrimCode::AdsManager::MaxAdsManager;

namespace {

class MaxFallbackTest : public testing_support::AdNetworkTest {};

struct FallbackCase {
    const char* name;
    std::vector<const char*> loaded;  // AdMob formats loaded before the request
    std::map<std::string, std::string> remote;
    const char* shown;  // format shown, "" for none
    int rewards;        // after the ad has run its course
};

TEST_F(MaxFallbackTest, RewardedRequestTakesTheFirstReadyAdMobFormat) {
    const FallbackCase cases[] = {
        {"rewarded video first", {"rewarded", "rewardedInterstitial", "interstitial"}, {}, "rewarded", 1},
        {"then the rewarded interstitial", {"rewardedInterstitial", "interstitial"}, {}, "rewardedInterstitial", 1},
        {"then an interstitial granting on close", {"interstitial"}, {}, "interstitial", 1},
        {"then the static interstitial", {"staticInterstitial"}, {}, "staticInterstitial", 1},
        {"served by an interstitial by remote switch",
         {"rewarded", "interstitial"},
         {{"IsRewardOnInter", "true"}},
         "interstitial",
         1},
        {"interstitial refused by the switches: granted without an ad", {}, {{"InterAllow", "false"}}, "", 1},
        {"nothing ready: the notice, nothing granted", {}, {}, "", 0},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        ConfigureServices();
        trace->records.clear();
        Admob* m = StartInitialised();
        RemoteReady(c.remote);
        for (const char* f : c.loaded) {
            std::string s = f;
            if (s == "rewarded") m->CreateAndLoadRewardedAd();
            if (s == "rewardedInterstitial") m->LoadAdmobRewardedInterstitial();
            if (s == "interstitial") m->LoadAdmobInterstitial();
            if (s == "staticInterstitial") m->LoadAdmobStaticInterstitial();
        }
        Advance(0.5);
        int rewards = 0;
        Facade::ShowRewardedVideo([&] { ++rewards; });
        Advance(1.1);
        auto shows = Events("show");
        ASSERT_EQ(shows.size(), std::string(c.shown).empty() ? 0u : 1u);
        if (!shows.empty()) {
            EXPECT_EQ(testing_support::TraceText(shows[0], "format"), c.shown);
        }
        if (std::string(c.shown).empty() && c.rewards == 0) {
            EXPECT_TRUE(LoadingAdScreen::Instance()->noticeShown());
        }
        Advance(4.0);
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST_F(MaxFallbackTest, RewardedRequestWhileOfflineShowsTheNotice) {
    StartInitialised();
    RemoteReady();
    int rewards = 0;
    Network::SetInternetReachability(NetworkReachability::NotReachable);
    Facade::ShowRewardedVideo([&] { ++rewards; });
    EXPECT_TRUE(Facade::HasPendingReward());
    Advance(1.1);
    EXPECT_TRUE(LoadingAdScreen::Instance()->noticeShown());
    Advance(4.0);
    EXPECT_FALSE(LoadingAdScreen::Instance()->noticeShown());
    EXPECT_EQ(rewards, 0);
}

TEST_F(MaxFallbackTest, InterstitialRequestTakesTheAdMobInterstitialThenTheStaticOne) {
    Admob* m = StartInitialised();
    RemoteReady();
    m->LoadAdmobStaticInterstitial();
    Advance(0.5);
    MaxAdsManager::Instance();
    MaxAdsManager::ShowInterstitial();  // the interstitial is not loaded: its query starts a load
    EXPECT_EQ(Count("show", "staticInterstitial"), 1);
    EXPECT_EQ(Count("load", "interstitial"), 1);
    Advance(4.0);
    MaxAdsManager::ShowInterstitial();
    EXPECT_EQ(Count("show", "interstitial"), 1);
    EXPECT_EQ(MaxAdsManager::Instance()->interFailCounter(), 2);
}

}  // namespace
