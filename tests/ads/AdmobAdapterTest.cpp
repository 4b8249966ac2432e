// The first network's adapter: a load's answer in the common event shape, the loaded ad kept in its
// format's slot, and an answer for an owner that is gone dropped with its ad; a banner's answer the
// same way, and none for a view replaced while its load was in flight; an app-open ad's answer and
// events the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "ads/AdNetworkTestSupport.h"
#include "ads/AdmobAdapter.h"

using BrimCode::AdsManager::AdEventKind;
using BrimCode::AdsManager::AdmobAdapter;
using BrimCode::AdsManager::AdNetworkEvent;
using BrimCode::AdsManager::AdReason;

namespace {

// Collects the events the adapter reports, so tests can check both what arrived and that nothing
// did.
class AdmobAdapterTest : public testing_support::AdNetworkTest {
protected:
    // Loads one interstitial into slot 0 and waits for its answer (or for 2 s without one).
    void LoadInterstitial(AdmobAdapter& adapter, bool alive) {
        // `alive` is copied into the owner check, so the answer to "is the owner still there" is
        // fixed for the whole load.
        adapter.Load(
            0, sdk::AdFormat::Interstitial, "adapter-unit", [alive] { return alive; },
            [this](const AdNetworkEvent& e) { events.push_back(e); });
        Advance(2.0);
    }
    std::vector<AdNetworkEvent> events;
};

TEST_F(AdmobAdapterTest, ALoadAnswersOnceAndKeepsItsAdOnlyForAnOwnerStillThere) {
    for (double fillRate : {1.0, 0.0}) {
        SCOPED_TRACE(fillRate > 0 ? "filled" : "no fill");
        // Each fill rate gets its own run: the rate is set before ConfigureServices(), and events
        // of the previous run are cleared before loading.
        RestartEngine();
        sim.admob.formats["interstitial"].fillRate = fillRate;
        ConfigureServices();
        StartInitialised();
        events.clear();
        // The slots live no longer than the run whose network made their ads.
        AdmobAdapter adapter;

        // The load for the missing owner goes first, while slot 0 is still empty, so an ad found
        // there afterwards could only have come from that load.
        LoadInterstitial(adapter, false);
        EXPECT_TRUE(events.empty()) << "no answer for an owner that is gone";
        EXPECT_FALSE(adapter.IsReady(0)) << "nor an ad kept for it";

        LoadInterstitial(adapter, true);
        // An assertion rather than an expectation, because the lines below index the first event.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].unit, "adapter-unit");
        if (fillRate > 0) {
            EXPECT_EQ(events[0].kind, AdEventKind::Loaded);
            EXPECT_TRUE(adapter.IsReady(0));
        } else {
            EXPECT_EQ(events[0].kind, AdEventKind::LoadFailed);
            EXPECT_EQ(events[0].reason, AdReason::NothingReady);
            EXPECT_FALSE(events[0].error.empty()) << "the network's own text of the failure";
            EXPECT_FALSE(adapter.IsReady(0));
        }
        adapter.Drop(0);
    }
}

// Two views are made in the small slot, one right after the other. Reports of the first may reach
// only the `replaced` counter, and reports of the second only `events`, whether the second is
// filled or not.
TEST_F(AdmobAdapterTest, ABannersAnswerReachesOnlyTheViewStillInItsSlot) {
    for (double fillRate : {1.0, 0.0}) {
        SCOPED_TRACE(fillRate > 0 ? "filled" : "no fill");
        RestartEngine();
        sim.admob.formats["banner"].fillRate = fillRate;
        sim.admob.formats["banner"].loadLatency = 0.2;
        ConfigureServices();
        StartInitialised();
        events.clear();
        AdmobAdapter adapter;
        int replaced = 0;
        // Creates a view in the small slot and starts its load. Calling it again replaces the view
        // that is there; both views get the same two handlers, so only the unit in an event tells
        // them apart.
        const auto make = [&](const std::string& unit) {
            adapter.CreateBanner(
                AdmobAdapter::Banner::Small, unit, sdk::AdSize::Banner(), sdk::AdPosition::Bottom,
                [this](const AdNetworkEvent& e) { events.push_back(e); }, [&replaced] { ++replaced; });
            adapter.LoadBanner(AdmobAdapter::Banner::Small);
        };

        // The first view is replaced while its load is in flight; a late report of it is nobody's.
        make("old-banner");
        // Taken before the second make(), since BannerView() answers with the new view from then
        // on.
        const auto old = adapter.BannerView(AdmobAdapter::Banner::Small);
        make("banner-unit");
        // The old view reports success by hand. Passed on wrongly, it would show up in `events` as
        // a Loaded with the unit "old-banner". The count of exactly one further down also shows
        // that the old view's own load added no second report.
        old->OnBannerAdLoaded.Invoke();
        Advance(2.0);
        EXPECT_EQ(replaced, 1) << "the replaced view's report goes to the replaced handler alone";
        ASSERT_FALSE(events.empty());
        for (const AdNetworkEvent& e : events) EXPECT_EQ(e.unit, "banner-unit");
        ASSERT_TRUE(adapter.BannerView(AdmobAdapter::Banner::Small));
        if (fillRate > 0) {
            // These three events arrive before ShowBanner() is called below, so the impression and
            // the paid report do not wait for that call.
            ASSERT_EQ(events.size(), 3u) << "loaded, then its impression and its paid report";
            EXPECT_EQ(events[0].kind, AdEventKind::Loaded);
            EXPECT_EQ(events[1].kind, AdEventKind::Impression);
            EXPECT_EQ(events[2].kind, AdEventKind::Paid);
            EXPECT_GT(events[2].valueMicros, 0);
            EXPECT_EQ(events[2].currency, "USD");
            adapter.ShowBanner(AdmobAdapter::Banner::Small);
            EXPECT_TRUE(adapter.BannerView(AdmobAdapter::Banner::Small)->IsVisible());
            adapter.HideBanner(AdmobAdapter::Banner::Small);
            EXPECT_FALSE(adapter.BannerView(AdmobAdapter::Banner::Small)->IsVisible());
        } else {
            // Without a fill, the failure is the only event: no impression or payment follows it.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, AdEventKind::LoadFailed);
            EXPECT_EQ(events[0].reason, AdReason::NothingReady);
            EXPECT_FALSE(events[0].error.empty()) << "the network's own text of the failure";
        }
        adapter.DestroyBanner(AdmobAdapter::Banner::Small);
        EXPECT_FALSE(adapter.BannerView(AdmobAdapter::Banner::Small));
        // The big slot was never filled in this test, so it has to be empty still.
        EXPECT_FALSE(adapter.BannerView(AdmobAdapter::Banner::Big)) << "the other slot untouched";
    }
}

// App-open ads use no slot of the adapter: the load hands the ad to its caller, who keeps it and
// passes it back to listen and to show. Here `answers` holds the ad for the whole show.
TEST_F(AdmobAdapterTest, AnAppOpenAnswersOnlyAnOwnerStillThereAndReportsItsShowInTheCommonShape) {
    sdk::AdFormatSimulation appOpen;
    appOpen.loadLatency = 0.2;
    appOpen.watchSeconds = 3;
    // Failing shows are ruled out so that the show runs through to its close.
    appOpen.showFailureRate = 0;
    sim.admob.formats["appOpen"] = appOpen;
    ConfigureServices();
    StartInitialised();
    std::vector<std::shared_ptr<sdk::FullScreenAd>> answers;
    const auto load = [&](bool alive) {
        AdmobAdapter::LoadAppOpen(
            "open-unit", [alive] { return alive; },
            [&answers](std::shared_ptr<sdk::FullScreenAd> ad, std::optional<sdk::AdError> error) {
                EXPECT_FALSE(error);
                answers.push_back(ad);
            });
        Advance(2.0);
    };
    load(false);
    EXPECT_TRUE(answers.empty()) << "no answer for an owner that is gone";
    load(true);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);

    // Listening starts before the show, so the opening event cannot be missed.
    AdmobAdapter::ListenAppOpen(*answers[0], "open-unit", [this](const AdNetworkEvent& e) { events.push_back(e); });
    AdmobAdapter::ShowAppOpen(*answers[0]);
    // Five seconds cover the 3 s of watching with time to spare for the close.
    Advance(5.0);
    std::vector<AdEventKind> kinds;
    for (const AdNetworkEvent& e : events) {
        EXPECT_EQ(e.unit, "open-unit");
        kinds.push_back(e.kind);
    }
    // Only the presence of these three is checked, so other events may come between them; the
    // order is fixed only for the close.
    for (AdEventKind k : {AdEventKind::Opened, AdEventKind::Paid, AdEventKind::Closed})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << static_cast<int>(k);
    // back() on an empty vector is undefined, so the test stops here when no event came.
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), AdEventKind::Closed) << "the close comes last";
}

}  // namespace
