// The facade's show paths through to the networks: shuffled interstitials alternating, the static
// interstitial, the interstitial without the loading screen, the rewarded interstitial and the
// latch on real time.
#include <gtest/gtest.h>

#include "ads/AdNetworkTestSupport.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "platform/core/Time.h"

using namespace engine;
using BrimCode::AdsManager::MaxAdsManager;

namespace {

class AdFacadePathsTest : public testing_support::AdNetworkTest {
protected:
    int GaEvents(const std::string& name) {
        int n = 0;
        for (auto& r : hub().analytics().Find("gameanalytics"))
            if (r.name == name) ++n;
        return n;
    }
};

TEST_F(AdFacadePathsTest, ShuffledInterstitialsAlternateStaticAndTheMediationChain) {
    StartInitialised();
    RemoteReady({{"IsShufflingInter", "true"}});
    std::vector<std::string> firstLoads;  // format of the first load or show of each request
    for (int i = 0; i < 4; ++i) {
        trace->records.clear();
        Facade::ShowInter();
        Advance(1.1);  // the loading screen hands over; nothing is ready, so each path loads
        // Each path either shows its format, loaded by an earlier turn, or starts loading it.
        std::string first;
        for (auto& r : trace->records) {
            std::string e = testing_support::TraceText(r, "event");
            if (first.empty() && (e == "load" || e == "show")) first = testing_support::TraceText(r, "format");
        }
        firstLoads.push_back(first);
        Advance(6.0);  // past the latch, and any ad shown has closed and reloaded
    }
    EXPECT_EQ(firstLoads,
              (std::vector<std::string>{"staticInterstitial", "interstitial", "staticInterstitial", "interstitial"}));
    EXPECT_EQ(GaEvents("ad_call_shuffle_inter"), 4);
    EXPECT_EQ(GaEvents("ad_call_inter"), 0);
}

TEST_F(AdFacadePathsTest, StaticInterstitialGoesThroughTheLoadingScreenToTheStaticFormat) {
    Admob* m = StartInitialised();
    RemoteReady();
    m->LoadAdmobStaticInterstitial();
    Advance(0.5);
    Facade::ShowStaticInter();
    EXPECT_TRUE(LoadingAdScreen::Instance()->overlayShown());
    EXPECT_EQ(Count("show", "staticInterstitial"), 0);
    Advance(1.1);
    EXPECT_EQ(Count("show", "staticInterstitial"), 1);
    EXPECT_EQ(GaEvents("ad_call_static_inter"), 1);
    EXPECT_EQ(Count("request", "staticInterstitial"), 1);
}

TEST_F(AdFacadePathsTest, InterstitialWithoutLoadingScreenShowsAtOnce) {
    Admob* m = StartInitialised();
    RemoteReady();
    m->LoadAdmobInterstitial();
    Advance(0.5);
    Facade::ShowInterWithoutLoadingScreen();
    EXPECT_FALSE(LoadingAdScreen::Instance()->overlayShown());
    EXPECT_EQ(Count("show", "interstitial"), 1);
    EXPECT_TRUE(Admob::IsInterstialAdPresent());
    EXPECT_EQ(GaEvents("ad_call_inter"), 1);
}

TEST_F(AdFacadePathsTest, RewardedInterstitialRequestRaisesNoVideoEvent) {
    Admob* m = StartInitialised();
    RemoteReady();
    m->LoadAdmobRewardedInterstitial();
    Advance(0.5);
    int rewards = 0;
    Facade::ShowRewardedInter([&] { ++rewards; });
    Advance(1.1);
    EXPECT_EQ(Count("show", "rewardedInterstitial"), 1);
    Advance(3.5);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(GaEvents("ad_call_video"), 0);
}

// With rewarded shuffling on, the first request goes to the rewarded interstitial, the second to
// the mediation chain (which falls back to the rewarded video here).
TEST_F(AdFacadePathsTest, ShuffledRewardedRequestsAlternate) {
    Admob* m = StartInitialised();
    RemoteReady({{"IsShuffleRewardVideoInter", "true"}});
    m->LoadAdmobRewardedInterstitial();
    m->CreateAndLoadRewardedAd();
    Advance(0.5);
    Facade::ShowRewardedVideo([] {});
    Advance(1.1);
    EXPECT_EQ(Count("show", "rewardedInterstitial"), 1);
    EXPECT_EQ(Count("show", "rewarded"), 0);
    Advance(4.0);
    Facade::ShowRewardedVideo([] {});
    Advance(1.1);
    EXPECT_EQ(Count("show", "rewarded"), 1);
    EXPECT_EQ(GaEvents("ad_call_video"), 0);
}

// A request made while the game is frozen must not keep the latch set until time runs again.
TEST_F(AdFacadePathsTest, LatchClearsAfterTwoSecondsOfRealTimeWhileFrozen) {
    StartAdmob();
    RemoteReady();
    GameObject* shop = GameObject::Create("ShopPanel");
    Time::Freeze(shop);
    Facade::ShowRewardedVideo([] {});
    Advance(1.9);
    Facade::ShowRewardedVideo([] {});
    EXPECT_EQ(Count("request", "rewarded"), 1) << "within the 2 s";
    Advance(0.2);
    Facade::ShowRewardedVideo([] {});
    EXPECT_EQ(Count("request", "rewarded"), 2);
    Time::ReleaseFreeze(shop);
}

}  // namespace
