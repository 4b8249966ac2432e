// The mediation manager with its own network: start-up, retries, the show decisions with the
// mediation network ready, interstitials standing in for rewarded videos, the app-open hook and
// the rewarded ad's reward rules.
#include <gtest/gtest.h>

#include <optional>

#include "ads/AdChain.h"
#include "ads/AdLinks.h"
#include "ads/AdNetworkTestSupport.h"
#include "ads/AdRequests.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "ads/ad_break/AdBreakManager.h"
#include "platform/app/Network.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/ui/Button.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdScreen.h"
#include "sdk/SimulatedMax.h"

using namespace engine;
using BrimCode::AdsManager::MaxAdsManager;
using sdk::ServiceHub;
using sdk::SimulatedAdScreen;
using testing_support::TraceText;

namespace {

// The fixture puts a fast, filled mediation network beside the first network. `network` narrows
// what Count and Events return, so the tests see the mediation network's trace by default and
// switch or clear it to look at the other one.
class MaxAdsManagerTest : public testing_support::AdNetworkTest {
protected:
    using Max = MaxAdsManager;

    MaxAdsManagerTest() {
        // Quick formats on the mediation network, filled, served by one network.
        for (const char* f : {"interstitial", "rewarded", "banner"}) {
            sdk::AdFormatSimulation s;
            // An ad loads in 0.2 s and runs for 3 s. The time steps in the tests are chosen around
            // these two values, so changing either one shifts many of the expectations.
            s.loadLatency = 0.2;
            s.watchSeconds = 3;
            sim.max.formats[f] = s;
        }
        sim.max.faults.noFill = false;
        sim.max.initLatency = 0.1;
        sim.max.networks = {{"AppLovin", 1}};
        // A recognisable key, because the start-up test searches the log for it.
        build.max.sdkKey = "k3y-that-must-not-be-logged";
        build.max.interstitialAdUnitId = "0123456789abcdef";
        build.max.rewardedAdUnitId = "fedcba9876543210";
        build.max.bannerAdUnitId = "00112233445566aa";
        // The settings above are handed over here. Tests that change `sim` or `build` afterwards
        // call this again before they start the managers.
        ConfigureServices();
        network = "max";
    }

    sdk::SimulatedMax& maxNet() { return hub().maxSimulator(); }
    // Only these full-screen formats of the first network fill (its manager loads some at once).
    void FirstNetworkFills(const std::vector<const char*>& formats) {
        for (auto& [name, f] : sim.admob.formats) {
            f.fillRate = 0;
            for (const char* on : formats)
                if (name == on) f.fillRate = 1;
        }
        ConfigureServices();
    }
    // Scripts the configured simulator directly rather than through `sim`, so it is called after
    // ConfigureServices. A failed ASSERT leaves only this helper, not the calling test.
    void SetMaxFaults(const std::string& json) { ASSERT_EQ(maxNet().Script("faults", json), ""); }

