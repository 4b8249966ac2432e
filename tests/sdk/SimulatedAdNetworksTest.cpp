// The ad network simulators: fill, latency and watch time from the settings, events where the
// network raises them, serving networks by weight, and runs that repeat with the seed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>

#include "platform/core/JsonReader.h"
#include "platform/core/Trace.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "sdk/AdFaultScopes.h"
#include "sdk/AdmobSdk.h"
#include "sdk/MaxSdk.h"
#include "sdk/ServiceTestSupport.h"
#include "sdk/SimulatedAdScreen.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedMax.h"

using namespace engine;
using namespace sdk;

namespace {

// Drives the AdMob and MAX simulators through the service hub in engine time and checks which ad
// events arrive, in what order, on which thread and with what values. A test typically requests an
// ad, steps frames until its callback comes, attaches handlers, shows the ad and compares the
// recorded events with a list. Settings reach the hub by editing `sim` and configuring again; a
// running simulator is changed through Script, SetFormat or its fault scopes. The table tests
// configure the hub anew for each row, so they fetch the SDK objects and attach handlers after
// that. Whether AdMob raises ad events on the main thread is a switch that several tests turn on
// before recording.
class SimulatedAdNetworksTest : public testing_support::ServicesTest {
protected:
    // The base constructor has already configured the hub from the quick defaults, so the hub is
    // configured a second time once these formats are filled in.
    SimulatedAdNetworksTest() {
        AdFormatSimulation f;
        // The times in the tests are built on these three values: an ad is still missing 0.9 s
        // after its load, a show lasts 5 s, and one impression pays 0.0125 USD, which AdMob
        // reports as 12500 micros and MAX as 0.0125.
        f.loadLatency = 1.0;
        f.watchSeconds = 5.0;
        f.revenueUsd = 0.0125;
        for (const char* name : {"interstitial", "rewarded", "banner"}) {
            sim.admob.formats[name] = f;
            sim.max.formats[name] = f;
        }
        sim.admob.initLatency = 0.2;
        ConfigureServices();
    }
};

TEST_F(SimulatedAdNetworksTest, AdmobEventsArriveOnItsThreadUnlessAskedForTheMainThread) {
    // -1 means the callback has not run, so the wait below ends on either answer. It is atomic
    // because the callback may write it from another thread while the main thread steps frames.
    std::atomic<int> initOffMain{-1};
    hub().admob().Initialize([&](InitializationStatus) { initOffMain = ServiceHub::IsMainThread() ? 0 : 1; });
    for (bool onMain : {false, true}) {
        hub().admob().SetRaiseAdEventsOnMainThread(onMain);
        std::atomic<int> loadedOnMain{-1};
        std::shared_ptr<FullScreenAd> ad;
        std::mutex m;
        // The load is requested after the switch is set, once with it off and once with it on; the
        // thread seen by the callback must follow the switch.
        hub().admob().Load(AdFormat::Interstitial, "unit", {},
                           [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError> e) {
                               std::lock_guard<std::mutex> lock(m);
                               EXPECT_FALSE(e);
                               ad = a;
                               // Written last, so when the frame loop sees a value other than -1
                               // the ad has been stored and the error has been checked.
                               loadedOnMain = ServiceHub::IsMainThread() ? 1 : 0;
                           });
        ASSERT_TRUE(StepUntil([&] { return loadedOnMain != -1; }));
        EXPECT_EQ(loadedOnMain, onMain ? 1 : 0);
    }
    ASSERT_TRUE(StepUntil([&] { return initOffMain != -1; }));
    EXPECT_EQ(initOffMain, 1) << "initialisation completes on the network's thread";
}

TEST_F(SimulatedAdNetworksTest, AdmobRewardedAdPlaysItsWholeLife) {
    // With events on the main thread, the callbacks run during the frame steps and can write the
    // plain local variables below without a lock.
    hub().admob().SetRaiseAdEventsOnMainThread(true);
    std::shared_ptr<FullScreenAd> ad;
    hub().admob().Load(AdFormat::Rewarded, "unit", {},
                       [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
    // 0.9 s is just short of the 1.0 s load latency; the StepUntil that follows covers the rest.
    Advance(0.9);
    EXPECT_FALSE(ad) << "the load takes its latency";
    ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
    EXPECT_TRUE(ad->CanShowAd());
    std::vector<std::string> events;
    std::int64_t micros = 0;
    // The handlers go on between load and show, because opened, impression and paid are raised
    // early in the show and a later handler would miss them.
    ad->OnAdFullScreenContentOpened.Add([&] { events.push_back("opened"); });
    ad->OnAdImpressionRecorded.Add([&] { events.push_back("impression"); });
    ad->OnAdPaid.Add([&](AdValue v) {
        events.push_back("paid");
        // The value is in millionths of the currency unit: 0.0125 USD * 1,000,000 = 12500.
        micros = v.Value;
    });
    ad->OnAdFullScreenContentClosed.Add([&] { events.push_back("closed"); });
    ad->Show([&](AdReward) { events.push_back("reward"); });
    // Checked without a frame in between: the ad is used up by the call to Show itself, not when
    // it opens or closes.
    EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
    // 4.5 s is inside the 5 s watch time, so the opening events are in but neither the reward nor
    // the close. One more second makes 5.5 s, past the end, and the reward must come before the
    // close. No button is clicked, so the ad closes by itself here.
    Advance(4.5);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid"}));
    Advance(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid", "reward", "closed"}));
    EXPECT_EQ(micros, 12500);
}

// The full-screen ad reads as a test ad: its badge, the network, the format, an advertiser line
// and, for rewarded formats only, what the reward pays.
TEST_F(SimulatedAdNetworksTest, AFullScreenAdIsATestAdCard) {
    struct Case {
        AdFormat format;
        const char* formatName;
        // Whether the card must carry the line that tells what the reward pays.
        bool rewardLine;
    };
    for (const Case& c :
         {Case{AdFormat::Interstitial, "INTERSTITIAL", false}, Case{AdFormat::Rewarded, "REWARDED", true},
          Case{AdFormat::RewardedInterstitial, "REWARDED INTERSTITIAL", true}}) {
        SCOPED_TRACE(c.formatName);
        std::shared_ptr<FullScreenAd> ad;
        hub().admob().Load(c.format, "unit", {},
                           [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
        ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
        // Rewarded formats are shown with a reward callback, the plain interstitial with an empty
        // one.
        if (c.rewardLine)
            ad->Show([](AdReward) {});
        else
            ad->Show({});
        Step();
        SimulatedAdScreen* screen = SimulatedAdScreen::Current();
        ASSERT_NE(screen, nullptr);
        // Looks up a label below the card and gives "(none)" when the card, the child or its Text
        // component is missing. An absent reward line can then be compared as an ordinary string
        // instead of through a null check.
        auto text = [&](const char* name) {
            engine::Transform* t = screen->transform().Find("AdCard");
            t = t ? t->Find(name) : nullptr;
            const auto* label = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
            return label ? label->text() : std::string("(none)");
        };
        // The badge is tested for presence alone, and it is looked up through the card without a
        // null check, so the card itself has to exist at this point.
        EXPECT_NE(screen->transform().Find("AdCard")->Find("AdTestBadge"), nullptr);
        EXPECT_EQ(text("AdNetworkText"), "Google AdMob");
        EXPECT_EQ(text("AdFormatText"), c.formatName);
        EXPECT_NE(text("AdAdvertiserText"), "(none)");
        EXPECT_EQ(text("AdRewardInfoText"), c.rewardLine ? "Watch to the end to earn 1 coins" : "(none)");
        // The screen has to be gone before the next case shows its ad, because a show over another
        // full-screen ad is refused. The frame after it gives the close time to take effect.
        screen->Close();
        Step();
    }
}

// The close comes only after the watch time: until then the corner counts the seconds down.
TEST_F(SimulatedAdNetworksTest, AFullScreenAdsCloseShowsOnlyAfterItsCountdown) {
    // Without this setting the rewarded ad in the test above has closed by 5.5 s. Here the screen
    // must still be open shortly after the 5 s watch time so that its close button can be seen and
    // clicked.
    sim.admob.rewardHoldSeconds = 2;
    ConfigureServices();
    std::shared_ptr<FullScreenAd> ad;
    hub().admob().Load(AdFormat::Rewarded, "unit", {},
                       [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
    ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
    bool rewarded = false;
    ad->Show([&](AdReward) { rewarded = true; });
    Step();
    SimulatedAdScreen* screen = SimulatedAdScreen::Current();
    ASSERT_NE(screen, nullptr);
    // An object that does not exist and one that is inactive, itself or through a parent, both
    // count as not shown.
    auto shown = [&](const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go && go->activeInHierarchy();
    };
    // Dereferences what it finds, so it may be called only while the countdown is on screen; the
    // test uses it before the 5 s are over.
    auto countdown = [&] { return engine::GameObject::Find("AdCountdownText")->GetComponent<engine::Text>()->text(); };
    EXPECT_FALSE(shown("AdCloseButton"));
    EXPECT_TRUE(shown("AdCountdown"));
    // One frame has passed, leaving about 4.98 s, which reads as 5. After three more seconds about
    // 1.98 s are left, which reads as 2.
    EXPECT_EQ(countdown(), "5");
    Advance(3.0);
    EXPECT_FALSE(shown("AdCloseButton")) << "no close before the watch time is over";
    EXPECT_EQ(countdown(), "2");
    // Brings the total to about 5.1 s, just past the watch time, where the close button takes the
    // countdown's place.
    Advance(2.1);
    EXPECT_TRUE(shown("AdCloseButton")) << "the close in the countdown's place";
    EXPECT_FALSE(shown("AdCountdown"));
    // ClickByName reports whether the click found its target, so a missing button fails here and
    // not at a later check. One frame later no ad screen may be left.
    ASSERT_TRUE(engine::EventSystem::ClickByName("AdCloseButton"));
    Step();
    EXPECT_EQ(SimulatedAdScreen::Current(), nullptr);
    // The reward is waited for separately, as it need not have arrived by the frame in which the
    // screen closes.
    ASSERT_TRUE(StepUntil([&] { return rewarded; }));
}

TEST_F(SimulatedAdNetworksTest, AdmobNoFillAndBanners) {
    AdFormatSimulation empty;
    // A fill rate of 0 makes the load fail whatever the seed draws, so the test does not depend on
    // chance.
    empty.fillRate = 0;
    empty.loadLatency = 0.1;
    // Changes the running simulator, with no new configuration. It touches the interstitial format
    // alone, so the banner further down still fills with the fixture's values.
    hub().admobSimulator().SetFormat("interstitial", empty);
    hub().admob().SetRaiseAdEventsOnMainThread(true);
    std::optional<AdError> error;
    hub().admob().Load(AdFormat::Interstitial, "unit", {},
                       [&](std::shared_ptr<FullScreenAd>, std::optional<AdError> e) { error = e; });
    ASSERT_TRUE(StepUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->message, "No fill.");

    auto banner = hub().admob().CreateBannerView("b", AdSize::MediumRectangle(), AdPosition::TopLeft);
    bool loaded = false;
    // Attached before LoadAd so that the loaded event cannot be missed.
    banner->OnBannerAdLoaded.Add([&] { loaded = true; });
    banner->LoadAd({});
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    EXPECT_TRUE(banner->IsVisible()) << "a banner shows as soon as it has loaded";
    EXPECT_EQ(banner->position(), AdPosition::TopLeft);
    banner->Hide();
    EXPECT_FALSE(banner->IsVisible());
}

TEST_F(SimulatedAdNetworksTest, ConsentFormSettlesTheConsent) {
    // The consent settings take effect through the ConfigureServices call below, which has to come
    // before the SDK object is used.
    sim.admob.consentStatus = "required";
    sim.admob.consentFormAvailable = true;
    ConfigureServices();
    AdmobSdk& a = hub().admob();
    bool updated = false;
    // `updated` becomes true only when the update reports no error; an error leaves it false and
    // the wait runs out.
    a.ConsentUpdate({}, [&](std::optional<FormError> e) { updated = !e; });
    ASSERT_TRUE(StepUntil([&] { return updated; }));
    // The update alone just finds out that consent is needed. The status moves on to Obtained once
    // the form has been shown and dismissed; nothing is clicked for that, so the simulated form
    // dismisses itself.
    EXPECT_EQ(a.GetConsentStatus(), ConsentStatus::Required);
    std::shared_ptr<ConsentForm> form;
    a.LoadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
    ASSERT_TRUE(StepUntil([&] { return form != nullptr; }));
    bool dismissed = false;
    form->Show([&](std::optional<FormError>) { dismissed = true; });
    ASSERT_TRUE(StepUntil([&] { return dismissed; }));
    EXPECT_EQ(a.GetConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(SimulatedAdNetworksTest, MaxServesFromTheConfiguredNetworksRepeatably) {
    // The weights add up to 10, so 300 loads should give about 90, 150 and 60 ads. The lower
    // bounds of 50, 100 and 25 at the end leave wide room for the spread of the draws while still
    // catching a network that is ignored.
    sim.max.networks = {{"Google AdMob", 3}, {"AppLovin", 5}, {"Mintegral", 2}};
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        // Configuring again starts the draws over from the same seed, which is what makes the
        // second run comparable with the first.
        ConfigureServices();
        std::vector<std::string> seen;
        hub().max().Interstitial.OnAdLoadedEvent.Add(
            [&](const std::string&, const MaxAdInfo& i) { seen.push_back(i.NetworkName); });
        // A different unit per load, so the 300 requests stand for 300 separate ads and none
        // replaces another.
        for (int i = 0; i < 300; ++i) hub().max().LoadInterstitial("u" + std::to_string(i));
        ASSERT_TRUE(StepUntil([&] { return seen.size() == 300; }));
        runs.push_back(seen);
    }
    // Compares the whole sequence of networks, not just the totals, so a change in the order of
    // draws fails too.
    EXPECT_EQ(runs[0], runs[1]);
    auto count = [&](const char* n) { return std::count(runs[0].begin(), runs[0].end(), n); };
    EXPECT_GT(count("Google AdMob"), 50);
    EXPECT_GT(count("AppLovin"), 100);
    EXPECT_GT(count("Mintegral"), 25);
}

TEST_F(SimulatedAdNetworksTest, MaxRewardedAndBanner) {
    MaxSdk& max = hub().max();
    std::vector<std::string> events;
    max.Rewarded.OnAdLoadedEvent.Add([&](const std::string&, const MaxAdInfo&) { events.push_back("loaded"); });
    max.Rewarded.OnAdDisplayedEvent.Add([&](const std::string&, const MaxAdInfo&) { events.push_back("displayed"); });
    max.Rewarded.OnAdRevenuePaidEvent.Add(
        [&](const std::string&, const MaxAdInfo& i) { events.push_back("paid " + std::to_string(i.Revenue)); });
    max.Rewarded.OnAdReceivedRewardEvent.Add(
        [&](const std::string&, const MaxReward&, const MaxAdInfo&) { events.push_back("reward"); });
    max.Rewarded.OnAdHiddenEvent.Add([&](const std::string&, const MaxAdInfo&) { events.push_back("hidden"); });
    max.Rewarded.OnAdDisplayFailedEvent.Add(
        [&](const std::string&, const MaxErrorInfo& e, const MaxAdInfo&) { events.push_back("failed " + e.Message); });

    // A show without a loaded ad raises the display-failed event, so the handlers must be attached
    // by now.
    max.ShowRewardedAd("r", "default");
    ASSERT_TRUE(StepUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events.back(), "failed Ad not ready");
    // Forgets the failed show, so that the count of five below covers just the load and the show
    // that follow.
    events.clear();
    max.LoadRewardedAd("r");
    ASSERT_TRUE(StepUntil([&] { return max.IsRewardedAdReady("r"); }));
    max.ShowRewardedAd("r", "default");
    // The ad is taken at the call to show, before any frame runs.
    EXPECT_FALSE(max.IsRewardedAdReady("r"));
    ASSERT_TRUE(StepUntil([&] { return events.size() == 5; }));
    // std::to_string writes six decimals, which turns the revenue of 0.0125 into "0.012500".
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayed", "paid 0.012500", "reward", "hidden"}));

    // No load call follows: creating the banner is enough to start its load. The handler can be
    // attached afterwards because no frame has been stepped yet. Unlike the AdMob banner, which
    // appears on its own after loading, this one is shown by an explicit call.
    max.CreateBanner("b", MaxBannerPosition::TopCenter);
    max.SetBannerExtraParameter("b", "adaptive_banner", "true");
    bool bannerLoaded = false;
    max.Banner.OnAdLoadedEvent.Add([&](const std::string&, const MaxAdInfo&) { bannerLoaded = true; });
    ASSERT_TRUE(StepUntil([&] { return bannerLoaded; }));
    max.ShowBanner("b");
    EXPECT_TRUE(hub().maxSimulator().BannerVisible("b"));
    EXPECT_EQ(hub().maxSimulator().BannerExtraParameter("b", "adaptive_banner"), "true");
    max.HideBanner("b");
    EXPECT_FALSE(hub().maxSimulator().BannerVisible("b"));
}

// The mediation network takes the first network's faults; each row loads and shows one rewarded
// ad (watched to its end) under its faults.
TEST_F(SimulatedAdNetworksTest, MaxMisbehavesAsItsFaultsSay) {
    struct Row {
        // A JSON object for the "faults" script key; "{}" is a network that behaves.
        const char* faults;
        // The expected events in order. No handler is attached for the revenue event, so a paid
        // impression leaves no entry here.
        std::vector<std::string> events;
        // True if at least one event is expected off the main thread.
        bool offMain;
    };
    const Row rows[] = {
        {R"({})", {"loaded", "displayed Mintegral", "reward", "hidden"}, false},
        {R"({"noFill": true})", {"load failed No Fill"}, false},
        {R"({"failToShow": true})", {"loaded", "failed Simulated display failure"}, false},
        {R"({"closeEarly": true})", {"loaded", "displayed Mintegral", "hidden"}, false},
        {R"({"reward": "twice"})", {"loaded", "displayed Mintegral", "reward", "reward", "hidden"}, false},
        {R"({"reward": "never"})", {"loaded", "displayed Mintegral", "hidden"}, false},
        {R"({"reward": "afterClose"})", {"loaded", "displayed Mintegral", "hidden", "reward"}, false},
        {R"({"callbacksOffMainThread": true})", {"loaded", "displayed Mintegral", "reward", "hidden"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.faults);
        ConfigureServices();
        // This local hides the fixture's `sim`, the settings that ConfigureServices above reads;
        // inside the loop the name means the running simulator.
        SimulatedMax& sim = hub().maxSimulator();
        // Script takes its value as JSON text and answers with an empty string on success or with
        // a message. That is why the network name on the next line carries its own quotes.
        ASSERT_EQ(sim.Script("faults", row.faults), "");
        ASSERT_EQ(sim.Script("servedBy", "\"Mintegral\""), "");
        MaxSdk& max = hub().max();
        std::mutex m;
        std::vector<std::string> events;
        bool offMain = false;
        // Used by all the handlers of a row. It takes the lock because one row raises its events
        // on another thread, and `offMain` stays true once a single event has come from there.
        auto add = [&](const std::string& e) {
            std::lock_guard<std::mutex> lock(m);
            events.push_back(e);
            offMain |= !ServiceHub::IsMainThread();
        };
        max.Rewarded.OnAdLoadedEvent.Add([&](const std::string&, const MaxAdInfo&) { add("loaded"); });
        max.Rewarded.OnAdLoadFailedEvent.Add(
            [&](const std::string&, const MaxErrorInfo& e) { add("load failed " + e.Message); });
        max.Rewarded.OnAdDisplayedEvent.Add(
            [&](const std::string&, const MaxAdInfo& i) { add("displayed " + i.NetworkName); });
        max.Rewarded.OnAdReceivedRewardEvent.Add(
            [&](const std::string&, const MaxReward&, const MaxAdInfo&) { add("reward"); });
        max.Rewarded.OnAdHiddenEvent.Add([&](const std::string&, const MaxAdInfo&) { add("hidden"); });
        max.Rewarded.OnAdDisplayFailedEvent.Add(
            [&](const std::string&, const MaxErrorInfo& e, const MaxAdInfo&) { add("failed " + e.Message); });
        max.LoadRewardedAd("r");
        // Two seconds cover the 1 s load latency. With no fill the unit is not ready afterwards,
        // so the show is skipped and the failed load is the only event.
        SettleFor(2);
        if (max.IsRewardedAdReady("r")) {
            max.ShowRewardedAd("r", "default");
            SettleFor(0.5);
            // A show that fails puts up no screen. Otherwise the ad is half a second into its 5 s,
            // and watchToEnd ends the wait without stepping through the rest.
            if (SimulatedAdScreen* screen = SimulatedAdScreen::Current()) {
                EXPECT_EQ(sim.Script("watchToEnd", "true"), "");
                EXPECT_EQ(screen->play().network, "Mintegral");
            }
            SettleFor(2);
        }
        // The handlers may have run on another thread, so the events are read under the same lock
        // they were written under.
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(events, row.events);
        EXPECT_EQ(offMain, row.offMain);
    }
}

// The mediation SDK's show contracts. Each row loads what it needs, then makes the shows of its
// case; the events of the interstitial and the rewarded unit are told apart by their unit.
TEST_F(SimulatedAdNetworksTest, MaxKeepsTheSdkShowContracts) {
    // Keeps the ad SDK's records and drops the rest of the trace, so other systems cannot disturb
    // the comparison.
    struct Capture final : TraceSink {
        void Write(const TraceRecord& r) override {
            if (r.kind == "ad_sdk") records.push_back(r);
        }
        std::vector<TraceRecord> records;
    };
    // Gives a null value when the record has no such field; the std::get calls further down then
    // throw, so a record without its field fails the test instead of passing unnoticed.
    auto field = [](const TraceRecord& r, const std::string& key) -> TraceValue {
        for (auto& [k, v] : r.fields)
            if (k == key) return v;
        return nullptr;
    };
    struct Row {
        const char* what;
        std::function<void(MaxSdk&)> act;
        std::vector<std::string> events;  // "<unit> <event>" in order
        std::vector<std::string> trace;   // "<event> <stale or error>" of the SDK's trace records
    };
    // Unit "i" is the interstitial and "r" the rewarded one. It returns when the unit is ready, so
    // the times in the rows count from a loaded ad.
    auto load = [&](MaxSdk& max, const std::string& unit) {
        const bool inter = unit == "i";
        if (inter)
            max.LoadInterstitial("i");
        else
            max.LoadRewardedAd("r");
        ASSERT_TRUE(StepUntil([&] { return inter ? max.IsInterstitialReady("i") : max.IsRewardedAdReady("r"); }));
    };
    const Row rows[] = {
        {"an ad shown twice",
         [&](MaxSdk& max) {
             load(max, "i");
             max.ShowInterstitial("i", "menu");
             // Six seconds let the 5 s ad close first. The second show is then refused because the
             // ad was used, not because another is on screen.
             SettleFor(6);
             max.ShowInterstitial("i", "menu");
         },
         {"i displayed", "i paid", "i hidden", "i failed ad reused: this ad was already shown; load a new one"},
         {"impression fresh", "show refused ad reused: this ad was already shown; load a new one"}},
        {"a show in the background, then after the resume",
         [&](MaxSdk& max) {
             load(max, "i");
             // The refused show must not use up the ad: the same ad is shown after the resume
             // without a new load, and it still pays.
             E().SetApplicationPause(true);
             max.ShowInterstitial("i", "menu");
             SettleFor(1);
             EXPECT_TRUE(max.IsInterstitialReady("i")) << "a refused show leaves the ad loaded";
             E().SetApplicationPause(false);
             max.ShowInterstitial("i", "menu");
         },
         {"i failed app not in foreground", "i displayed", "i paid", "i hidden"},
         {"show refused app not in foreground", "impression fresh"}},
        {"a show over a shown ad",
         [&](MaxSdk& max) {
             load(max, "r");
             // Both ads are loaded before the first is shown. The interstitial is tried 1 s into
             // the rewarded ad, while that is still on screen, is refused, and stays ready after
             // the rewarded ad has run to its end.
             load(max, "i");
             max.ShowRewardedAd("r", "default");
             SettleFor(1);
             max.ShowInterstitial("i", "menu");
             SettleFor(6);
             EXPECT_TRUE(max.IsInterstitialReady("i"));
         },
         {"r displayed", "r paid", "i failed another full-screen ad is on screen", "r reward", "r hidden"},
         {"impression fresh", "show refused another full-screen ad is on screen"}},
        {"a stale show",
         [&](MaxSdk& max) {
             load(max, "r");
             // With the row below this brackets the validity: an ad is stale 3601 s after loading
             // and fresh after 3590 s. A stale ad still counts as ready, displays and gives its
             // reward, but no paid event comes, and the trace marks the impression as stale.
             SettleFor(3601);
             EXPECT_TRUE(max.IsRewardedAdReady("r"));
             max.ShowRewardedAd("r", "default");
         },
         {"r displayed", "r reward", "r hidden"},
         {"impression stale"}},
        {"a show just inside the validity",
         [&](MaxSdk& max) {
             load(max, "r");
             // Close to the limit yet inside it, so the impression still pays.
             SettleFor(3590);
             max.ShowRewardedAd("r", "default");
         },
         {"r displayed", "r paid", "r reward", "r hidden"},
         {"impression fresh"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ConfigureServices();
        MaxSdk& max = hub().max();
        std::vector<std::string> events;
        // Both event groups get the same handlers, and the unit at the front of each entry tells
        // them apart.
        for (auto* ev : {&max.Interstitial, &max.Rewarded}) {
            ev->OnAdDisplayedEvent.Add(
                [&](const std::string& u, const MaxAdInfo&) { events.push_back(u + " displayed"); });
            ev->OnAdRevenuePaidEvent.Add(
                [&](const std::string& u, const MaxAdInfo&) { events.push_back(u + " paid"); });
            ev->OnAdReceivedRewardEvent.Add(
                [&](const std::string& u, const MaxReward&, const MaxAdInfo&) { events.push_back(u + " reward"); });
            ev->OnAdHiddenEvent.Add([&](const std::string& u, const MaxAdInfo&) { events.push_back(u + " hidden"); });
            ev->OnAdDisplayFailedEvent.Add([&](const std::string& u, const MaxErrorInfo& e, const MaxAdInfo&) {
                events.push_back(u + " failed " + e.Message);
            });
        }
        // Shared with the trace while it is registered and kept here to be read afterwards. The
        // sink is added right before the row acts and removed before its records are examined.
        auto capture = std::make_shared<Capture>();
        Trace::AddSink(capture);
        row.act(max);
        // Gives an ad shown in the last step of the row time to finish its 5 s; otherwise its
        // closing events would be missing and it would still be on screen at the final check.
        SettleFor(6);
        Trace::RemoveSink(capture);
        EXPECT_EQ(events, row.events);
        std::vector<std::string> trace;
        for (auto& r : capture->records) {
            const std::string event = std::get<std::string>(field(r, "event"));
            // An impression carries a bool "stale", the other records an "error" text, so the kind
            // of event decides which field is read.
            trace.push_back(event == "impression" ? event + (std::get<bool>(field(r, "stale")) ? " stale" : " fresh")
                                                  : event + " " + std::get<std::string>(field(r, "error")));
        }
        EXPECT_EQ(trace, row.trace);
        EXPECT_FALSE(hub().maxSimulator().fullScreenAdOnScreen());
    }
}

TEST_F(SimulatedAdNetworksTest, ValidityPerFormatComesFromTheSettings) {
    const auto parsed = ParseSimulationSettings(
        R"({"max":{"formats":{"interstitial":{"validitySeconds":120},"rewarded":{}}},
            "admob":{"formats":{"appOpen":{}}}})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->max.Format("interstitial").validitySeconds, 120);
    // An empty format object takes the general default, while the app-open format of the first
    // network has a default of its own.
    EXPECT_EQ(parsed->max.Format("rewarded").validitySeconds, kDefaultAdValiditySeconds);
    EXPECT_EQ(parsed->admob.Format("appOpen").validitySeconds, kAppOpenValiditySeconds);
    std::string error;
    // A negative validity does not fail the whole parse: settings still come back with the default
    // in its place, and the message names the key that was refused.
    const auto refused = ParseSimulationSettings(R"({"max":{"formats":{"rewarded":{"validitySeconds":-1}}}})", &error);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->max.Format("rewarded").validitySeconds, kDefaultAdValiditySeconds);
    EXPECT_NE(error.find("validitySeconds"), std::string::npos) << error;
}

// The first network's show contracts: an ad object shows once, nothing shows in the background
// or over another full-screen ad (the mediation network's included), a stale ad pays nothing.
TEST_F(SimulatedAdNetworksTest, AdmobKeepsTheSdkShowContracts) {
    struct Row {
        // Names the row in failure messages.
        const char* what;
        std::function<void(FullScreenAd&)> act;
        std::vector<std::string> events;
    };
    const Row rows[] = {
        {"an ad shown twice",
         [&](FullScreenAd& ad) {
             ad.Show();
             Advance(6);
             ad.Show();
         },
         {"opened", "paid", "closed", "failed ad reused: the ad has already been shown"}},
        {"a show in the background",
         [&](FullScreenAd& ad) {
             // The pause lasts through the refused show and one more second, so the failure
             // arrives while the game is still in the background.
             E().SetApplicationPause(true);
             ad.Show();
             Advance(1);
             E().SetApplicationPause(false);
             EXPECT_TRUE(ad.CanShowAd()) << "a refused show leaves the ad unused";
         },
         {"failed app not in foreground"}},
        {"a show over the mediation network's ad",
         [&](FullScreenAd& ad) {
             MaxSdk& max = hub().max();
             max.LoadRewardedAd("r");
             // The other network's ad has no handlers here, so only its effect on this ad appears
             // in the expected events. One second into its 5 s it still holds the screen.
             ASSERT_TRUE(StepUntil([&] { return max.IsRewardedAdReady("r"); }));
             max.ShowRewardedAd("r", "default");
             Advance(1);
             ad.Show();
         },
         {"failed another full-screen ad is on screen"}},
        {"a stale show",
         [&](FullScreenAd& ad) {
             // Past the validity the ad opens and closes as usual, but the paid event is left out.
             Advance(3601);
             ad.Show();
         },
         {"opened", "closed"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ConfigureServices();
        // The handlers append to a plain vector without a lock, which is right only while events
        // come on the main thread.
        hub().admob().SetRaiseAdEventsOnMainThread(true);
        std::shared_ptr<FullScreenAd> ad;
        hub().admob().Load(AdFormat::Interstitial, "unit", {},
                           [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
        ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
        std::vector<std::string> events;
        ad->OnAdFullScreenContentOpened.Add([&] { events.push_back("opened"); });
        ad->OnAdPaid.Add([&](AdValue) { events.push_back("paid"); });
        ad->OnAdFullScreenContentClosed.Add([&] { events.push_back("closed"); });
        ad->OnAdFullScreenContentFailed.Add([&](AdError e) { events.push_back("failed " + e.message); });
        row.act(*ad);
        // Longer than any show started by a row, so the closing events are in and no ad is left on
        // screen for the next row.
        Advance(16);
        EXPECT_EQ(events, row.events);
    }
}

// A fault or a format's outcomes set during a run goes into the trace as kind "sim", with the
// whole new setting, so a report can mark when the network was told to misbehave. A refused
// setting changes nothing and writes nothing.
TEST_F(SimulatedAdNetworksTest, ChangedFaultsAndFormatsAreTraced) {
    struct Recorder final : TraceSink {
        void Write(const TraceRecord& r) override {
            if (r.kind != "sim") return;
            std::string line;
            // Writes the fields as "name=value" in the order they were traced, so the expected
            // lines also fix the order of the fields.
            for (auto& [name, v] : r.fields) {
                line += line.empty() ? "" : " ";
                line += name + "=";
                if (auto* s = std::get_if<std::string>(&v)) line += *s;
                if (auto* b = std::get_if<bool>(&v)) line += *b ? "true" : "false";
                // Four characters of the six-decimal text: -1.000000 becomes "-1.0", 0.250000
                // becomes "0.25" and 1.000000 becomes "1.00".
                if (auto* d = std::get_if<double>(&v)) line += std::to_string(*d).substr(0, 4);
            }
            lines.push_back(line);
        }
        std::vector<std::string> lines;
    };
    auto rec = std::make_shared<Recorder>();
    // The hub was configured by the fixture before the sink is added, so the lines hold just the
    // changes made below.
    Trace::AddSink(rec);
    // One key is set, but the trace line lists the complete set of faults.
    EXPECT_EQ(hub().admobSimulator().Script("noFill", "true"), "");
    // Refused because the value is not a known outcome. It must leave no line, so the three
    // expected lines come from the other three calls.
    EXPECT_NE(hub().maxSimulator().Script("reward", "\"sometimes\""), "");
    EXPECT_EQ(hub().maxSimulator().Script("faults", R"({"reward": "afterClose", "failToShow": true})"), "");
    AdFormatSimulation f;
    f.fillRate = 0.25;
    // Replaces the whole format, not just the fill rate: the traced revenue is 0.00, from the
    // default, where the fixture's 0.0125 would read "0.01".
    hub().maxSimulator().SetFormat("rewarded", f);
    Trace::RemoveSink(rec);
    const std::vector<std::string> want{
        "sdk=admob change=faults noFill=true loadLatency=-1.0 failToShow=false closeEarly=false reward=once "
        "callbacksOffMainThread=false",
        "sdk=max change=faults noFill=false loadLatency=-1.0 failToShow=true closeEarly=false reward=afterClose "
        "callbacksOffMainThread=false",
        "sdk=max change=format format=rewarded fillRate=0.25 loadLatency=1.00 showFailureRate=0.00 revenueUsd=0.00 "
        "rewardRate=1.00",
    };
    EXPECT_EQ(rec->lines, want);
}

}  // namespace

namespace {

// One fault set at a level below the network: a format's or a unit's.
struct ScopedFault {
    // "admob" selects the first network's table; any other text selects the mediation network's.
    const char* network;
    AdFaultScopes::Level level;
    // A format name such as "rewarded" at the format level, or an ad unit's id at the unit level.
    const char* name;
    const char* faults;  // JSON of fault keys
};

// The fault keys of `json` over `o`.
AdFaultOverrides Overrides(const std::string& json, AdFaultOverrides o = {}) {
    // Malformed JSON throws here. Well-formed JSON with a bad key or value goes into `problems`
    // and fails the expectation with its message.
    const auto doc = nlohmann::json::parse(json);
    JsonProblems problems;
    EXPECT_TRUE(ReadAdFaultOverrides(JsonReader(doc, problems, "the faults"), o)) << problems.Joined();
    // Keys absent from the JSON keep what `o` held, which lets several entries build up one set of
    // faults.
    return o;
}

}  // namespace

// Faults of one format or one unit reach the loads of that format or unit alone, a unit's over
// its format's over the network's, and a key set back to null is the level above's again.
TEST_F(SimulatedAdNetworksTest, FaultsOfAFormatOrAUnitReachOnlyThem) {
    using Level = AdFaultScopes::Level;
    struct Row {
        const char* what;
        const char* networkFaults;  // the first network's own
        std::vector<ScopedFault> scoped;
        std::string unfilled;  // the units without an ad two seconds after their loads, in load order
        std::string offMain;   // the units whose load completed off the main thread
    };
    // For example, in the row "a unit's key over its format's" both networks have no fill for
    // rewarded ads, but unit R is told to fill. R therefore loads and only "mr" stays empty. The
    // lists put a space after each unit, as the loop below builds them.
    const Row rows[] = {
        {"none", "{}", {}, "", ""},
        {"a format of the first network",
         "{}",
         {{"admob", Level::Format, "interstitial", R"({"noFill":true})"}},
         "A B ",
         ""},
        {"a unit of the first network", "{}", {{"admob", Level::Unit, "B", R"({"noFill":true})"}}, "B ", ""},
        {"a unit that fills although its network has no fill",
         R"({"noFill":true})",
         {{"admob", Level::Unit, "A", R"({"noFill":false})"}},
         "B R ",
         ""},
        {"a unit's key over its format's",
         "{}",
         {{"admob", Level::Format, "rewarded", R"({"noFill":true})"},
          {"max", Level::Format, "rewarded", R"({"noFill":true})"},
          {"admob", Level::Unit, "R", R"({"noFill":false})"}},
         "mr ",
         ""},
        {"a key set back to null",
         "{}",
         {{"admob", Level::Unit, "B", R"({"noFill":true})"}, {"admob", Level::Unit, "B", R"({"noFill":null})"}},
         "",
         ""},
        {"callbacks of one unit off the main thread",
         "{}",
         {{"max", Level::Unit, "mi", R"({"callbacksOffMainThread":true})"}},
         "",
         "mi "},
        {"a latency of one format", "{}", {{"max", Level::Format, "interstitial", R"({"loadLatency":30})"}}, "mi ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ConfigureServices();
        // Both networks now call back on the main thread unless a fault says otherwise, so a unit
        // in `offMain` points to the fault of its row.
        hub().admob().SetRaiseAdEventsOnMainThread(true);
        ASSERT_EQ(hub().admobSimulator().Script("faults", row.networkFaults), "");
        for (const ScopedFault& s : row.scoped) {
            AdFaultScopes& table = std::string(s.network) == "admob" ? hub().admobSimulator().faultScopes()
                                                                     : hub().maxSimulator().faultScopes();
            // Starts from what the table already holds for that name. In the row that sets a key
            // back to null, the first entry gives B no fill and the second clears it, so B follows
            // its network again and loads.
            table.Set(s.level, s.name, Overrides(s.faults, table.Get(s.level, s.name)));
        }
        std::mutex m;
        // A unit missing from the map has not completed, and false means it completed without an
        // ad; both count as unfilled.
        std::map<std::string, bool> filled;
        std::string offMain;
        // Runs on whichever thread completes the load, hence the lock around the shared results.
        auto done = [&](const std::string& unit, bool fill) {
            std::lock_guard<std::mutex> lock(m);
            filled[unit] = fill;
            if (!ServiceHub::IsMainThread()) offMain += unit + " ";
        };
        const std::pair<AdFormat, const char*> admobUnits[] = {
            {AdFormat::Interstitial, "A"}, {AdFormat::Interstitial, "B"}, {AdFormat::Rewarded, "R"}};
        // The unit is copied into the callback because the load completes long after this loop has
        // moved on.
        for (const auto& [format, unit] : admobUnits)
            hub().admob().Load(format, unit, {}, [&, u = std::string(unit)](std::shared_ptr<FullScreenAd> ad, auto) {
                done(u, ad != nullptr);
            });
        MaxSdk& max = hub().max();
        max.Interstitial.OnAdLoadedEvent.Add([&](const std::string& u, const MaxAdInfo&) { done(u, true); });
        max.Interstitial.OnAdLoadFailedEvent.Add([&](const std::string& u, const MaxErrorInfo&) { done(u, false); });
        max.Rewarded.OnAdLoadedEvent.Add([&](const std::string& u, const MaxAdInfo&) { done(u, true); });
        max.Rewarded.OnAdLoadFailedEvent.Add([&](const std::string& u, const MaxErrorInfo&) { done(u, false); });
        max.LoadInterstitial("mi");
        max.LoadRewardedAd("mr");
        // Enough for the 1 s latency but far short of the 30 s in the last row, whose interstitial
        // therefore counts as unfilled without having failed.
        SettleFor(2);
        std::lock_guard<std::mutex> lock(m);
        std::string unfilled;
        // Goes through the units in the order of their loads, so the text does not depend on which
        // load completed first.
        for (const char* u : {"A", "B", "R", "mi", "mr"})
            if (!filled.count(u) || !filled[u]) unfilled += std::string(u) + " ";
        EXPECT_EQ(unfilled, row.unfilled);
        EXPECT_EQ(offMain, row.offMain);
    }
}

// A show follows the faults of its own unit: the rewarded unit fails to show, the interstitial
// of the same network shows.
TEST_F(SimulatedAdNetworksTest, AShowFollowsTheFaultsOfItsUnit) {
    // Only unit "mr" is told to fail; the fault concerns showing, so the unit still loads.
    hub().maxSimulator().faultScopes().Set(AdFaultScopes::Level::Unit, "mr", Overrides(R"({"failToShow":true})"));
    MaxSdk& max = hub().max();
    std::vector<std::string> events;
    max.Rewarded.OnAdDisplayFailedEvent.Add(
        [&](const std::string& u, const MaxErrorInfo&, const MaxAdInfo&) { events.push_back(u + " failed"); });
    max.Interstitial.OnAdDisplayedEvent.Add(
        [&](const std::string& u, const MaxAdInfo&) { events.push_back(u + " shown"); });
    max.LoadRewardedAd("mr");
    max.LoadInterstitial("mi");
    SettleFor(2);
    // The failing show goes first. As it puts nothing on screen, the interstitial is not refused
    // for showing over another ad, and the short wait between them keeps the two events in order.
    max.ShowRewardedAd("mr", "default");
    SettleFor(0.1);
    max.ShowInterstitial("mi", "default");
    SettleFor(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"mr failed", "mi shown"}));
}
