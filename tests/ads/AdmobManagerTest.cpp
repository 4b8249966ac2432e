// The first network's full-screen formats: start-up, loads and their retry delays, readiness,
// show, close and reward, and the faults of a network that misbehaves.
#include <gtest/gtest.h>

#include <thread>

#include "ads/AdNetworkTestSupport.h"
#include "ads/LoadingAdScreen.h"
#include "platform/app/Network.h"
#include "platform/core/Time.h"
#include "sdk/SimulatedAdScreen.h"

using namespace engine;
using namespace sdk;

namespace {

class AdmobManagerTest : public testing_support::AdNetworkTest {
protected:
    // The retry delays (seconds) of the first `n` load failures of a format in a row.
    std::vector<int> RetryDelays(const std::string& format, int n) {
        std::vector<int> out;
        for (auto& r : Events("load_failed", format)) {
            if (static_cast<int>(out.size()) == n) break;
            std::string d = testing_support::TraceText(r, "retryDelay");
            out.push_back(d == "null" ? -1 : std::stoi(d));
        }
        return out;
    }
};

TEST_F(AdmobManagerTest, StartsTheNetworkAfterTenSecondsAndLoadsTheTwoFirstFormats) {
    build.admob.testDevices = {"0123456789ABCDEF0123456789ABCDEF"};
    ConfigureServices();
    StartAdmob();
    Advance(9.8);
    EXPECT_EQ(net().initializeCalls(), 0);
    Advance(0.4);
    EXPECT_EQ(net().initializeCalls(), 1);
    EXPECT_TRUE(Admob::IsSdkInitWithDelay());
    EXPECT_EQ(net().requestConfiguration().TestDeviceIds, build.admob.testDevices);
    EXPECT_TRUE(net().raiseOnMainThread()) << "the network is asked for main-thread events";
    ASSERT_TRUE(StepUntil([] { return Admob::AdmobInitialzed(); }));
    // Interstitial 5 s, rewarded video 7 s of real time after the network is ready.
    Advance(4.8);
    EXPECT_EQ(Count("load"), Count("load", "banner")) << "only the banner loads at once";
    Advance(0.3);
    EXPECT_EQ(Count("load", "interstitial"), 1);
    EXPECT_EQ(Count("load", "rewarded"), 0);
    Advance(2.0);
    EXPECT_EQ(Count("load", "rewarded"), 1);
    Advance(1.0);
    EXPECT_TRUE(Admob::IsInterstitialReady());
    EXPECT_TRUE(Admob::IsAdmobRewardedVideoReady());
    EXPECT_EQ(Count("load", "staticInterstitial") + Count("load", "rewardedInterstitial"), 0)
        << "the static and the rewarded interstitial load on first demand";
}

TEST_F(AdmobManagerTest, TestAdsUseThePublishedTestUnits) {
    build.admob.units.interstitial = "game-inter";
    build.admob.testUnits.interstitial = "test-inter";
    build.admob.testUnits.rewarded = "test-rewarded";
    ConfigureServices();
    {
        ConstructionScope scope;
        GameObject::Create("AdmobManager")->AddComponent<Admob>()->isTestAds = true;
    }
    EXPECT_EQ(Admob::InterstitialID(), "test-inter");
    EXPECT_EQ(Admob::StaticInterstitialID(), "test-inter");
    EXPECT_EQ(Admob::RewardedAdID(), "test-rewarded");
}

// Each format's delays after failures in a row, as the trace records them.
TEST_F(AdmobManagerTest, FailedLoadsRetryAfterTheirFormatsDelays) {
    SetFaults(R"({"noFill": true})");
    Admob* m = StartAdmob();
    m->StopAllCoroutines();  // no start timer: only the loads below and their retries
    net().SetRaiseAdEventsOnMainThread(true);
    m->LoadAdmobInterstitial();
    m->LoadAdmobStaticInterstitial();
    m->CreateAndLoadRewardedAd();
    m->LoadAdmobRewardedInterstitial();
    Advance(1100, 0.1);
    EXPECT_EQ(RetryDelays("interstitial", 8), (std::vector<int>{16, 16, 16, 16, 16, 16, 16, 16}));
    EXPECT_EQ(RetryDelays("staticInterstitial", 8), (std::vector<int>{16, 32, 64, 128, 128, 128, 16, 32}));
    EXPECT_EQ(RetryDelays("rewarded", 10), (std::vector<int>{8, 16, 32, 64, 64, 64, 32, 64, 64, 64}));
    EXPECT_EQ(RetryDelays("rewardedInterstitial", 5), (std::vector<int>{-1}))
        << "the rewarded interstitial never retries";
    EXPECT_EQ(Count("load", "rewardedInterstitial"), 1);
}

TEST_F(AdmobManagerTest, ALoadAfterFailuresResetsTheExponent) {
    SetFaults(R"({"noFill": true})");
    Admob* m = StartAdmob();
    m->StopAllCoroutines();  // no start timer: only this load and its retries
    net().SetRaiseAdEventsOnMainThread(true);
    m->CreateAndLoadRewardedAd();
    Advance(30, 0.1);  // fails at 0.2, 8.4 and 24.6 s: the exponent has advanced three times
    EXPECT_EQ(m->reLoadRewardDelay(), 6);
    SetFaults(R"({"noFill": false})");
    Advance(70, 0.1);
    EXPECT_TRUE(Admob::IsAdmobRewardedVideoReady());
    EXPECT_EQ(m->reLoadRewardDelay(), 3);
    EXPECT_EQ(Count("loaded", "rewarded"), 1);
}

TEST_F(AdmobManagerTest, OnlyTheInterstitialAndRewardedVideoQueriesStartALoad) {
    StartInitialised();
    EXPECT_FALSE(Admob::IsStaticInterstitialReady());
    EXPECT_FALSE(Admob::IsRewardedInterstitialReady());
    Step();
    EXPECT_EQ(Count("load"), Count("load", "banner"));
    EXPECT_FALSE(Admob::IsInterstitialReady());
    EXPECT_EQ(Count("load", "interstitial"), 1) << "at once";
    EXPECT_FALSE(Admob::IsAdmobRewardedVideoReady());
    EXPECT_EQ(Count("load", "rewarded"), 0);
    Step();
    EXPECT_EQ(Count("load", "rewarded"), 1) << "queued on the main thread";
    Advance(0.5);
    EXPECT_TRUE(Admob::IsInterstitialReady());
    EXPECT_TRUE(Admob::IsAdmobRewardedVideoReady());
}

// One rewarded video shown per case, with the network's behaviour as the case says.
struct RewardCase {
    const char* name;
    const char* faults;
    bool playerCloses;  // the close button half-way through
    int rewards;
};

TEST_F(AdmobManagerTest, RewardedVideoGrantsOnceOnTheMainThreadOnlyWhenWatchedToTheEnd) {
    const RewardCase cases[] = {
        {"watched to the end", R"({})", false, 1},
        {"closed early by the player", R"({})", true, 0},
        {"closed by the network before its reward", R"({"closeEarly": true})", false, 0},
        {"reward callback twice", R"({"reward": "twice"})", false, 1},
        {"reward callback never", R"({"reward": "never"})", false, 0},
        {"close before the reward", R"({"reward": "afterClose"})", false, 0},
        {"callbacks off the main thread", R"({"callbacksOffMainThread": true})", false, 1},
        {"off the main thread, twice", R"({"callbacksOffMainThread": true, "reward": "twice"})", false, 1},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        ConfigureServices();
        trace->records.clear();
        SetFaults(c.faults);
        Admob* m = StartInitialised();
        RemoteReady();
        m->CreateAndLoadRewardedAd();
        ASSERT_TRUE(StepUntil([this] { return Count("loaded", "rewarded") == 1; }));
        int rewards = 0;
        bool offMain = false;
        // The game's request: the overlay, then the mediation manager's fallback to this video.
        Facade::ShowRewardedVideo([&] {
            ++rewards;
            offMain |= !ServiceHub::IsMainThread();
        });
        Step();
        Advance(1.0);
        EXPECT_EQ(Count("show", "rewarded"), 1);
        if (c.playerCloses) {
            Advance(1.5);
            ASSERT_TRUE(SimulatedAdScreen::Current());
            SimulatedAdScreen::Current()->Close();
        }
        ASSERT_TRUE(StepUntil([] { return !Admob::IsInterstialAdPresent(); }));
        SettleFor(0.5);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_FALSE(offMain);
        EXPECT_FALSE(SimulatedAdScreen::Current()) << "the ad screen is gone";
        // The video reloads 1 s of game time after its close.
        Advance(1.5);
        EXPECT_EQ(Count("load", "rewarded"), 2);
    }
}

TEST_F(AdmobManagerTest, ShownAdReportsItsPaidEventAndRevenue) {
    Admob* m = StartInitialised();
    RemoteReady();
    m->CreateAndLoadRewardedAd();
    Advance(0.5);
    Admob::ShowRewardedAdmob();
    Step();
    Step();
    ASSERT_EQ(Count("paid", "rewarded"), 1);
    EXPECT_EQ(testing_support::TraceText(Events("paid")[0], "valueMicros"), "2000");
    bool reported = false;
    for (auto& r : hub().analytics().Find("firebase", "log_event"))
        if (r.name == "ad_impression")
            for (auto& p : r.params)
                reported |= p.name == "ad_unit_name" && std::get<std::string>(p.value) == "Rewarded";
    EXPECT_TRUE(reported);
}

TEST_F(AdmobManagerTest, InterstitialsGrantThePendingRewardOnCloseOnlyWhenShownForIt) {
    for (bool rewarded : {true, false}) {
        for (bool isStatic : {false, true}) {
            SCOPED_TRACE(std::string(rewarded ? "for a reward" : "plain") + (isStatic ? ", static" : ""));
            RestartEngine();
            ConfigureServices();
            Admob* m = StartInitialised();
            RemoteReady();
            int rewards = 0;
            // Nothing is loaded: the request's chain ends in the notice, the reward stays pending.
            Facade::ShowRewardedVideo([&] { ++rewards; });
            Advance(1.1);
            EXPECT_TRUE(Facade::HasPendingReward());
            isStatic ? m->LoadAdmobStaticInterstitial() : m->LoadAdmobInterstitial();
            Advance(0.5);
            isStatic ? Admob::ShowStaticInterstitial(rewarded) : Admob::ShowInterstitial(rewarded);
            EXPECT_EQ(Admob::IsRewardedInterstitial(), rewarded);
            Advance(2.0);
            EXPECT_EQ(rewards, 0) << "nothing before the close";
            Advance(2.0);
            EXPECT_EQ(rewards, rewarded ? 1 : 0);
            EXPECT_FALSE(Admob::IsRewardedInterstitial());
            EXPECT_FALSE(Admob::IsInterstialAdPresent());
        }
    }
}

TEST_F(AdmobManagerTest, RewardedInterstitialGrantsThroughItsRewardAndLoadsOnFirstDemand) {
    StartInitialised();
    RemoteReady();
    int rewards = 0;
    Facade::ShowRewardedInter([&] { ++rewards; });
    Advance(1.1);  // the loading screen's hand-over: nothing ready yet
    EXPECT_TRUE(LoadingAdScreen::Instance()->noticeShown());
    EXPECT_EQ(Count("load", "rewardedInterstitial"), 1);
    Advance(2.0);
    Admob::ShowRewardedInterstitial();
    Advance(3.5);
    EXPECT_EQ(rewards, 1);
}

// The flag that an interstitial stands in for a rewarded video is cleared when the ad does not
// open, so a later interstitial's close cannot grant a reward the player never watched for.
TEST_F(AdmobManagerTest, AnInterstitialThatDoesNotOpenLeavesNoRewardBehind) {
    Admob* m = StartInitialised();
    RemoteReady();
    int rewards = 0;
    Facade::ShowRewardedVideo([&] { ++rewards; });
    Admob::ShowInterstitial(true);  // nothing loaded: starts a load, opens nothing
    EXPECT_FALSE(Admob::IsRewardedInterstitial());
    Advance(1.5);  // the request's chain finds nothing ready either: the notice
    EXPECT_TRUE(Facade::HasPendingReward());
    Admob::ShowInterstitial(false);
    Advance(3.5);
    EXPECT_EQ(rewards, 0);

    ExpectLog(LogType::Error, " #AD Interstitial failed to open ");
    SetDebugLogs(true);
    SetFaults(R"({"failToShow": true})");
    Time::Freeze(&m->gameObject());  // a panel holds the game paused
    Time::SetTimeScale(0.0f);        // and the caller paused it for the ad
    Advance(2.0);
    ASSERT_TRUE(Admob::IsInterstitialReady());
    Admob::ShowInterstitial(true);
    Step();
    Step();
    EXPECT_FALSE(Admob::IsRewardedInterstitial());
    EXPECT_FALSE(Admob::IsInterstialAdPresent());
    EXPECT_EQ(Time::gameTimeScale(), 1.0f) << "the game's own scale is back to 1";
    EXPECT_TRUE(Time::IsFrozen()) << "the panel's freeze stays in force";
    Time::ReleaseFreeze(&m->gameObject());
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdmobManagerTest, TwoStartTriggersBeforeCompletionLoadEachFormatOnce) {
    Admob* m = StartAdmob();
    m->Initializer();
    m->Initializer();
    EXPECT_EQ(net().initializeCalls(), 2);
    ASSERT_TRUE(StepUntil([] { return Admob::AdmobInitialzed(); }));
    SettleFor(0.2);
    Advance(15);
    EXPECT_EQ(Count("load", "interstitial"), 1);
    EXPECT_EQ(Count("load", "rewarded"), 1);
}

TEST_F(AdmobManagerTest, RewardDeliveredAfterTheRunEndedGrantsNothing) {
    SetFaults(R"({"callbacksOffMainThread": true})");
    Admob* m = StartInitialised();
    RemoteReady();
    m->CreateAndLoadRewardedAd();
    ASSERT_TRUE(StepUntil([this] { return Count("loaded", "rewarded") == 1; }));
    Facade::ShowRewardedVideo([] {});
    Advance(1.1);
    ASSERT_TRUE(SimulatedAdScreen::Current());
    SimulatedAdScreen::Current()->WatchToEnd();
    Step();  // the reward goes out on the network's thread, towards the dispatcher's queue
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RestartEngine();
    ConfigureServices();
    BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
    int rewards = 0;
    Facade::ShowRewardedVideo([&] { ++rewards; });
    SettleFor(1.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Facade::HasPendingReward());
}

// The facade alone tells the player that no ad came: for a request that asked for a reward and
// got none (nothing ready, offline), never for an interstitial nor for a format a switch refused.
TEST_F(AdmobManagerTest, TheNoAdNoticeFollowsARewardedRequestThatGotNoAd) {
    struct Case {
        const char* name;
        const char* request;  // "inter", "rewarded", "offline", "rewardedInterOff"
        const char* outcome;
        bool notice;
    };
    const Case cases[] = {
        {"an interstitial, nothing ready", "inter", "no_fill", false},
        {"a rewarded video, nothing ready", "rewarded", "no_fill", true},
        {"a rewarded video, offline", "offline", "offline", true},
        {"a rewarded interstitial switched off", "rewardedInterOff", "refused", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        ConfigureServices();
        StartInitialised();
        const std::string kind = c.request;
        std::map<std::string, std::string> remote;
        if (kind == "rewardedInterOff") remote = {{"IsAdmobRewardedInterAllow", "false"}};
        RemoteReady(remote);
        trace->records.clear();
        if (kind == "offline") Network::SetInternetReachability(NetworkReachability::NotReachable);
        if (kind == "inter") Facade::ShowInter();
        if (kind == "rewarded" || kind == "offline") Facade::ShowRewardedVideo([] {});
        if (kind == "rewardedInterOff") Facade::ShowRewardedInter([] {});
        Advance(1.1);
        EXPECT_EQ(LoadingAdScreen::Instance()->noticeShown(), c.notice);
        const auto outcomes = Events("outcome");
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(testing_support::TraceText(outcomes[0], "outcome"), c.outcome);
    }
}

}  // namespace