    // Both managers, the facade and the dispatcher, the remote values ready; the mediation
    // network initialised, and its formats past their set-up delays (7 s of game time) when
    // `loaded` is set.
    Max* StartBoth(std::map<std::string, std::string> remote = {}, bool loaded = true) {
        StartInitialised();
        RemoteReady(remote);
        Max* m = Max::Instance();
        // EXPECT and not ASSERT, since a function that returns a value cannot use the fatal form.
        EXPECT_TRUE(StepUntil([] { return Max::_maxInitialized(); }));
        // The last format, rewarded, starts loading at 7 s and needs 0.2 s, so at 7.5 s its load
        // has been answered too.
        if (loaded) Advance(7.5);
        return m;
    }
    // Runs the ad on screen to its end and lets its close be heard.
    void WatchAd() {
        ASSERT_TRUE(StepUntil([] { return SimulatedAdScreen::Current() != nullptr; }, 120));
        SimulatedAdScreen::Current()->WatchToEnd();
        SettleFor(0.3);
    }
    // Retry delays of the load failures of a format, in order.
    std::vector<std::string> RetryDelays(const std::string& format) {
        std::vector<std::string> out;
        for (auto& r : Events("load_failed", format)) out.push_back(TraceText(r, "retryDelay"));
        return out;
    }
};

// Starts the parts by hand instead of through StartBoth, which would already have waited past the
// moments checked here.
TEST_F(MaxAdsManagerTest, StartsOneFrameAfterItStartsAndSetsUpEachFormatAfterItsDelay) {
    SetDebugLogs(true);
    BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
    StartFacade();
    RemoteReady();
    Max::Instance();
    EXPECT_FALSE(maxNet().sdkKeySet());
    Step();
    Step();
    EXPECT_TRUE(maxNet().sdkKeySet()) << "one frame after its start";
    ASSERT_TRUE(StepUntil([] { return Max::_maxInitialized(); }));
    EXPECT_TRUE(log->Contains("Max Init Successfully"));
    // Game time after the network is ready: banner 1 s, interstitial 3 s, rewarded 7 s.
    Advance(0.9);
    EXPECT_EQ(Count("load", "banner"), 0);
    Advance(0.2);
    EXPECT_EQ(Count("load", "banner"), 1);
    Advance(1.8);
    EXPECT_EQ(Count("load", "interstitial"), 0);
    Advance(0.2);
    EXPECT_EQ(Count("load", "interstitial"), 1);
    Advance(3.8);
    EXPECT_EQ(Count("load", "rewarded"), 0);
    Advance(0.2);
    EXPECT_EQ(Count("load", "rewarded"), 1);
    Advance(0.5);
    EXPECT_EQ(Count("loaded"), 3);
    EXPECT_EQ(maxNet().BannerExtraParameter(build.max.bannerAdUnitId, "adaptive_banner"), "true");
    // Debug logs are on in this test, so the search for the key covers the verbose messages as
    // well.
    for (auto& e : log->entries) EXPECT_EQ(e.message.find(build.max.sdkKey), std::string::npos) << e.message;
}

TEST_F(MaxAdsManagerTest, WithOnlyAdmobTheNetworkNeverStarts) {
    BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
    // The switch is set before the mediation manager exists, so the manager finds it on when it
    // starts.
    StartFacade()->isOnlyAdmob = true;
    RemoteReady();
    Max::Instance();
    // Ten seconds is longer than the 7 s set-up delay of the slowest format, so a network that had
    // started would have left a load in the trace.
    Advance(10);
    EXPECT_FALSE(maxNet().sdkKeySet());
    EXPECT_FALSE(Max::_maxInitialized());
    EXPECT_EQ(Count("load"), 0);
}

// Failed loads wait 2^e seconds of game time; interstitial and rewarded start at e = 4 and stop
// growing at 256 s, the banner cycles 16, 32, 64 s.
TEST_F(MaxAdsManagerTest, FailedLoadsWaitTheirFormatsDelaysUpToTheCap) {
    struct Case {
        const char* format;
        std::vector<std::string> delays;
    };
    const Case cases[] = {
        {"interstitial", {"16", "32", "64", "128", "256", "256", "256"}},
        {"rewarded", {"16", "32", "64", "128", "256", "256", "256"}},
        {"banner", {"16", "32", "64", "16", "32", "64", "16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        RestartEngine();
        // The failing format is chosen in two ways. The interstitial and rewarded cases turn on
        // noFill, while the banner case leaves it off and sets the banner's own fill rate to 0.
        sim.max.faults.noFill = std::string(c.format) != "banner";
        sim.max.formats["banner"].fillRate = std::string(c.format) == "banner" ? 0 : 1;
        ConfigureServices();
        trace->records.clear();
        // Not waiting for loads here keeps the timing simple: `wait` below counts from the moment
        // the network is ready.
        StartBoth({}, false);
        // Each failure comes 0.2 s after its load, which comes after the previous delay.
        double wait = 7.5;
        // The extra 0.3 s per round covers the 0.2 s load and some frame slack. For the
        // interstitial this gives 7.5 + 1008 + 2.1 = 1017.6 s.
        for (auto& d : c.delays) wait += std::stod(d) + 0.3;
        Advance(wait, 0.1);
        std::vector<std::string> got = RetryDelays(c.format);
        ASSERT_GE(got.size(), c.delays.size());
        // The time span also includes the last delay, so one more failure can follow it. The
        // surplus is cut off before the comparison.
        got.resize(c.delays.size());
        EXPECT_EQ(got, c.delays);
    }
}

TEST_F(MaxAdsManagerTest, ALoadAfterFailuresStartsTheWaitsAgainFromFourSeconds) {
    sim.max.faults.noFill = true;
    ConfigureServices();
    Max* m = StartBoth();
    ASSERT_TRUE(StepUntil([this] { return Count("load_failed", "interstitial") == 2; }, 60 * 60));
    // Each failure uses the exponent and then raises it: 2^4 = 16 s, then 2^5 = 32 s, which leaves
    // 6.
    EXPECT_EQ(m->reLoadInterDelay(), 6);
    ASSERT_EQ(maxNet().Script("noFill", "false"), "");
    ASSERT_TRUE(StepUntil([this] { return Count("loaded", "interstitial") == 1; }, 60 * 70));
    // A successful load sets the exponent to 2, not back to the starting 4, so the next failure
    // waits 2^2 = 4 s.
    EXPECT_EQ(m->reLoadInterDelay(), 2);
    // The next run of failures: 4, 8, 16 s.
    ASSERT_EQ(maxNet().Script("noFill", "true"), "");
    // Closing this ad starts a reload, which now fails and begins the second run.
    Max::ShowInterstitial();
    WatchAd();
    // A delay is recorded at the failure and not after the wait, so the 16 s need not pass. 1.5 s
    // covers the reload after the close, then come the 4 s and 8 s waits, and 0.9 s covers the
    // loads.
    Advance(1.5 + 4 + 8 + 0.9, 0.1);
    std::vector<std::string> got = RetryDelays("interstitial");
    ASSERT_GE(got.size(), 5u);
    // The first two entries are the 16 and 32 s of the first run.
    EXPECT_EQ(std::vector<std::string>(got.begin() + 2, got.begin() + 5), (std::vector<std::string>{"4", "8", "16"}));
}

struct ShowCase {
    const char* name;
    // Whether the mediation rewarded ad fills. The mediation interstitial is filled in every case,
    // so the order of choice decides and not a lack of ads.
    bool maxReady;
    std::vector<const char*> admobLoaded;
    const char* network;  // of the show
    const char* format;
};

TEST_F(MaxAdsManagerTest, RewardedRequestTakesTheMediationAdFirstThenTheFirstNetworksInOrder) {
    const ShowCase cases[] = {
        {"mediation ready", true, {"rewarded", "rewardedInterstitial"}, "max", "rewarded"},
        {"mediation empty: rewarded video", false, {"rewarded", "rewardedInterstitial"}, "admob", "rewarded"},
        {"then the rewarded interstitial", false, {"rewardedInterstitial"}, "admob", "rewardedInterstitial"},
        {"then the mediation interstitial for the reward", false, {}, "max", "interstitial"},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        FirstNetworkFills(c.admobLoaded);
        trace->records.clear();
        network = "";
        // The loads are not awaited, because noFill has to change between the set-up of the
        // interstitial at 3 s and that of the rewarded ad at 7 s.
        StartBoth({}, false);
        Advance(3.5);  // the mediation interstitial is set up (and fills)
        ASSERT_EQ(maxNet().Script("noFill", c.maxReady ? "false" : "true"), "");
        Advance(4.0);                                        // the mediation rewarded ad is set up
        Admob::Instance()->LoadAdmobRewardedInterstitial();  // loads on demand only
        Advance(0.5);
        int rewards = 0;
        Facade::ShowRewardedVideo([&] { ++rewards; });
        Advance(1.1);
        auto shows = Events("show");
        // Shows of both networks are counted here, so this also proves that the request did not
        // open a second ad.
        ASSERT_EQ(shows.size(), 1u);
        EXPECT_EQ(TraceText(shows[0], "network"), c.network);
        EXPECT_EQ(TraceText(shows[0], "format"), c.format);
        WatchAd();
        // The last case matters most: an interstitial has no reward callback of its own, yet the
        // request must still be paid once.
        EXPECT_EQ(rewards, 1);
    }
}

TEST_F(MaxAdsManagerTest, InterstitialRequestTakesTheMediationInterstitialFirst) {
    StartBoth();
    // Gives the first network an ad to offer, so that leaving it unused is a real choice.
    Admob::Instance()->LoadAdmobStaticInterstitial();
    Advance(0.5);
    int closes = 0;
    Ads::OnFullScreenAdClose().Add([&] { ++closes; });
    Max::ShowInterstitial();
    EXPECT_TRUE(Max::IsInterstialAdPresent());
    ASSERT_EQ(Count("show", "interstitial"), 1);
    WatchAd();
    EXPECT_FALSE(Max::IsInterstialAdPresent());
    EXPECT_EQ(closes, 1) << "the dismissal raises the close event once";
    EXPECT_EQ(PlayerPrefs::GetInt("InterstitialAdsCount", 0), 1);
    // Rereads the same trace from the other network's side.
    network = "admob";
    EXPECT_EQ(Count("show"), 0) << "the first network's interstitials stay unused";
}

// The interstitial shown in place of a rewarded video grants the reward once, on its close; when
// the request is served otherwise (or not at all), no later ordinary interstitial grants anything.
TEST_F(MaxAdsManagerTest, AnInterstitialForARewardGrantsOnceAndNoLaterInterstitialDoes) {
    struct Case {
        const char* name;
        const char* serve;  // how the rewarded request is met
        int rewards;        // from that request
    };
    const Case cases[] = {
        {"mediation interstitial", "max", 1},
        {"first network's interstitial", "admob", 1},
        {"nothing ready: the notice", "none", 0},
        {"mediation interstitial fails to show", "maxFails", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        ConfigureServices();
        trace->records.clear();
        const std::string serve = c.serve;
        if (serve == "admob") {
            FirstNetworkFills({"interstitial"});
        } else {
            FirstNetworkFills({});
        }
        // Set before the managers start, so the mediation network has no ad when the request
        // comes. In the failing-show case the ad does load and only its show fails.
        if (serve != "max" && serve != "maxFails") {
            ASSERT_EQ(maxNet().Script("noFill", "true"), "");
        }
        // The remote switch sends the rewarded request to an interstitial even when a rewarded ad
        // is loaded.
        Max* m = StartBoth({{"IsRewardOnInter", "true"}});
        if (serve == "maxFails") {
            ASSERT_EQ(maxNet().Script("failToShow", "true"), "");
        }
        int rewards = 0;
        Facade::ShowRewardedVideo([&] { ++rewards; });
        Advance(1.1);
        if (serve == "max" || serve == "admob") WatchAd();
        SettleFor(1.0);
        EXPECT_EQ(rewards, c.rewards);
        // The flag marks the next interstitial close as worth a reward. It must be down after each
        // outcome, including a failed show, or the next ordinary interstitial would pay.
        EXPECT_FALSE(m->isRewardedIntestitial());
        // A reward left pending (an offline request), then an ordinary mediation interstitial.
        ASSERT_EQ(maxNet().Script("faults", R"({"noFill": false, "failToShow": false})"), "");
        // After noFill the first retry waits 16 s, hence the generous limit.
        ASSERT_TRUE(StepUntil([this] { return maxNet().IsInterstitialReady(build.max.interstitialAdUnitId); }, 60 * 60))
            << "the mediation interstitial reloads";
        int later = 0;
        Network::SetInternetReachability(NetworkReachability::NotReachable);
        Advance(2.1);
        Facade::ShowRewardedVideo([&] { ++later; });
        Advance(1.1);
        Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        // Without a pending reward the zero expected below would prove nothing.
        ASSERT_TRUE(Facade::HasPendingReward());
        Max::ShowInterstitial();
        ASSERT_TRUE(SimulatedAdScreen::Current());
        WatchAd();
        EXPECT_EQ(later, 0) << "an ordinary interstitial grants nothing";
        EXPECT_EQ(rewards, c.rewards);
    }
}

// With interstitials standing in for rewarded videos but not allowed, no ad can open. The player
// still gets the reward, and the flag must not stay up for a later interstitial.
TEST_F(MaxAdsManagerTest, InterstitialsRefusedBySwitchesGrantAPromisedRewardAtOnce) {
    Max* m = StartBoth({{"IsRewardOnInter", "true"}, {"InterAllow", "false"}});
    int rewards = 0;
    Facade::ShowRewardedVideo([&] { ++rewards; });
    Advance(1.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(SimulatedAdScreen::Current());
    EXPECT_FALSE(m->isRewardedIntestitial());
}

// Interstitials switched off when the network starts: the interstitial is not set up then, but
// one loaded later (here by the third-request rule, once the switch is on) is heard when it
// opens and closes, as any other.
TEST_F(MaxAdsManagerTest, AnInterstitialSwitchedOffAtStartIsStillHeardWhenItShowsLater) {
    FirstNetworkFills({});
    Max* m = StartBoth({{"MaxInterAllow", "false"}});
    ASSERT_EQ(Count("load", "interstitial"), 0) << "not set up while switched off";
    RemoteReady({{"IsRewardOnInter", "true"}});  // the switch turns on; rewards come from interstitials
    for (int call = 0; call < 3; ++call) Max::ShowInterstitial();
    ASSERT_TRUE(StepUntil([this] { return Count("loaded", "interstitial") == 1; }, 60 * 5));
    int closes = 0;
    Ads::OnFullScreenAdClose().Add([&] { ++closes; });
    int rewards = 0;
    Facade::ShowRewardedVideo([&] { ++rewards; });
    Advance(1.1);
    ASSERT_EQ(Count("show", "interstitial"), 1);
    EXPECT_TRUE(m->isRewardedIntestitial());
    WatchAd();
    EXPECT_EQ(Count("open", "interstitial"), 1);
    EXPECT_FALSE(Max::IsInterstialAdPresent());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("InterstitialAdsCount", 0), 1);
    const int loads = Count("load", "interstitial");
    Advance(1.2);
    EXPECT_EQ(Count("load", "interstitial"), loads + 1) << "reloads after its close";
}

TEST_F(MaxAdsManagerTest, FromTheThirdInterstitialRequestEachLoadsAFreshOneASecondLater) {
    StartBoth();
    ASSERT_EQ(Count("loaded", "interstitial"), 1);
    ASSERT_EQ(maxNet().Script("failToShow", "true"), "");  // nothing opens, so nothing reloads on close
    for (int call = 1; call <= 4; ++call) {
        SCOPED_TRACE(call);
        // Read anew for each call, because the failed show before it has added a reload by then.
        const int loads = Count("load", "interstitial");
        Max::ShowInterstitial();
        Advance(0.5);
        // A failed show reloads after 2 s; the third-request rule after 1 s.
        EXPECT_EQ(Count("load", "interstitial"), loads);
        Advance(0.6);
        EXPECT_EQ(Count("load", "interstitial"), loads + (call >= 3 ? 1 : 0));
        // Brings the round to 3.1 s, past the 2 s reload and its 0.2 s load, so the next call
        // starts with an ad ready.
        Advance(2.0);
    }
    // Despite its name, the counter rises with each request, whether or not the show succeeds.
    EXPECT_EQ(Max::Instance()->interFailCounter(), 4);
}

TEST_F(MaxAdsManagerTest, AppOpenHookFollowsOnlyANonGoogleInterstitial) {
    struct Case {
        const char* network;
        int hooks;
    };
    const Case cases[] = {
        {"Google AdMob", 0}, {"AdMob", 0},    {"admob", 0}, {"Google Ad Manager", 0}, {"Google Ad Manager Native", 0},
        {"AppLovin", 1},     {"Mintegral", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        RestartEngine();
        // A single serving network, so the name reported with the ad is certain.
        sim.max.networks = {{c.network, 1}};
        ConfigureServices();
        StartBoth();
        int hooks = 0;
        // Added after the restart, so each case listens on the engine it runs in.
        Facade::CallAppOpenAfterInter().Add([&] { ++hooks; });
        Max::ShowInterstitial();
        ASSERT_TRUE(SimulatedAdScreen::Current());
        EXPECT_EQ(TraceText(Events("show")[0], "network"), "max");
        WatchAd();
        EXPECT_EQ(hooks, c.hooks);
    }
}

TEST_F(MaxAdsManagerTest, ADismissalLeavesThePanelsFreezesInForce) {
    StartBoth();
    GameObject* panel = GameObject::Create("PausePanel");
    // Two separate stops are in play: a freeze held by an owner, and the game's own time scale.
    Time::Freeze(panel);
    Time::SetTimeScale(0.0f);  // a caller's own pause before the ad
    Max::ShowInterstitial();
    WatchAd();
    // The dismissal sets the game's scale to 1 and does not bring back the caller's 0.
    EXPECT_EQ(Time::gameTimeScale(), 1.0f);
    EXPECT_TRUE(Time::IsFrozen()) << "the panel's freeze stays";
    Time::ReleaseFreeze(panel);
    // The effective scale returns to 1 only once the panel lets go of its freeze.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

struct RewardCase {
    const char* name;
    // JSON for the simulator's fault script.
    const char* faults;
    bool playerCloses;
    int rewards;
};

TEST_F(MaxAdsManagerTest, RewardedAdGrantsOnceOnTheMainThreadOnlyWhenWatchedToTheEnd) {
    const RewardCase cases[] = {
        {"watched to the end", R"({})", false, 1},
        {"closed early by the player", R"({})", true, 0},
        {"closed by the network before its reward", R"({"closeEarly": true})", false, 0},
        {"reward callback twice", R"({"reward": "twice"})", false, 1},
        {"reward callback never", R"({"reward": "never"})", false, 0},
        {"close before the reward", R"({"reward": "afterClose"})", false, 0},
        {"callbacks off the main thread, twice", R"({"callbacksOffMainThread": true, "reward": "twice"})", false, 1},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        ConfigureServices();
        trace->records.clear();
        SetMaxFaults(c.faults);
        StartBoth();
        int rewards = 0;
        // Collects over all calls of the callback, so a single call off the main thread is enough
        // to fail the check.
        bool offMain = false;
        Facade::ShowRewardedVideo([&] {
            ++rewards;
            offMain |= !ServiceHub::IsMainThread();
        });
        Advance(1.1);
        ASSERT_EQ(Count("show", "rewarded"), 1);
        if (c.playerCloses) {
            // One second into a 3 s ad, so the close comes before the reward is earned.
            Advance(1.0);
            ASSERT_TRUE(SimulatedAdScreen::Current());
            SimulatedAdScreen::Current()->Close();
        }
        // Nobody closes the ad in the other cases; it runs out by itself. Despite its name, the
        // flag also covers rewarded ads.
        ASSERT_TRUE(StepUntil([] { return !Max::IsInterstialAdPresent(); }));
        SettleFor(0.5);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_FALSE(offMain);
        // The stored count follows granted rewards, not shows.
        EXPECT_EQ(PlayerPrefs::GetInt("RewardedAdsCount", 0), c.rewards);
        // The rewarded ad reloads 0.5 s of game time after its close.
        Advance(0.6);
        // The first load plus exactly one reload, whether or not a reward was granted and even
        // when its callback came twice.
        EXPECT_EQ(Count("load", "rewarded"), 2);
    }
}

TEST_F(MaxAdsManagerTest, PaidImpressionsAreReportedWithTheServingNetwork) {
    sim.max.networks = {{"Mintegral", 1}};
    sim.max.formats["rewarded"].revenueUsd = 0.02;
    ConfigureServices();
    StartBoth();
    // Called on the manager directly, without the facade's choice between formats.
    Max::Instance()->ShowRewardedAd();
    WatchAd();
    bool reported = false;
    // The name is tested before std::get, which throws when a parameter holds another type than a
    // string.
    for (auto& r : hub().analytics().Find("firebase", "log_event"))
        if (r.name == "paid_ad_impression")
            for (auto& p : r.params) reported |= p.name == "ad_source" && std::get<std::string>(p.value) == "Mintegral";
    EXPECT_TRUE(reported);
}

// ---------------------------------------------------------------- the request records

// One rewarded request in the trace: its id on the request, on each source tried, on the show,
// reward and close of the ad that served it and on its one outcome; never on a load.
TEST_F(MaxAdsManagerTest, ARewardedRequestCarriesOneIdFromTheRequestToItsOutcome) {
    struct Case {
        const char* name;
        const char* setUp;                  // "watch", "closeEarly", "offline", "nothingReady", "interRefused"
        std::vector<std::string> attempts;  // "network format outcome [skipped]", in order
        const char* outcome;
        const char* reason;
        int rewards;
    };
    const Case cases[] = {
        {"watched to the end", "watch", {"max rewarded rewarded"}, "rewarded", "watched", 1},
        {"closed by the player", "closeEarly", {"max rewarded closed"}, "closed", "closed_before_reward", 0},
        {"offline", "offline", {}, "offline", "no_network", 0},
        {"nothing loaded anywhere",
         "nothingReady",
         {"max rewarded no_fill", "admob rewarded no_fill", "admob rewardedInterstitial no_fill",
          "max interstitial no_fill", "admob interstitial no_fill", "admob staticInterstitial no_fill"},
         "no_fill",
         "nothing_ready",
         0},
        {"interstitials refused: paid at once",
         "interRefused",
         {"max interstitial refused switched_off"},
         "rewarded",
         "granted_without_ad",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        const std::string setUp = c.setUp;
        FirstNetworkFills({});
        if (setUp == "nothingReady") sim.max.faults.noFill = true;
        ConfigureServices();
        trace->records.clear();
        network = "";
        std::map<std::string, std::string> remote;
        if (setUp == "interRefused") remote = {{"IsRewardOnInter", "true"}, {"InterAllow", "false"}};
        StartBoth(remote);
        if (setUp == "offline") Network::SetInternetReachability(NetworkReachability::NotReachable);
        int rewards = 0;
        Facade::ShowRewardedVideo([&] { ++rewards; });
        Advance(1.1);
        if (setUp == "watch") WatchAd();
        if (setUp == "closeEarly") {
            ASSERT_TRUE(SimulatedAdScreen::Current());
            SimulatedAdScreen::Current()->Close();
            SettleFor(0.3);
        }
        SettleFor(0.5);
        EXPECT_EQ(rewards, c.rewards);

        const auto requests = Events("request");
        ASSERT_EQ(requests.size(), 1u);
        const std::string id = TraceText(requests[0], "requestId");
        EXPECT_EQ(id, "1");
        EXPECT_EQ(TraceText(requests[0], "format"), "rewarded");
        EXPECT_EQ(TraceText(requests[0], "cause"), "other");
        std::vector<std::string> attempts;
        int order = 0;
        for (auto& a : Events("attempt")) {
            EXPECT_EQ(TraceText(a, "requestId"), id);
            EXPECT_EQ(TraceText(a, "order"), std::to_string(++order));
            std::string text = TraceText(a, "network") + " " + TraceText(a, "format") + " " + TraceText(a, "outcome");
            if (!TraceText(a, "skipped").empty()) text += " " + TraceText(a, "skipped");
            attempts.push_back(text);
        }
        EXPECT_EQ(attempts, c.attempts);
        const auto outcomes = Events("outcome");
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(TraceText(outcomes[0], "requestId"), id);
        EXPECT_EQ(TraceText(outcomes[0], "outcome"), c.outcome);
        EXPECT_EQ(TraceText(outcomes[0], "reason"), c.reason);
        for (const char* e : {"show", "open", "reward", "reward_granted", "close"})
            for (auto& r : Events(e)) EXPECT_EQ(TraceText(r, "requestId"), id) << e;
        for (const char* e : {"load", "loaded", "load_failed"})
            for (auto& r : Events(e)) EXPECT_EQ(TraceText(r, "requestId"), "") << e << " belongs to no request";
    }
}

TEST_F(MaxAdsManagerTest, ASourceThatFailedToLoadReportsItsNextRetry) {
    sim.max.faults.noFill = true;
    FirstNetworkFills({"rewarded"});
    StartBoth();
    network = "";
    ASSERT_GE(Count("load_failed", "rewarded"), 1);
    Facade::ShowRewardedVideo([] {});
    Advance(1.1);
    const auto attempts = Events("attempt");
    ASSERT_FALSE(attempts.empty());
    EXPECT_EQ(TraceText(attempts[0], "network"), "max");
    EXPECT_EQ(TraceText(attempts[0], "outcome"), "no_fill");
    const std::string next = TraceText(attempts[0], "nextRetry");
    ASSERT_FALSE(next.empty());
    EXPECT_GT(std::stod(next), 0.0);
    EXPECT_LE(std::stod(next), 16.0) << "the first failure waits 16 s";
    EXPECT_EQ(Count("show", "rewarded"), 1) << "the first network's rewarded video serves it";
}

// The first network's retries wait in real time: while the game is paused, its source reports the
// real seconds left until its next load, not a wait that stands still with the game.
TEST_F(MaxAdsManagerTest, ASourceWaitingForARealTimeRetryCountsItDownWhileTheGameIsPaused) {
    sim.max.faults.noFill = true;
    FirstNetworkFills({});
    StartBoth();
    network = "admob";
    ASSERT_TRUE(StepUntil([this] { return Count("load_failed", "rewarded") >= 1; }));
    const engine::TraceRecord failed = Events("load_failed", "rewarded").front();
    ASSERT_EQ(TraceText(failed, "retryDelay"), "8");
    engine::Time::SetTimeScale(0.0f);  // a panel pauses the game
    Advance(3);
    network = "";
    Facade::ShowRewardedVideo([] {});
    Advance(1.1);
    engine::Time::SetTimeScale(1.0f);
    std::optional<engine::TraceRecord> attempt;
    for (auto& r : Events("attempt"))
        if (TraceText(r, "network") == "admob" && TraceText(r, "format") == "rewarded") attempt = r;
    ASSERT_TRUE(attempt);
    double next = -1;
    for (auto& [name, v] : attempt->fields)
        if (auto* d = std::get_if<double>(&v); d && name == "nextRetry") next = *d;
    EXPECT_LT(attempt->gameTime - failed.gameTime, 1.0) << "game time stood still";
    EXPECT_NEAR(next, failed.realTime + 8 - attempt->realTime, 0.05);
}

// Ids count 1, 2, 3 in a run; a request still open when the next begins ends as timed out; what
// asked for it is named: a tap, an ad break, anything else.
TEST_F(MaxAdsManagerTest, RequestsAreNumberedInOrderAndNameWhatAskedForThem) {
    StartBoth();
    network = "";
    Facade::ShowRewardedVideo([] {});  // stays on screen, never answered
    Advance(2.5);
    {
        ConstructionScope scope;
        GameObject* go = GameObject::Create("HintButton");
        go->AddComponent<Button>()->onClick.AddListener([] { Facade::ShowRewardedVideo([] {}); });
    }
    ASSERT_TRUE(FindObjectOfType<Button>()->Click());
    Advance(2.5);
    BrimCode::AdBreak::AdBreakManager* breaks = nullptr;
    {
        ConstructionScope scope;
        breaks = GameObject::Create("AdBreakManager")->AddComponent<BrimCode::AdBreak::AdBreakManager>();
    }
    breaks->TapToContinue();
    const auto requests = Events("request");
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::string> got;
    for (auto& r : requests) got.push_back(TraceText(r, "requestId") + " " + TraceText(r, "cause"));
    EXPECT_EQ(got, (std::vector<std::string>{"1 other", "2 tap", "3 adBreak"}));
    const auto outcomes = Events("outcome");
    ASSERT_GE(outcomes.size(), 1u);
    EXPECT_EQ(TraceText(outcomes[0], "requestId"), "1");
    EXPECT_EQ(TraceText(outcomes[0], "outcome"), "timed_out");
    EXPECT_EQ(TraceText(outcomes[0], "reason"), "no_answer");
}

// ---------------------------------------------------------------- the chain of sources

// The orders are data a tool can replace for the run: here the first network's rewarded video
// goes before the mediation one, and a source of the tool's own stands in for a kind.
TEST_F(MaxAdsManagerTest, AReplacedOrderOrSourceServesTheRequestForTheRestOfTheRun) {
    using BrimCode::AdsManager::AdChain;
    using BrimCode::AdsManager::AdChainOrders;
    using K = BrimCode::AdsManager::AdSourceKind;
    FirstNetworkFills({"rewarded"});
    StartBoth();
    network = "";
    ASSERT_TRUE(StepUntil([] { return BrimCode::AdsManager::AdmobManager::IsAdmobRewardedVideoReady(); }, 60 * 5));
    AdChainOrders orders = AdChainOrders::Default();
    orders.rewarded = {K::AdmobRewarded, K::MaxRewarded};
    AdChain::SetOrders(orders);
    int rewards = 0;
    Facade::ShowRewardedVideo([&] { ++rewards; });
    Advance(1.1);
    ASSERT_EQ(Count("show", "rewarded"), 1);
    EXPECT_EQ(TraceText(Events("show", "rewarded")[0], "network"), "admob");
    WatchAd();
    SettleFor(1.0);
    EXPECT_EQ(rewards, 1);

    // A forced source that answers at once: the facade still pays and ends the request.
    int shows = 0;
    BrimCode::AdsManager::AdSource forced;
    forced.network = "tool";
    forced.format = "rewarded";
    forced.ready = [](const BrimCode::AdsManager::AdRequestValue&) {
        return BrimCode::AdsManager::AdReadiness::Ready();
    };
    forced.show = [&](const BrimCode::AdsManager::AdRequestPtr& request, BrimCode::AdsManager::AdShowCall) {
        ++shows;
        BrimCode::AdsManager::AdLinks::RewardEarned(request);
        BrimCode::AdsManager::AdLinks::Outcome(request, BrimCode::AdsManager::AdOutcome::Rewarded,
                                               BrimCode::AdsManager::AdReason::Watched);
    };
    AdChain::SetSource(K::AdmobRewarded, forced);
    Advance(2.1);
    Facade::ShowRewardedVideo([&] { ++rewards; });
    Advance(1.1);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(rewards, 2);
    EXPECT_FALSE(Facade::HasPendingReward());
    EXPECT_EQ(TraceText(Events("outcome").back(), "outcome"), "rewarded");

    RestartEngine();
    EXPECT_EQ(AdChain::Orders().rewarded, AdChainOrders::Default().rewarded) << "a new run starts from the defaults";
}

// The facade keeps one pending reward, the last accepted request's: an ad still on screen for a
// request that a newer one has replaced pays the newer one's reward, once, and never its own.
TEST_F(MaxAdsManagerTest, AnAdOfAReplacedRequestPaysThePendingRewardOnce) {
    using BrimCode::AdsManager::AdChain;
    using BrimCode::AdsManager::AdChainOrders;
    using K = BrimCode::AdsManager::AdSourceKind;
    sim.max.formats["rewarded"].watchSeconds = 10;
    FirstNetworkFills({});
    StartBoth();
    AdChainOrders orders = AdChainOrders::Default();
    orders.rewarded = {K::MaxRewarded};
    AdChain::SetOrders(orders);
    int first = 0, second = 0;
    Facade::ShowRewardedVideo([&] { ++first; });
    Advance(1.1);
    ASSERT_TRUE(SimulatedAdScreen::Current()) << "the first request's ad is on screen";
    Advance(1.0);  // past the latch, the ad still playing
    Facade::ShowRewardedVideo([&] { ++second; });
    Advance(1.1);  // its chain finds the mediation ad taken: the notice
    EXPECT_TRUE(LoadingAdScreen::Instance()->noticeShown());
    WatchAd();
    SettleFor(1.0);
    EXPECT_EQ(first, 0) << "replaced by the newer request";
    EXPECT_EQ(second, 1) << "the pending reward is the newer request's";
    EXPECT_FALSE(Facade::HasPendingReward());
    Facade::ActionVideo(true);
    EXPECT_EQ(second, 1) << "paid once";
}

// The switches refuse interstitials whatever order a tool forces on the chain: a reward that an
// interstitial was to pay is paid at once, with no ad shown, even when the forced order leaves
// out the immediate grant.
TEST_F(MaxAdsManagerTest, AForcedChainCannotShowAnInterstitialTheSwitchesRefuse) {
    using BrimCode::AdsManager::AdChain;
    using BrimCode::AdsManager::AdChainOrders;
    using K = BrimCode::AdsManager::AdSourceKind;
    FirstNetworkFills({});
    StartBoth();
    ASSERT_TRUE(StepUntil([this] { return maxNet().IsInterstitialReady(build.max.interstitialAdUnitId); }, 60 * 5));
    RemoteReady({{"IsRewardOnInter", "true"}, {"InterAllow", "false"}});
    for (const std::vector<K>& forced : {std::vector<K>{K::AdmobInterstitial}, std::vector<K>{K::MaxInterstitial}}) {
        AdChainOrders orders = AdChainOrders::Default();
        orders.rewardOnClose = forced;
        AdChain::SetOrders(orders);
        int rewards = 0;
        Facade::ShowRewardedVideo([&] { ++rewards; });
        Advance(1.1);
        EXPECT_FALSE(SimulatedAdScreen::Current()) << BrimCode::AdsManager::SourceKindName(forced[0]);
        EXPECT_EQ(rewards, 1) << BrimCode::AdsManager::SourceKindName(forced[0]);
        SettleFor(2.0);  // past the loading-ad screen's latch before the next request
    }
}

}  // namespace
