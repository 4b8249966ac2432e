// The app-open placement after a mediated interstitial: its registration on the facade's hook
// 10 s after start (and again after a disable), the show on the hook, the 4-hour expiry on the
// device's local time, the retry delays of failed loads, and how it meets the resume-time
// placement.
#include <gtest/gtest.h>

#include "ads/AdNetworkTestSupport.h"
#include "ads/AppOpenAdLauncher.h"
#include "ads/AppOpenAdManager.h"
#include "ads/AppOpenAfterInter.h"
#include "ads/MaxAdsManager.h"
#include "platform/app/LocalTime.h"
#include "sdk/SimulatedAdScreen.h"

using namespace engine;
using BrimCode::AdsManager::AppOpenAfterInter;
using BrimCode::AdsManager::MaxAdsManager;

namespace {

class AppOpenAfterInterTest : public testing_support::AdNetworkTest {
protected:
    AppOpenAfterInterTest() {
        sdk::AdFormatSimulation s;
        s.loadLatency = 0.2;
        s.watchSeconds = 3;
        sim.admob.formats["appOpen"] = s;
        ConfigureServices();
        LocalTime::SetSource([this] { return localNow; });
    }
    // The dispatcher, the facade, the first network's manager and the component, 12 s after
    // start: on the hook, its first ad loaded.
    AppOpenAfterInter* Start() {
        StartAdmob();
        AppOpenAfterInter* a = AppOpenAfterInter::Instance();
        Advance(12);
        return a;
    }
    // The mediation manager's call after a non-Google interstitial closes.
    void InterstitialClosed() { Facade::CallAppOpenAfterInter().Invoke(); }
    int Shows() const { return Count("show", "appOpen"); }

    double localNow = LocalTime::kManualStart;
};

TEST_F(AppOpenAfterInterTest, TakesTheHookTenSecondsAfterStartAndShowsItsAdOnIt) {
    StartAdmob();
    AppOpenAfterInter* a = AppOpenAfterInter::Instance();
    Advance(9.8);
    EXPECT_FALSE(a->hookRegistered());
    Advance(2.2);
    ASSERT_TRUE(a->hookRegistered());
    EXPECT_EQ(Count("loaded", "appOpen"), 1) << "loaded 1 s after the registration";
    InterstitialClosed();
    EXPECT_EQ(Shows(), 1);
    EXPECT_TRUE(AppOpenAfterInter::IsAppOpenCalled());
    Step();
    EXPECT_TRUE(AppOpenAfterInter::IsAppOpenShowed());
    Advance(4);
    EXPECT_EQ(Count("close", "appOpen"), 1);
    EXPECT_FALSE(AppOpenAfterInter::IsAppOpenCalled());
    EXPECT_EQ(Count("paid", "appOpen"), 1);
    Advance(2);
    EXPECT_EQ(Count("loaded", "appOpen"), 2) << "a fresh ad 1 s after the close";
}

// Through the mediation manager: its interstitial, served by the case's network, watched to its
// end; the hook fires only for a network other than Google's.
TEST_F(AppOpenAfterInterTest, ShowsAfterAMediatedInterstitialOfAnotherNetworkThanGooglesOnly) {
    struct Case {
        const char* network;
        int shows;
    };
    network = "";  // the trace records of both networks
    for (const Case c : {Case{"Google AdMob", 0}, Case{"AppLovin", 1}}) {
        SCOPED_TRACE(c.network);
        RestartEngine();
        for (const char* f : {"interstitial", "rewarded", "banner"}) {
            sdk::AdFormatSimulation s;
            s.loadLatency = 0.2;
            s.watchSeconds = 3;
            sim.max.formats[f] = s;
        }
        sim.max.faults.noFill = false;  // the fixture keeps the mediation network out of fill
        sim.max.initLatency = 0.1;
        sim.max.networks = {{c.network, 1}};
        build.max.sdkKey = "k3y-that-must-not-be-logged";
        build.max.interstitialAdUnitId = "0123456789abcdef";
        build.max.rewardedAdUnitId = "fedcba9876543210";
        build.max.bannerAdUnitId = "00112233445566aa";
        ConfigureServices();
        LocalTime::SetSource([this] { return localNow; });
        trace->records.clear();
        StartInitialised();
        RemoteReady();
        MaxAdsManager::Instance();
        AppOpenAfterInter::Instance();
        Advance(12);  // the mediation network's interstitial loaded, this placement on the hook
        MaxAdsManager::ShowInterstitial();
        ASSERT_NE(sdk::SimulatedAdScreen::Current(), nullptr);
        ASSERT_EQ(Count("show", "interstitial"), 1);
        EXPECT_EQ(testing_support::TraceText(Events("show", "interstitial")[0], "network"), "max");
        sdk::SimulatedAdScreen::Current()->WatchToEnd();
        Advance(0.5);
        EXPECT_EQ(Shows(), c.shows);
    }
}

TEST_F(AppOpenAfterInterTest, ASecondInterstitialWhileTheAdIsOnScreenShowsNothing) {
    SetDebugLogs(true);
    Start();
    InterstitialClosed();
    Step();
    InterstitialClosed();
    EXPECT_EQ(Shows(), 1);
    EXPECT_TRUE(log->Contains("ISShowingAd"));
}

TEST_F(AppOpenAfterInterTest, AnAdOlderThanFourHoursOfLocalTimeIsNotShownNorReplaced) {
    struct Case {
        const char* name;
        double age;  // seconds of the device's local time since the load
        int shows;
    };
    for (const Case c : {Case{"just under four hours", 4 * 3600 - 60, 1}, Case{"past four hours", 4 * 3600 + 1, 0}}) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        ConfigureServices();
        LocalTime::SetSource([this] { return localNow; });
        trace->records.clear();
        localNow = LocalTime::kManualStart;
        AppOpenAfterInter* a = Start();
        ASSERT_TRUE(a->appOpenExpireTime());
        localNow += c.age;  // the device's clock moves; the engine's real time does not
        InterstitialClosed();
        EXPECT_EQ(Shows(), c.shows);
        Advance(30);
        InterstitialClosed();
        EXPECT_EQ(Count("load", "appOpen"), c.shows ? 2 : 1) << "an expired ad keeps the placement quiet";
    }
}

