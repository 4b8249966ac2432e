// The first network's adapter: a load's answer in the common event shape, the loaded ad kept in its
// format's slot, and an answer for an owner that is gone dropped with its ad.
#include <gtest/gtest.h>

#include <vector>

#include "ads/AdNetworkTestSupport.h"
#include "ads/AdmobAdapter.h"

using BrimCode::AdsManager::AdEventKind;
using BrimCode::AdsManager::AdmobAdapter;
using BrimCode::AdsManager::AdNetworkEvent;
using BrimCode::AdsManager::AdReason;

namespace {

class AdmobAdapterTest : public testing_support::AdNetworkTest {
protected:
    // Loads one interstitial into slot 0 and waits for its answer (or for 2 s without one).
    void LoadInterstitial(AdmobAdapter& adapter, bool alive) {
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
        RestartEngine();
        sim.admob.formats["interstitial"].fillRate = fillRate;
        ConfigureServices();
        StartInitialised();
        events.clear();
        // The slots live no longer than the run whose network made their ads.
        AdmobAdapter adapter;

        LoadInterstitial(adapter, false);
        EXPECT_TRUE(events.empty()) << "no answer for an owner that is gone";
        EXPECT_FALSE(adapter.IsReady(0)) << "nor an ad kept for it";

        LoadInterstitial(adapter, true);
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

}  // namespace