TEST_F(AppOpenAfterInterTest, FailedLoadsRetryAfterTwentySecondsAndEverySixthAfterFifty) {
    SetFaults(R"({"noFill": true})");
    Start();
    Advance(400, 0.1);
    std::vector<int> delays;
    for (auto& r : Events("load_failed", "appOpen"))
        delays.push_back(std::stoi(testing_support::TraceText(r, "retryDelay")));
    delays.resize(std::min<std::size_t>(delays.size(), 11));
    EXPECT_EQ(delays, (std::vector<int>{20, 20, 20, 50, 20, 20, 20, 20, 20, 50, 20}));
}

TEST_F(AppOpenAfterInterTest, LeavesTheHookWhileDisabledAndTakesItAgainWhenEnabled) {
    AppOpenAfterInter* a = Start();
    a->SetEnabled(false);
    EXPECT_FALSE(a->hookRegistered());
    InterstitialClosed();
    EXPECT_EQ(Shows(), 0);
    a->SetEnabled(true);
    EXPECT_TRUE(a->hookRegistered());
    InterstitialClosed();
    EXPECT_EQ(Shows(), 1);
}

TEST_F(AppOpenAfterInterTest, EnablingBeforeTheFirstRegistrationWaitsForIt) {
    StartAdmob();
    AppOpenAfterInter* a = AppOpenAfterInter::Instance();
    Advance(2);
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_FALSE(a->hookRegistered());
    Advance(9);
    EXPECT_TRUE(a->hookRegistered());
}

TEST_F(AppOpenAfterInterTest, AReturnWhileItsAdIsOnScreenShowsNothingAndClearsTheFlag) {
    AppOpenAdLauncher* launcher = AppOpenAdLauncher::Instance();
    Start();
    launcher->appOpenAdManager()->LoadAppOpen();
    Advance(1);
    ASSERT_TRUE(launcher->appOpenAdManager()->IsAdAvailable());
    InterstitialClosed();
    ASSERT_EQ(Shows(), 1);
    E().SetApplicationBackground(true);
    E().SetApplicationBackground(false);  // two attempts: one clears the flag, neither shows
    EXPECT_FALSE(AppOpenAfterInter::IsAppOpenCalled());
    EXPECT_EQ(Shows(), 1);
    EXPECT_TRUE(launcher->appOpenAdManager()->IsAdAvailable()) << "nor reloads over the ad on screen";
    Advance(4);
    E().SetApplicationBackground(true);
    E().SetApplicationBackground(false);
    EXPECT_EQ(Shows(), 2) << "the next return shows normally";
}

}  // namespace
